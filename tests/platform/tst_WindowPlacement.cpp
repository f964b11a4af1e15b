/*
 * Checks the placement arithmetic of WindowPlacement::Centred and ::Fitted against hand-worked
 * rectangles. It also checks that a window shown while WindowSizeHints is installed as an
 * application event filter reports a base size of zero.
 */
#include "platform/WindowPlacement.h"
#include "platform/WindowSizeHints.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centred_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("topLeft");
        // (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
        QTest::newRow("fits") << QSize(200, 100) << QRect(0, 0, 800, 600) << QPoint(300, 250);
        // Centred within the area, not the screen: y = 30 + (570 - 100) / 2 = 265.
        QTest::newRow("work area below a panel") << QSize(200, 100) << QRect(0, 30, 800, 570) << QPoint(300, 265);
        QTest::newRow("second screen") << QSize(200, 100) << QRect(1280, 0, 800, 600) << QPoint(1580, 250);
        // A large dialog on a small (or scaled) screen keeps its title bar on it.
        QTest::newRow("taller than the area") << QSize(460, 560) << QRect(0, 0, 640, 512) << QPoint(90, 0);
        // The frame exceeds the area both ways, so the area's own top-left, (0, 24), is used.
        QTest::newRow("larger than the area") << QSize(900, 700) << QRect(0, 24, 640, 488) << QPoint(0, 24);
    }
    void centred()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, area);
        // QTEST compares the result with the row's "topLeft" column.
        QTEST(WindowPlacement::Centred(frame, area), "topLeft");
    }

    void fitted_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("inside stays") << QRect(10, 20, 200, 100) << QPoint(10, 20);
        QTest::newRow("title bar above the screen") << QRect(100, -40, 200, 100) << QPoint(100, 0);
        // Moved back until its right edge is at 800 and its bottom at 600: x = 600, y = 500.
        QTest::newRow("off to the bottom right") << QRect(700, 550, 200, 100) << QPoint(600, 500);
        QTest::newRow("off to the left") << QRect(-300, 50, 200, 100) << QPoint(0, 50);
        // Too large for 800x600 in both directions, so it is pinned to the screen's top-left.
        QTest::newRow("larger, below") << QRect(100, 300, 900, 700) << QPoint(0, 0);
    }
    void fitted()
    {
        QFETCH(QRect, frame);
        QTEST(WindowPlacement::Fitted(frame, QRect(0, 0, 800, 600)), "topLeft");
    }

    // A base size of -1 becomes -2 under a scale factor, and a giant window in fluxbox.
    void windowsAreShownWithABaseSizeOfZero()
    {
        WindowSizeHints hints;
        // Installed before the window is created and shown, so the filter sees the window's
        // events.
        QApplication::instance()->installEventFilter(&hints);
        QWidget window;
        window.show();
        QCOMPARE(window.windowHandle()->baseSize(), QSize(0, 0));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_WindowPlacement.moc"
