/*
 * Checks that GuardedApplication turns an escaped exception into one error box titled with the
 * application name and a failing exit status. This holds both when a handler throws inside the
 * event loop and when the function given to Run() throws. The MessageBoxes testing hooks record
 * the boxes and hand out queued answers; cleanup() resets them between tests. main builds the
 * application before qExec, so qApp is a GuardedApplication throughout.
 */
#include "app/GuardedApplication.h"
#include "platform/MessageBoxes.h"

#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <stdexcept>

using MessageBoxes::Testing::ShownBox;

// Lets a std::function travel through a QTest data column.
Q_DECLARE_METATYPE(std::function<void()>)

class TestGuardedApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected box title is the application name set here.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Sekrova")); }
    void cleanup() { MessageBoxes::Testing::Reset(); }

    void exceptions_data()
    {
        QTest::addColumn<std::function<void()>>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("Disk on fire"); })
            << QStringLiteral("Disk on fire.\r\nWill terminate.");
        // A message that already ends in a full stop gets no second one; "Disk on fire" gains one.
        QTest::newRow("a sentence already")
            << std::function<void()>([] { throw std::runtime_error("Erroneous data file."); })
            << QStringLiteral("Erroneous data file.\r\nWill terminate.");
        // A thrown int carries no message, so the generic text is expected.
        QTest::newRow("anything else") << std::function<void()>([] { throw 42; })
                                       << QStringLiteral("Unknown error.\r\nWill terminate.");
    }

    // Thrown by an event handler: shown, and every event loop ends with a failure.
    void exceptions()
    {
        QFETCH(std::function<void()>, failure);
        QFETCH(QString, text);
        // One Ok answer is queued for the single box the failure must show.
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        // A zero-delay timer makes the failure run inside the event loop started next.
        QTimer::singleShot(0, qApp, failure);

        const int status = QCoreApplication::exec();

        QCOMPARE(status, EXIT_FAILURE);
        const QList<ShownBox> expected{{QStringLiteral("Sekrova"), text, MessageBoxes::Icon::Error,
                                        MessageBoxes::Buttons::Ok}};
        QCOMPARE(MessageBoxes::Testing::Shown(), expected);
    }

    // Thrown by the start-up itself, outside any event.
    void exceptionsOfTheStartUp()
    {
        QFETCH(std::function<void()>, failure);
        QFETCH(QString, text);
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);

        // The cast holds because main creates a GuardedApplication.
        const int status = static_cast<GuardedApplication *>(qApp)->Run([&failure] {
            failure();
            return 0;
        });

        QCOMPARE(status, EXIT_FAILURE);
        const QList<ShownBox> expected{{QStringLiteral("Sekrova"), text, MessageBoxes::Icon::Error,
                                        MessageBoxes::Buttons::Ok}};
        QCOMPARE(MessageBoxes::Testing::Shown(), expected);
    }
    void exceptionsOfTheStartUp_data() { exceptions_data(); }

    void runAnswersWhatTheProgramAnswers()
    {
        // A normal return value passes through unchanged and no box is shown.
        QCOMPARE(static_cast<GuardedApplication *>(qApp)->Run([] { return 7; }), 7);
        QVERIFY(MessageBoxes::Testing::Shown().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    GuardedApplication application(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GuardedApplication.moc"
