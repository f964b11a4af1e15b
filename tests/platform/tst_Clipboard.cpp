/*
 * Checks SystemClipboard against the desktop clipboard that Qt exposes. Text it sets is seen by
 * QClipboard together with a password-manager hint, text set through QClipboard is read back
 * through it, and Clear empties the clipboard.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

class TestClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemClipboardIsTheDesktopClipboard_data();
    void systemClipboardIsTheDesktopClipboard();
};

void TestClipboard::systemClipboardIsTheDesktopClipboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("password") << QStringLiteral("aZ09xY7q");
    QTest::newRow("spaces and symbols") << QStringLiteral(" user name; #1 ");
    QTest::newRow("lines") << QStringLiteral("first\r\nsecond");
    // Non-Latin text checks that no encoding step along the way loses characters.
    QTest::newRow("non-Latin") << QStringLiteral("gr\u00FC\u00DFe \u20AC \u4E2D");
}

void TestClipboard::systemClipboardIsTheDesktopClipboard()
{
    QFETCH(QString, text);
    QClipboard *desktop = QGuiApplication::clipboard();
    SystemClipboard clipboard;

    clipboard.SetText(text);
    QCOMPARE(desktop->text(QClipboard::Clipboard), text);
    // SetText also attaches the x-kde-passwordManagerHint format, and its bytes must be exactly
    // secret.
    QCOMPARE(desktop->mimeData(QClipboard::Clipboard)->data(QStringLiteral("x-kde-passwordManagerHint")),
             QByteArray("secret"));

    desktop->setText(QStringLiteral("set elsewhere"), QClipboard::Clipboard);
    QCOMPARE(clipboard.GetText(), QStringLiteral("set elsewhere"));

    clipboard.Clear();
    // Clear must empty the clipboard itself, not just the wrapper's copy of the text.
    QVERIFY(desktop->text(QClipboard::Clipboard).isEmpty());
}

QTEST_MAIN(TestClipboard)
#include "tst_Clipboard.moc"
