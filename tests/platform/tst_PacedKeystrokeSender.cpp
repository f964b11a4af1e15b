/*
 * Tests PacedKeystrokeSender without a desktop. Its KeyEventSink and a Clipboard are replaced by
 * logging fakes that append every key press, key release and clipboard write to one shared
 * Desktop, with elapsed times. init creates a fresh Desktop before each test and MakeSender builds
 * the sender on it, so the log order across both fakes is the real order of effects. The tests
 * check how each Keystroke expands into presses and releases, the gaps and pauses, that playing
 * runs from the event loop, queueing of a second Send, release of held keys on destruction, and
 * refusal when the sink is unavailable.
 */
#include "platform/PacedKeystrokeSender.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// What reached the desktop, in order, with the time since the start of the test.
struct Desktop
{
    QStringList log;
    // Parallel to log: times[i] is the milliseconds since init started clock when log[i] was
    // recorded.
    QList<qint64> times;
    QElapsedTimer clock;
    bool available = true;
    // Lets a test react to a specific entry while a sequence is playing.
    std::function<void(const QString &)> onRecord;

    void Record(const QString &entry)
    {
        log.append(entry);
        times.append(clock.elapsed());
        if (onRecord)
            onRecord(entry);
    }
};

class LoggingSink final : public KeyEventSink
{
public:
    explicit LoggingSink(Desktop &desktop) : m_desktop(desktop) {}

    bool IsAvailable() const override { return m_desktop.available; }

    void SendKey(Key key, bool down) override
    {
        // Indexed by the enumerator's integer value, so this order has to match the order of Key.
        static const char *const names[] = {"Alt", "Control", "Tab", "V"};
        m_desktop.Record(QLatin1String(names[int(key)]) + (down ? QLatin1String(" down") : QLatin1String(" up")));
    }

private:
    Desktop &m_desktop;
};

class LoggingClipboard final : public Clipboard
{
public:
    explicit LoggingClipboard(Desktop &desktop) : m_desktop(desktop) {}

    void SetText(const QString &text) override { m_desktop.Record(QStringLiteral("clipboard ") + text); }
    // Only writes are logged; nothing in these tests reads the clipboard back.
    QString GetText() const override { return {}; }
    void Clear() override {}

private:
    Desktop &m_desktop;
};

}

class TestPacedKeystrokeSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void playsInOrderWithGapsAndPauses();
    void eventLoopRunsWhilePlaying();
    void queuedSequenceFollowsTheOneWaiting();
    void destructionReleasesHeldKeys();
    void doesNothingWhenUnavailable();

private:
    std::unique_ptr<PacedKeystrokeSender> MakeSender()
    {
        return std::make_unique<PacedKeystrokeSender>(std::make_unique<LoggingSink>(*m_desktop));
    }

    // Held by pointer so that init can replace it for each test. The fakes keep references into
    // it, and each sender made in a test is destroyed when that test ends.
    std::unique_ptr<Desktop> m_desktop;
};

void TestPacedKeystrokeSender::init()
{
    m_desktop = std::make_unique<Desktop>();
    m_desktop->clock.start();
}

void TestPacedKeystrokeSender::playsInOrderWithGapsAndPauses()
{
    LoggingClipboard clipboard(*m_desktop);
    const auto sender = MakeSender();
    QSignalSpy finished(sender.get(), &KeystrokeSender::Finished);

    // What sending user name and password does.
    QVERIFY(sender->Send(KeystrokeSequence()
                             .PutOnClipboard(clipboard, QStringLiteral("user"))
                             .Press(Keystroke::AltTab)
                             .Press(Keystroke::CtrlV)
                             .Pause(250)
                             .Press(Keystroke::Tab)
                             .Pause(250)
                             .PutOnClipboard(clipboard, QStringLiteral("secret"))
                             .Press(Keystroke::CtrlV)));
    // Send only starts playing; the sequence is still running when it returns.
    QVERIFY(sender->IsBusy());
    QVERIFY(finished.wait(5000));

    // AltTab expands to Alt down, Tab down, Tab up, Alt up. CtrlV expands to Control down, V down,
    // V up, Control up. Tab is a single press and release.
    const QStringList expected{
        QStringLiteral("clipboard user"),
        QStringLiteral("Alt down"), QStringLiteral("Tab down"), QStringLiteral("Tab up"), QStringLiteral("Alt up"),
        QStringLiteral("Control down"), QStringLiteral("V down"), QStringLiteral("V up"), QStringLiteral("Control up"),
        QStringLiteral("Tab down"), QStringLiteral("Tab up"),
        QStringLiteral("clipboard secret"),
        QStringLiteral("Control down"), QStringLiteral("V down"), QStringLiteral("V up"), QStringLiteral("Control up"),
    };
    QCOMPARE(m_desktop->log, expected);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!sender->IsBusy());

    const QList<qint64> &at = m_desktop->times;
    // Entries 1 to 8 are the eight key events of Alt+Tab and Ctrl+V. Each must follow the previous
    // one by at least kKeyEventGap, and the failing entry's name is reported.
    for (int i = 2; i <= 8; ++i)
        QVERIFY2(at[i] - at[i - 1] >= PacedKeystrokeSender::kKeyEventGap.count(), qPrintable(expected[i]));
    // Entry 8 is Control up and entry 9 is Tab down, so the first 250 ms pause sits between them.
    QVERIFY(at[9] - at[8] >= 250);  // Tab after the first paste
    // Entry 10 is Tab up and entry 11 is the second clipboard write, separated by the second
    // pause.
    QVERIFY(at[11] - at[10] >= 250); // the password after the Tab
}

void TestPacedKeystrokeSender::eventLoopRunsWhilePlaying()
{
    const auto sender = MakeSender();
    QSignalSpy finished(sender.get(), &KeystrokeSender::Finished);
    qsizetype playedWhenTimerFired = -1;

    QVERIFY(sender->Send(KeystrokeSequence().Press(Keystroke::AltTab).Press(Keystroke::CtrlV)));
    // Send returns before any event has reached the fake desktop.
    QVERIFY(m_desktop->log.isEmpty());
    // This zero-delay timer can only fire before all eight events if the sender returns to the
    // event loop between events.
    QTimer::singleShot(0, this, [&] { playedWhenTimerFired = m_desktop->log.size(); });
    QVERIFY(finished.wait());

    // The eight entries are the four from Alt+Tab plus the four from Ctrl+V.
    QCOMPARE(m_desktop->log.size(), 8);
    QVERIFY(playedWhenTimerFired >= 0);
    QVERIFY(playedWhenTimerFired < 8);
}

void TestPacedKeystrokeSender::queuedSequenceFollowsTheOneWaiting()
{
    const auto sender = MakeSender();
    QSignalSpy finished(sender.get(), &KeystrokeSender::Finished);

    QVERIFY(sender->Send(KeystrokeSequence().Press(Keystroke::CtrlV)));
    // A second Send is accepted while the first is playing. It plays right after the first, and
    // Finished is emitted only once for both.
    QVERIFY(sender->Send(KeystrokeSequence().Press(Keystroke::Tab)));
    QVERIFY(finished.wait());
    // No second Finished arrives for the queued sequence.
    QVERIFY(!finished.wait(100));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_desktop->log,
             (QStringList{QStringLiteral("Control down"), QStringLiteral("V down"), QStringLiteral("V up"),
                          QStringLiteral("Control up"), QStringLiteral("Tab down"), QStringLiteral("Tab up")}));
}

void TestPacedKeystrokeSender::destructionReleasesHeldKeys()
{
    auto sender = MakeSender();
    // Destroyed from the event loop while Alt and Tab are down, before the gap to Tab up ends.
    m_desktop->onRecord = [&](const QString &entry) {
        if (entry == QLatin1String("Tab down"))
            QTimer::singleShot(0, this, [&] { sender.reset(); });
    };
    QVERIFY(sender->Send(KeystrokeSequence().Press(Keystroke::AltTab)));
    QTRY_VERIFY(sender == nullptr);

    // Tab up and Alt up still appear, in that order, because destroying the sender releases the
    // keys it holds.
    QCOMPARE(m_desktop->log,
             (QStringList{QStringLiteral("Alt down"), QStringLiteral("Tab down"), QStringLiteral("Tab up"),
                          QStringLiteral("Alt up")}));
}

void TestPacedKeystrokeSender::doesNothingWhenUnavailable()
{
    // The sink reports unavailable before the sender is even built.
    m_desktop->available = false;
    LoggingClipboard clipboard(*m_desktop);
    const auto sender = MakeSender();
    QSignalSpy finished(sender.get(), &KeystrokeSender::Finished);

    QVERIFY(!sender->IsAvailable());
    // Send refuses the whole sequence, so not even the clipboard step is carried out.
    QVERIFY(!sender->Send(KeystrokeSequence().PutOnClipboard(clipboard, QStringLiteral("user")).Press(Keystroke::CtrlV)));
    QVERIFY(!sender->IsBusy());
    QVERIFY(!finished.wait(100));

    QVERIFY(m_desktop->log.isEmpty());
}

QTEST_GUILESS_MAIN(TestPacedKeystrokeSender)
#include "tst_PacedKeystrokeSender.moc"
