/*
 * Drives the add/edit entry dialog TAddDialog through its control texts, layout and tab order,
 * every way of closing it, its expiry date controls, password generation, its refusal of
 * characters the datafile cannot store, line-break stripping, and the info box with its links and
 * highlighting ticker. Each dialog comes from MakeDialog, which passes the test's RecordingShell,
 * a ScriptedSource whose words count up from 0, the fixed date kToday and a tick interval. Message
 * boxes are answered from a queue. init empties that queue and restarts the word counter, and
 * cleanup fails the test if any queued answer was never used. Modal runs are driven by a
 * zero-delay timer that is started before exec.
 */
#include "RecordingShell.h"

#include "platform/MessageBoxes.h"
#include "store/ExpiryDay.h"
#include "ui/common/LinkedInfoTextBox.h"
#include "ui/dialogs/TAddDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// A fixed "today" is handed to every dialog, so the default expiry date is predictable.
const QDate kToday(2024, 2, 10);
// The two window titles. MakeDialog picks one by edit mode, and the modes test checks it.
const QString kAddCaption = QStringLiteral("Add new entry.");
const QString kEditCaption = QStringLiteral("Change data for entry.");

// Hands out the words it was given, so that generated passwords are known in advance.
class ScriptedSource final : public RandomSource
{
public:
    // Returns 0, 1, 2 and so on, one word per draw. generatePassword expects 01234567 from a fresh
    // source.
    quint32 Draw() override { return m_next++; }

private:
    // Restarts at zero when init assigns a fresh ScriptedSource, so each test sees the first word
    // first.
    quint32 m_next = 0;
};

template <typename T>
T *Control(const QWidget &dialog, const char *name)
{
    // Looks the control up by object name among all descendants of the dialog.
    return dialog.findChild<T *>(QLatin1String(name));
}

// What a test does to the modal dialog once it is up.
using DialogAction = std::function<void(TAddDialog &)>;

// Sends a real mouse click at the button's centre, so the dialog receives the same events a user's
// click would produce.
void Click(TAddDialog &dialog, const char *button)
{
    QTest::mouseClick(Control<QPushButton>(dialog, button), Qt::LeftButton);
}

}

// These registrations let DialogAction and Answer be used as columns in the data-driven tests.
Q_DECLARE_METATYPE(DialogAction)
Q_DECLARE_METATYPE(MessageBoxes::Answer)

class TestAddUserPasswordDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlTexts_data();
    void controlTexts();
    void modes_data();
    void modes();
    void tabOrder();
    void closing_data();
    void closing();
    void expiryDefaults();
    void expiryCheckBoxOnlyEnables();
    void expiryDateChangedByDays_data();
    void expiryDateChangedByDays();
    void generatePassword_data();
    void generatePassword();
    void refusesUnstorableText_data();
    void refusesUnstorableText();
    void fieldsDropLineBreaks_data();
    void fieldsDropLineBreaks();
    void infoTextCopiesAndOpensLinks();
    void tickRemovesHighlightingOnlyAfterLinksFound();
    void tickerRunsWhileShownOnly();

private:
    // The default tick interval is 3 seconds. tickerRunsWhileShownOnly passes 5 ms so that ticks
    // fall within a short wait.
    std::unique_ptr<TAddDialog> MakeDialog(bool editMode, std::chrono::milliseconds tickInterval = 3000ms);
    void ShowDialog(TAddDialog &dialog);

    // Records the URLs the dialog asks to open. infoTextCopiesAndOpensLinks reads them through
    // Opened.
    RecordingShell m_shell;
    // Each dialog receives this source by reference, and init replaces it so the numbering
    // restarts.
    ScriptedSource m_random;
};

void TestAddUserPasswordDialog::init()
{
    // Clears the queued answers and the record of shown boxes left by the previous test.
    MessageBoxes::Testing::Reset();
    m_random = ScriptedSource();
}

void TestAddUserPasswordDialog::cleanup()
{
    // Every queued answer must have been consumed by a box that the dialog actually showed.
    QCOMPARE(MessageBoxes::Testing::PendingAnswers(), 0);
}

std::unique_ptr<TAddDialog> TestAddUserPasswordDialog::MakeDialog(bool editMode,
                                                                  std::chrono::milliseconds tickInterval)
{
    // The dialog has no parent, and its caption follows editMode.
    return std::make_unique<TAddDialog>(nullptr, editMode ? kEditCaption : kAddCaption, editMode, m_shell,
                                        m_random, kToday, tickInterval);
}

void TestAddUserPasswordDialog::ShowDialog(TAddDialog &dialog)
{
    dialog.show();
    // Waits until the window is on screen, so the visibility, geometry and focus checks see the
    // laid-out dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

void TestAddUserPasswordDialog::controlTexts_data()
{
    // Each row gives an object name, the expected text and the expected tooltip. An empty text
    // means the text is not compared, and each edit shares the tooltip of its label.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    const QString description = QStringLiteral("Descriptive string about the password");
    const QString userName =
        QStringLiteral("User name or other informative string to go with password specified below.");
    const QString password = QStringLiteral("The desired password.");
    const QString info = QStringLiteral("Additional. more informative, info about the specified password.");

    QTest::newRow("DescriptionText") << "DescriptionText" << "Description:" << description;
    QTest::newRow("DescriptionEdit") << "DescriptionEdit" << "" << description;
    QTest::newRow("UserNameText") << "UserNameText" << "User name:" << userName;
    QTest::newRow("UserNameEdit") << "UserNameEdit" << "" << userName;
    QTest::newRow("PasswordText") << "PasswordText" << "Password:" << password;
    QTest::newRow("PasswordEdit") << "PasswordEdit" << "" << password;
    QTest::newRow("AdditionalInfoText") << "AdditionalInfoText" << "Additional info:" << info;
    QTest::newRow("InfoRichEdit") << "InfoRichEdit" << "" << info;
    QTest::newRow("AddButton") << "AddButton" << "Add" << "Add the specified entry.";
    QTest::newRow("CancelButton") << "CancelButton" << "Cancel" << "Cancel - specified entry will not be saved.";
    QTest::newRow("SaveButton") << "SaveButton" << "Save" << "Save any changes made to the entry.";
    QTest::newRow("GeneratePasswordButton") << "GeneratePasswordButton" << "&Generate\nRandom\nPassword"
                                            << "Create a randomly generated password";
    // The checkbox has no tooltip, so its tooltip is compared against an empty string.
    QTest::newRow("UseExpiryDateCheckBox") << "UseExpiryDateCheckBox" << "Use expiry date:" << "";
}

void TestAddUserPasswordDialog::controlTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    const auto dialog = MakeDialog(false);
    const QWidget *control = dialog->findChild<QWidget *>(name);
    QVERIFY(control);
    // Edit rows give an empty text, so only their tooltip is compared.
    if (!text.isEmpty())
        QCOMPARE(control->property("text").toString(), text);
    QCOMPARE(control->toolTip(), toolTip);
}

void TestAddUserPasswordDialog::modes_data()
{
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownButton");
    QTest::addColumn<QString>("hiddenButton");

    QTest::newRow("add") << false << kAddCaption << "AddButton" << "SaveButton";
    QTest::newRow("edit") << true << kEditCaption << "SaveButton" << "AddButton";
}

void TestAddUserPasswordDialog::modes()
{
    QFETCH(bool, editMode);
    QFETCH(QString, caption);
    QFETCH(QString, shownButton);
    QFETCH(QString, hiddenButton);

    const auto dialog = MakeDialog(editMode);
    const QRect screen = dialog->screen()->geometry();
    // Even before it is shown, the dialog is centred on its screen for a 433 by 354 window. For
    // example, on a 1920 by 1080 screen at the origin the position is (743, 363), because integer
    // division drops the half pixel.
    QCOMPARE(dialog->pos(), QPoint(screen.x() + (screen.width() - 433) / 2, screen.y() + (screen.height() - 354) / 2));
    ShowDialog(*dialog);

    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->size(), QSize(433, 354));
    // The minimum size equals the maximum size, so the window cannot be resized.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog->IsAccepted());

    const auto *shown = dialog->findChild<QPushButton *>(shownButton);
    const auto *hidden = dialog->findChild<QPushButton *>(hiddenButton);
    QVERIFY(shown->isVisible());
    // Only in edit mode is the visible button the default one.
    QCOMPARE(shown->isDefault(), editMode);
    if (!editMode) { // Enter in a half-filled editor must not close it
        QTest::keyClick(Control<QLineEdit>(*dialog, "DescriptionEdit"), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->IsAccepted());
    }
    QVERIFY(!hidden->isVisible());
    QVERIFY(Control<QPushButton>(*dialog, "CancelButton")->isVisible());
    QVERIFY(Control<QPushButton>(*dialog, "GeneratePasswordButton")->isVisible());
    // The generate button is 81 by 50. The password is shown as plain text in a fixed-pitch font.
    QCOMPARE(Control<QPushButton>(*dialog, "GeneratePasswordButton")->size(), QSize(81, 50));
    QCOMPARE(Control<QLineEdit>(*dialog, "PasswordEdit")->echoMode(), QLineEdit::Normal);
    QVERIFY(QFontInfo(Control<QLineEdit>(*dialog, "PasswordEdit")->font()).fixedPitch());

    // Save stands exactly where Add stands in the other mode.
    const auto other = MakeDialog(!editMode);
    ShowDialog(*other);
    // Compares the top-left corners of the two dialogs' buttons, each in its own dialog's
    // coordinates.
    QCOMPARE(other->findChild<QPushButton *>(hiddenButton)->geometry().topLeft(), shown->geometry().topLeft());
}

void TestAddUserPasswordDialog::tabOrder()
{
    const auto dialog = MakeDialog(false);
    ShowDialog(*dialog);
    // Turning the expiry date on enables the picker, so the picker joins the tab chain.
    dialog->SetUseExpiryDate(true);

    const QStringList named = QStringLiteral("DescriptionEdit UserNameEdit PasswordEdit InfoRichEdit AddButton "
                                             "CancelButton GeneratePasswordButton UseExpiryDateCheckBox "
                                             "ExpiryDatePicker")
                                  .split(QLatin1Char(' '));
    // Walks the focus chain once round from DescriptionEdit and keeps only named controls that are
    // visible and accept Tab focus. The hidden SaveButton and any unnamed widgets drop out, so the
    // order must equal named exactly.
    QStringList order;
    QWidget *widget = Control<QWidget>(*dialog, "DescriptionEdit");
    do {
        if (named.contains(widget->objectName()) && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus))
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget->objectName() != QLatin1String("DescriptionEdit"));
    QCOMPARE(order, named);
    // The first field has focus once the dialog is shown.
    QCOMPARE(dialog->focusWidget(), Control<QWidget>(*dialog, "DescriptionEdit"));
}

void TestAddUserPasswordDialog::closing_data()
{
    QTest::addColumn<bool>("editMode");
    // The action is what the test does to the modal dialog, and accepted is the expected
    // IsAccepted and exec result.
    QTest::addColumn<DialogAction>("action");
    QTest::addColumn<bool>("accepted");

    // Presses Enter inside the password field. In edit mode, Save is the default button for it to
    // press.
    const DialogAction enter = [](TAddDialog &d) { QTest::keyClick(Control<QLineEdit>(d, "PasswordEdit"), Qt::Key_Return); };
    const DialogAction escape = [](TAddDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); };
    // close() goes through the close event, the same path the title-bar close box takes.
    const DialogAction closeBox = [](TAddDialog &d) { d.close(); };
    const DialogAction cancel = [](TAddDialog &d) { Click(d, "CancelButton"); };
    // Enter on a focused button presses that button, whichever is the default one.
    const auto enterOn = [](const char *button) {
        return DialogAction([button](TAddDialog &d) {
            auto *focused = Control<QPushButton>(d, button);
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Return);
        });
    };

    QTest::newRow("add: Add") << false << DialogAction([](TAddDialog &d) { Click(d, "AddButton"); }) << true;
    QTest::newRow("add: Cancel") << false << cancel << false;
    QTest::newRow("add: Esc") << false << escape << false;
    QTest::newRow("add: close box") << false << closeBox << false;
    QTest::newRow("add: Enter on Add") << false << enterOn("AddButton") << true;
    QTest::newRow("add: Enter on Cancel") << false << enterOn("CancelButton") << false;
    QTest::newRow("edit: Save") << true << DialogAction([](TAddDialog &d) { Click(d, "SaveButton"); }) << true;
    // In edit mode, Enter in a field presses the default Save button.
    QTest::newRow("edit: Enter") << true << enter << true;
    QTest::newRow("edit: Cancel") << true << cancel << false;
    QTest::newRow("edit: Esc") << true << escape << false;
    // Enter on the focused Cancel button presses Cancel, not Save, even though Save is the
    // default.
    QTest::newRow("edit: Enter on Cancel") << true << enterOn("CancelButton") << false;
}

// The caller reads the fields after the modal show, accepted or not.
void TestAddUserPasswordDialog::closing()
{
    QFETCH(bool, editMode);
    QFETCH(DialogAction, action);
    QFETCH(bool, accepted);

    const auto dialog = MakeDialog(editMode);
    // This old info line must be replaced by the lines that are set during the modal run.
    dialog->SetInfoLines({QStringLiteral("old")});
    bool wasModal = false;
    // The timer is parented to the dialog and fires inside exec. If the dialog is not modal at
    // that moment, it is rejected so that exec returns, and the wasModal check then fails the
    // test.
    QTimer::singleShot(0, dialog.get(), [&] {
        auto *modal = qobject_cast<TAddDialog *>(QApplication::activeModalWidget());
        wasModal = modal == dialog.get();
        if (!modal) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(Control<QLineEdit>(*modal, "DescriptionEdit"), QStringLiteral("Bank"));
        QTest::keyClicks(Control<QLineEdit>(*modal, "UserNameEdit"), QStringLiteral("jane"));
        QTest::keyClicks(Control<QLineEdit>(*modal, "PasswordEdit"), QStringLiteral("s3cret"));
        // The empty middle line checks that blank lines survive through GetInfoLines.
        modal->SetInfoLines({QStringLiteral("line 1"), QString(), QStringLiteral("line 3")});
        // Ticks the expiry box, so IsUseExpiryDate must read true after any kind of close.
        QTest::mouseClick(Control<QCheckBox>(*modal, "UseExpiryDateCheckBox"), Qt::LeftButton);
        action(*modal);
    });
    const int result = dialog->exec();

    QVERIFY(wasModal);
    QCOMPARE(dialog->IsAccepted(), accepted);
    QCOMPARE(result, accepted ? QDialog::Accepted : QDialog::Rejected);
    // However the dialog was closed, it is hidden, and every field still holds what was typed.
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->GetDescriptionText(), QStringLiteral("Bank"));
    QCOMPARE(dialog->GetUserNameText(), QStringLiteral("jane"));
    QCOMPARE(dialog->GetPasswordText(), QStringLiteral("s3cret"));
    QCOMPARE(dialog->GetInfoLines(), QStringList({QStringLiteral("line 1"), QString(), QStringLiteral("line 3")}));
    QVERIFY(dialog->IsUseExpiryDate());
}

void TestAddUserPasswordDialog::expiryDefaults()
{
    const auto dialog = MakeDialog(false);
    const auto *picker = Control<QDateEdit>(*dialog, "ExpiryDatePicker");

    QVERIFY(!dialog->IsUseExpiryDate());
    QVERIFY(!Control<QCheckBox>(*dialog, "UseExpiryDateCheckBox")->isChecked());
    QVERIFY(!picker->isEnabled());
    QVERIFY(picker->calendarPopup());
    // By default the expiry date is thirty days after kToday, and GetExpiryDay is that date
    // converted by ExpiryDayFromDate.
    QCOMPARE(dialog->GetExpiryDate(), QDate(2024, 3, 11));
    QCOMPARE(dialog->GetExpiryDay(), ExpiryDayFromDate(QDate(2024, 3, 11)));
    // The picker has not been moved yet, so the date counts as unchanged.
    QVERIFY(!dialog->IsExpiryDateChanged());

    // The day before day 0 would be stored as -1, "no expiry date".
    dialog->SetReferenceDate(QDate(1899, 12, 29));
    // The result is held at 0 instead of going below it.
    QCOMPARE(dialog->GetExpiryDay(), 0);
}

void TestAddUserPasswordDialog::expiryCheckBoxOnlyEnables()
{
    const auto dialog = MakeDialog(true);
    ShowDialog(*dialog);
    auto *box = Control<QCheckBox>(*dialog, "UseExpiryDateCheckBox");
    const auto *picker = Control<QDateEdit>(*dialog, "ExpiryDatePicker");
    // Setting the reference date moves the picker to that exact date and does not count as a
    // change.
    dialog->SetReferenceDate(QDate(2023, 7, 1));

    // Each click toggles the flag and the picker's enabled state together, just as
    // SetUseExpiryDate does below.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(dialog->IsUseExpiryDate());
    QVERIFY(picker->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!picker->isEnabled());
    dialog->SetUseExpiryDate(true);
    QVERIFY(picker->isEnabled());
    dialog->SetUseExpiryDate(false);
    QVERIFY(!picker->isEnabled());

    // Toggling the box neither moves the date nor marks it as changed.
    QCOMPARE(dialog->GetExpiryDate(), QDate(2023, 7, 1));
    QVERIFY(!dialog->IsExpiryDateChanged());
}

void TestAddUserPasswordDialog::expiryDateChangedByDays_data()
{
    // moves holds day offsets from the reference date, applied in order. changed is the expected
    // IsExpiryDateChanged result.
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<bool>("changed");

    QTest::newRow("untouched") << QList<int>() << false;
    QTest::newRow("one day later") << QList<int>{1} << true;
    QTest::newRow("one day earlier") << QList<int>{-1} << true;
    // The picker moves 40 days later and then back to the reference. The final day equals the
    // starting day, so the date does not count as changed.
    QTest::newRow("moved and back") << QList<int>{40, 0} << false;
}

// Judged by whole days, and still answered after the dialog has closed.
void TestAddUserPasswordDialog::expiryDateChangedByDays()
{
    QFETCH(QList<int>, moves);
    QFETCH(bool, changed);

    const QDate reference(2023, 12, 31);
    const auto dialog = MakeDialog(true);
    dialog->SetUseExpiryDate(true);
    dialog->SetReferenceDate(reference);
    auto *picker = Control<QDateEdit>(*dialog, "ExpiryDatePicker");
    QCOMPARE(picker->date(), reference);

    for (const int days : moves)
        picker->setDate(reference.addDays(days));
    // The dialog is closed with reject, yet both answers below still hold.
    dialog->reject();

    QCOMPARE(dialog->IsExpiryDateChanged(), changed);
    // For example, "one day earlier" expects ExpiryDayFromDate(reference) - 1, and "moved and
    // back" expects + 0.
    QCOMPARE(dialog->GetExpiryDay(), ExpiryDayFromDate(reference) + (moves.isEmpty() ? 0 : moves.last()));
}

void TestAddUserPasswordDialog::generatePassword_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::addColumn<QString>("after");

    // An empty field is filled without a box. A non-empty field asks first, and answering No keeps
    // the text exactly, spaces included.
    QTest::newRow("empty field: filled without asking") << "" << false << MessageBoxes::Answer::No << "01234567";
    QTest::newRow("Yes overwrites") << "old pass" << true << MessageBoxes::Answer::Yes << "01234567";
    QTest::newRow("No keeps the text exactly") << " old pass " << true << MessageBoxes::Answer::No << " old pass ";
}

void TestAddUserPasswordDialog::generatePassword()
{
    QFETCH(QString, before);
    QFETCH(bool, asked);
    QFETCH(MessageBoxes::Answer, answer);
    QFETCH(QString, after);

    const auto dialog = MakeDialog(false);
    ShowDialog(*dialog);
    dialog->SetPasswordText(before);
    // An answer is queued only when a box is expected, because cleanup fails on any unused answer.
    if (asked)
        MessageBoxes::Testing::QueueAnswer(answer);

    Click(*dialog, "GeneratePasswordButton");

    QCOMPARE(dialog->GetPasswordText(), after);
    // Generating a password never closes the dialog.
    QVERIFY(dialog->isVisible());
    const QList<MessageBoxes::Testing::ShownBox> expected = {
        {QStringLiteral("Overwrite password?"),
         QStringLiteral("A password already exists.\r\nDo you want to overwrite the\r\ncurrent password?\r\n"),
         MessageBoxes::Icon::Warning, MessageBoxes::Buttons::YesNo}};
    // The record must hold exactly the overwrite warning, or nothing at all when the field was
    // empty.
    QCOMPARE(MessageBoxes::Testing::Shown(), asked ? expected : QList<MessageBoxes::Testing::ShownBox>());
}

void TestAddUserPasswordDialog::refusesUnstorableText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    // Each row puts text into field. selected is the one character in that text that the dialog
    // must refuse and select.
    QTest::newRow("description") << "DescriptionEdit" << QStringLiteral("Bank ✓ ok") << QStringLiteral("✓");
    QTest::newRow("user name: emoji") << "UserNameEdit" << QStringLiteral("jane😀") << QStringLiteral("😀");
    QTest::newRow("password") << "PasswordEdit" << QStringLiteral("pa€ssωrd") << QStringLiteral("ω");
    // The tab before it is allowed, so only the zero character in the middle of the password is
    // refused.
    QTest::newRow("password: a pasted zero character")
        << "PasswordEdit" << QStringLiteral("pa\tss") + QChar(0) + QStringLiteral("word") << QString(QChar(0));
    QTest::newRow("info text: an escape character")
        << "InfoRichEdit" << QStringLiteral("tab\tand lines\nfine, then \x1b[2J") << QStringLiteral("\x1b");
    // Twenty thousand lines, each with a link, come before the refused arrow on the last line, so
    // the check reaches the end of a long text.
    QString huge;
    for (int i = 0; i < 20000; ++i)
        huge += QStringLiteral("www.example%1.com line\n").arg(i);
    huge += QStringLiteral("last → line");
    QTest::newRow("huge info text") << "InfoRichEdit" << huge << QStringLiteral("→");
}

// Nothing is stored changed: the dialog stays open with the character selected, and
// accepts once the user has replaced it.
void TestAddUserPasswordDialog::refusesUnstorableText()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    const auto dialog = MakeDialog(true);
    ShowDialog(*dialog);
    dialog->SetDescriptionText(QStringLiteral("Bank"));
    // These accented letters, dashes, curly quotes and the euro sign are accepted. For the
    // single-line rows they stay in place, and the second save still succeeds with them.
    dialog->SetInfoLines({QStringLiteral("café, naïve – “fine” €")});
    auto *edit = dialog->findChild<QLineEdit *>(field);
    LinkedInfoTextBox *info = dialog->InfoRichEdit();
    // Rows that name the info box find no line edit, so their text goes into the info box instead.
    if (edit)
        edit->setText(text);
    else
        info->setPlainText(text);

    // This is the Ok for the warning box that the first save is expected to show.
    MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
    Click(*dialog, "SaveButton");

    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->IsAccepted());
    QCOMPARE(MessageBoxes::Testing::Shown(),
             QList<MessageBoxes::Testing::ShownBox>({{QStringLiteral("Unsupported characters!"),
                                                      QStringLiteral("The entry contains characters that can not be "
                                                                     "stored in the datafile.\r\nPlease remove them "
                                                                     "and try again."),
                                                      MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));
    // Focus moves to the field that holds the refused character.
    QCOMPARE(dialog->focusWidget(), dialog->findChild<QWidget *>(field));
    QCOMPARE(edit ? edit->selectedText() : info->textCursor().selectedText(), selected);
    // The refused text is left exactly as it was.
    QCOMPARE(edit ? edit->text() : info->toPlainText(), text);

    if (edit)
        edit->setText(QStringLiteral("fixed"));
    else
        info->setPlainText(QStringLiteral("fixed"));
    Click(*dialog, "SaveButton");
    QVERIFY(dialog->IsAccepted());
    QVERIFY(dialog->isHidden());
    // The second save shows no further box.
    QCOMPARE(MessageBoxes::Testing::Shown().size(), 1);
}

void TestAddUserPasswordDialog::fieldsDropLineBreaks_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("description") << "DescriptionEdit";
    QTest::newRow("user name") << "UserNameEdit";
    QTest::newRow("password") << "PasswordEdit";
}

// Each field is one line of the datafile: a pasted line break would split the entry.
void TestAddUserPasswordDialog::fieldsDropLineBreaks()
{
    QFETCH(QString, field);

    const auto dialog = MakeDialog(false);
    ShowDialog(*dialog);
    auto *edit = dialog->findChild<QLineEdit *>(field);

    // Pasting at position 1 of XY drops every CR and LF from the clipboard text. "a b" and "c"
    // land between X and Y to give Xa bcY, and the cursor sits after the four inserted characters,
    // at 5.
    edit->setText(QStringLiteral("XY"));
    edit->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("\r\na b\r\nc\n"));
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("Xa bcY"));
    QCOMPARE(edit->cursorPosition(), 5);

    // The setters also strip LF, CR LF and a lone CR.
    dialog->SetDescriptionText(QStringLiteral("one\ntwo"));
    dialog->SetUserNameText(QStringLiteral("one\r\ntwo"));
    dialog->SetPasswordText(QStringLiteral("one\rtwo"));
    QCOMPARE(dialog->GetDescriptionText(), QStringLiteral("onetwo"));
    QCOMPARE(dialog->GetUserNameText(), QStringLiteral("onetwo"));
    QCOMPARE(dialog->GetPasswordText(), QStringLiteral("onetwo"));
}

void TestAddUserPasswordDialog::infoTextCopiesAndOpensLinks()
{
    const auto dialog = MakeDialog(false);
    ShowDialog(*dialog);
    LinkedInfoTextBox *info = dialog->InfoRichEdit();
    dialog->SetInfoLines({QStringLiteral("Site www.example.com, more")});

    QTextCursor cursor = info->textCursor();
    // Selects positions 5 to 20, which are the 15 characters of the link after the word and space
    // in front of it.
    cursor.setPosition(5);
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    info->setTextCursor(cursor);
    // Seeding the clipboard proves that Ctrl+C replaced it with the selection.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(info, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("www.example.com"));

    cursor.setPosition(10);
    // Picks a point just right of the cursor rectangle at position 10, which lies inside the link
    // text. The click opens the link with http added in front.
    const QPoint onLink = info->cursorRect(cursor).center() + QPoint(2, 0);
    QTest::mouseClick(info->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    QCOMPARE(m_shell.Opened(), QList<QUrl>({QUrl(QStringLiteral("http://www.example.com"))}));
}

// The ticker's job, run directly: links found since the last tick lose their highlighting
// and stay clickable; without a new find a tick leaves the text alone.
void TestAddUserPasswordDialog::tickRemovesHighlightingOnlyAfterLinksFound()
{
    const auto dialog = MakeDialog(false);
    ShowDialog(*dialog);
    LinkedInfoTextBox *info = dialog->InfoRichEdit();

    // Setting the lines scans them for links and highlights what it finds. One tick then clears
    // the highlighting and the found flag while keeping the single link.
    dialog->SetInfoLines({QStringLiteral("Mail jane@example.com")});
    QVERIFY(info->IsLinksFound());
    QVERIFY(!info->extraSelections().isEmpty());
    dialog->TidyLinkHighlighting();
    QVERIFY(info->extraSelections().isEmpty());
    QVERIFY(!info->IsLinksFound());
    QCOMPARE(info->GetLinks().GetCount(), 1);

    // Scanning again highlights the link, but with the flag cleared the next tick leaves the
    // highlighting in place.
    info->ScanLinks();
    info->ClearLinksFound();
    dialog->TidyLinkHighlighting();
    QVERIFY(!info->extraSelections().isEmpty());
}

void TestAddUserPasswordDialog::tickerRunsWhileShownOnly()
{
    // With 5 ms ticks, several would pass during the 50 ms waits if the ticker were running.
    const auto dialog = MakeDialog(false, 5ms);
    LinkedInfoTextBox *info = dialog->InfoRichEdit();
    dialog->SetInfoLines({QStringLiteral("www.example.com")});
    QTest::qWait(50);
    QVERIFY2(info->IsLinksFound(), "no tick before the dialog is shown");

    ShowDialog(*dialog);
    // QTRY_VERIFY keeps checking until a tick has cleared the flag, or its default timeout runs
    // out.
    QTRY_VERIFY(!info->IsLinksFound());
    QVERIFY(info->extraSelections().isEmpty());

    Click(*dialog, "CancelButton");
    QVERIFY(dialog->isHidden());
    // After Cancel has hidden the dialog, new lines are still scanned and highlighted, but no tick
    // clears them.
    dialog->SetInfoLines({QStringLiteral("ftp://example.com")});
    QTest::qWait(50);
    QVERIFY2(info->IsLinksFound(), "no tick after the dialog has closed");
    QVERIFY(!info->extraSelections().isEmpty());
}

QTEST_MAIN(TestAddUserPasswordDialog)
#include "tst_AddUserPasswordDialog.moc"
