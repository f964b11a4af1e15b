#include "RecordingClipboard.h"

#include "platform/GlobalHotkeys.h"
#include "platform/KeystrokeSender.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

// Under the offscreen platform (as on Wayland) there is no X display: the desktop services
// say so instead of failing or touching a null display.
class TestDesktopWithoutX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hotkeysDoNotRegister();
    void keystrokesAreNotAvailable();
};

void TestDesktopWithoutX11::hotkeysDoNotRegister()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const std::unique_ptr<GlobalHotkeys> hotkeys = CreateSystemGlobalHotkeys();
    QVERIFY(!hotkeys->Register(1, 'U'));
    hotkeys->Unregister(1);
}

void TestDesktopWithoutX11::keystrokesAreNotAvailable()
{
    const std::unique_ptr<KeystrokeSender> sender = CreateSystemKeystrokeSender();
    RecordingClipboard clipboard;
    QVERIFY(!sender->IsAvailable());
    QVERIFY(!sender->Send(KeystrokeSequence().PutOnClipboard(clipboard, QStringLiteral("user")).Press(Keystroke::CtrlV)));
    QVERIFY(clipboard.History().isEmpty());
}

QTEST_MAIN(TestDesktopWithoutX11)
#include "tst_DesktopWithoutX11.moc"
