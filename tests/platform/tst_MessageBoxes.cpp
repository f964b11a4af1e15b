/*
 * Tests MessageBoxes::Show and its testing hooks. Answers queued through MessageBoxes::Testing are
 * taken first-in first-out without opening a window, and each such box's caption, text, icon and
 * buttons are recorded. Reset clears both the queue and the record, and cleanup calls it after
 * every test. With nothing queued, Show opens a real modal QMessageBox. A zero-delay timer armed
 * before Show then runs inside the box's event loop, where it reads what the box displays and
 * presses a button, Escape, or closes the box. LinesForDisplay's line-ending conversion is checked
 * separately.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using MessageBoxes::Answer;
using MessageBoxes::Buttons;
using MessageBoxes::Icon;
using MessageBoxes::Testing::ShownBox;

namespace {

// What the real box showed, captured while it was open.
struct SeenBox
{
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Stored as the enum of the box's default button, translated from the button pointer when
    // captured.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Reads the open box, then presses `button` on it, or Escape when `button` is NoButton.
void AnswerRealBox(SeenBox *seen, QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        *seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon(), box->standardButtons(),
                 box->standardButton(box->defaultButton())};
        if (button == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(button)->click();
    });
}

}

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { MessageBoxes::Testing::Reset(); }

    void queuedAnswersAreTakenInOrderAndRecordExactTexts()
    {
        MessageBoxes::Testing::QueueAnswer(Answer::Yes);
        MessageBoxes::Testing::QueueAnswer(Answer::Ok);

        // The CRLF and angle brackets show that a queued answer records the text exactly as
        // passed, with no line-ending conversion.
        const QString question = QStringLiteral("Are you sure you want to overwrite the datafile\r\n\"/home/a/<b>.skx\"?");
        QCOMPARE(MessageBoxes::Show(QStringLiteral("Datafile exists!"), question, Icon::Warning, Buttons::YesNo),
                 Answer::Yes);
        // One of the two queued answers has been taken; the Ok answer is still waiting for the
        // next Show.
        QCOMPARE(MessageBoxes::Testing::PendingAnswers(), 1);
        // No Buttons argument is passed here, and the record shows it defaults to Buttons::Ok.
        QCOMPARE(MessageBoxes::Show(QStringLiteral("Password's changed!"), QStringLiteral("Password has been changed!\r\n"),
                                    Icon::Information),
                 Answer::Ok);

        const QList<ShownBox> expected = {
            {QStringLiteral("Datafile exists!"), question, Icon::Warning, Buttons::YesNo},
            {QStringLiteral("Password's changed!"), QStringLiteral("Password has been changed!\r\n"), Icon::Information,
             Buttons::Ok},
        };
        QCOMPARE(MessageBoxes::Testing::Shown(), expected);
        QCOMPARE(MessageBoxes::Testing::PendingAnswers(), 0);
        // Queued answers never leave a real box open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void resetForgetsAnswersAndRecords()
    {
        MessageBoxes::Testing::QueueAnswer(Answer::No);
        MessageBoxes::Testing::QueueAnswer(Answer::No);
        // Only one of the two answers is used; Reset must still drop the remaining one along with
        // the record.
        MessageBoxes::Show(QStringLiteral("Input(s) missing!"), QStringLiteral("No description specified"), Icon::Warning);
        MessageBoxes::Testing::Reset();
        QCOMPARE(MessageBoxes::Testing::PendingAnswers(), 0);
        QVERIFY(MessageBoxes::Testing::Shown().isEmpty());
    }

    void realBoxWhenNothingIsQueued_data()
    {
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<QMessageBox::Icon>("qtIcon");
        QTest::addColumn<QMessageBox::StandardButtons>("qtButtons");
        QTest::addColumn<QMessageBox::StandardButton>("qtDefault");
        QTest::addColumn<Answer>("answer");

        // The rows show the mappings: Icon::Error becomes Critical, and the default button is Yes
        // for YesNo and Ok otherwise. Escape answers Ok, No or Cancel for Ok, YesNo and OkCancel
        // respectively.
        const auto yesNo = QMessageBox::Yes | QMessageBox::No;
        const auto okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::newRow("information ok") << Icon::Information << Buttons::Ok << QMessageBox::Ok
                                        << QMessageBox::Information << QMessageBox::StandardButtons(QMessageBox::Ok)
                                        << QMessageBox::Ok << Answer::Ok;
        QTest::newRow("warning ok, escape") << Icon::Warning << Buttons::Ok << QMessageBox::NoButton
                                            << QMessageBox::Warning << QMessageBox::StandardButtons(QMessageBox::Ok)
                                            << QMessageBox::Ok << Answer::Ok;
        QTest::newRow("question yes") << Icon::Question << Buttons::YesNo << QMessageBox::Yes << QMessageBox::Question
                                      << yesNo << QMessageBox::Yes << Answer::Yes;
        QTest::newRow("question no") << Icon::Question << Buttons::YesNo << QMessageBox::No << QMessageBox::Question
                                     << yesNo << QMessageBox::Yes << Answer::No;
        QTest::newRow("yes/no, escape answers no") << Icon::Information << Buttons::YesNo << QMessageBox::NoButton
                                                   << QMessageBox::Information << yesNo << QMessageBox::Yes
                                                   << Answer::No;
        QTest::newRow("error ok/cancel, escape answers cancel") << Icon::Error << Buttons::OkCancel
                                                                << QMessageBox::NoButton << QMessageBox::Critical
                                                                << okCancel << QMessageBox::Ok << Answer::Cancel;
        QTest::newRow("ok/cancel ok") << Icon::Error << Buttons::OkCancel << QMessageBox::Ok << QMessageBox::Critical
                                      << okCancel << QMessageBox::Ok << Answer::Ok;
    }

    void realBoxWhenNothingIsQueued()
    {
        QFETCH(Icon, icon);
        QFETCH(Buttons, buttons);
        QFETCH(QMessageBox::StandardButton, press);

        SeenBox seen;
        AnswerRealBox(&seen, press);
        // The text mixes CRLF and markup to check both line conversion and plain-text display in
        // the real box.
        const Answer answer = MessageBoxes::Show(QStringLiteral("Caption!"), QStringLiteral("one\r\n<b>two</b>"), icon,
                                                 buttons);

        QTEST(answer, "answer");
        QCOMPARE(seen.caption, QStringLiteral("Caption!"));
        // CRLF reaches the box as LF, and the plain-text format means <b> is shown literally
        // rather than as bold.
        QCOMPARE(seen.text, QStringLiteral("one\n<b>two</b>"));
        QCOMPARE(seen.format, Qt::PlainText);
        QTEST(seen.icon, "qtIcon");
        QTEST(seen.buttons, "qtButtons");
        QTEST(seen.defaultButton, "qtDefault");
        // Boxes actually shown are not added to the record kept for queued answers.
        QVERIFY(MessageBoxes::Testing::Shown().isEmpty());
    }

    // The program is ending (every event loop was told to quit): nothing answers the box.
    void boxClosedWithoutAButtonAnswersAsEscape_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("ok") << Buttons::Ok << Answer::Ok;
        QTest::newRow("yes/no") << Buttons::YesNo << Answer::No;
        QTest::newRow("ok/cancel") << Buttons::OkCancel << Answer::Cancel;
    }
    void boxClosedWithoutAButtonAnswersAsEscape()
    {
        QFETCH(Buttons, buttons);
        // done(0) closes the box without any button, and the rows expect the same answer that
        // Escape gives.
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(0);
        });
        QTEST(MessageBoxes::Show(QStringLiteral("Removal!"), QStringLiteral("Remove it?"), Icon::Question, buttons),
              "answer");
    }

    // At start-up the main window exists but is not on screen yet (nor placed).
    void boxOverAWindowNotOnScreenIsCentredOnTheScreen()
    {
        QWidget owner;
        // The owner has a geometry but is never shown, like a main window before it first appears.
        owner.setGeometry(0, 0, 626, 371);
        QRect shownAt;
        QTimer::singleShot(0, [&shownAt] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shownAt = box->frameGeometry();
                box->button(QMessageBox::Ok)->click();
            }
        });

        MessageBoxes::Show(QStringLiteral("No password!"), QStringLiteral("Can not start up without a valid password."),
                           Icon::Warning, Buttons::Ok, &owner);

        // The box's frame must contain the centre of the owner's screen, which shows the box is
        // centred on the screen and not on the hidden owner.
        QVERIFY(shownAt.contains(owner.screen()->availableGeometry().center()));
    }

    void linesForDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // CRLF and a lone CR each become LF, and existing LF is kept. For example, "a\r\n\r\nb\nc"
        // gives "a\n\nb\nc".
        QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
        QTest::newRow("lf kept") << QStringLiteral("incorrect!\n\n") << QStringLiteral("incorrect!\n\n");
        QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
        QTest::newRow("mixed") << QStringLiteral("a\r\n\r\nb\nc") << QStringLiteral("a\n\nb\nc");
    }

    void linesForDisplay()
    {
        QFETCH(QString, text);
        QTEST(MessageBoxes::LinesForDisplay(text), "expected");
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_MessageBoxes.moc"
