/*
 * Tests PwdsDialogLayout::Compute, which works out the dialog's geometry from a design, an
 * optional header size, optional label widths and the screen, with no widget involved. Each data
 * row gives these inputs and the expected field visibility, vertical shift, button top, client
 * size, edit width and window position.
 */
#include "ui/dialogs/PwdsDialogLayout.h"

#include <QTest>

using PwdsDialogLayout::Input;
using PwdsDialogLayout::Layout;

Q_DECLARE_METATYPE(QList<bool>)

namespace {

// The form as drawn: labels at 24, 80, 144; edits at 40, 100, 160, left 16; buttons at 200, 25 high.
const PwdsDialogLayout::Design kDesign{{24, 80, 144}, {40, 100, 160}, 16, 200, 25, 291};
// 1024 x 768, with its origin at 0, 0.
const QRect kScreen(0, 0, 1024, 768);

}

class TestPwdsDialogLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compute_data()
    {
        QTest::addColumn<QSize>("header");       // invalid: no header
        QTest::addColumn<QList<int>>("labels");  // label widths, -1: no label
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QList<bool>>("visible");
        // The amount by which every label and edit top moves down, equal to the header height.
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("buttonTop");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("editWidth");
        QTest::addColumn<QPoint>("topLeft");

        // An invalid QSize marks a row without a header.
        const QSize none;
        // Worked: the client is 291 x (100 + 40), and the top left is ((1024 - 291) / 2, (768 -
        // 140) / 2) = (366, 314), with the half pixel dropped.
        QTest::newRow("one field, no header")
            << none << QList<int>{60, -1, -1} << kScreen << QList<bool>{true, false, false} << 0 << 100
            << QSize(291, 140) << 259 << QPoint(366, 314);
        QTest::newRow("one field, header")
            << QSize(200, 40) << QList<int>{60, -1, -1} << kScreen << QList<bool>{true, false, false} << 40 << 140
            << QSize(291, 180) << 259 << QPoint(366, 294);
        QTest::newRow("two fields, header")
            << QSize(250, 27) << QList<int>{120, 130, -1} << kScreen << QList<bool>{true, true, false} << 27 << 187
            << QSize(291, 227) << 259 << QPoint(366, 270);
        // Three fields put the buttons at the design's 200.
        QTest::newRow("three fields, no header")
            << none << QList<int>{120, 110, 110} << kScreen << QList<bool>{true, true, true} << 0 << 200
            << QSize(291, 240) << 259 << QPoint(366, 264);
        // The width follows the header, 300 + 32 = 332, yet x stays 366. Horizontal centring uses
        // the design width 291, while vertical centring uses the real height: (768 - 267) / 2 =
        // 250.
        QTest::newRow("three fields, wide header widens, left edge stays")
            << QSize(300, 27) << QList<int>{120, 110, 110} << kScreen << QList<bool>{true, true, true} << 27 << 227
            << QSize(332, 267) << 300 << QPoint(366, 250);
        QTest::newRow("wide second label widens")
            << none << QList<int>{60, 280, -1} << kScreen << QList<bool>{true, true, false} << 0 << 160
            << QSize(312, 200) << 280 << QPoint(366, 284);
        QTest::newRow("label just fits")
            << none << QList<int>{259, -1, -1} << kScreen << QList<bool>{true, false, false} << 0 << 100
            << QSize(291, 140) << 259 << QPoint(366, 314);
        // The buttons follow the last field shown, here the third, so hiding the first two moves
        // nothing.
        QTest::newRow("only the third field")
            << none << QList<int>{-1, -1, 60} << kScreen << QList<bool>{false, false, true} << 0 << 200
            << QSize(291, 240) << 259 << QPoint(366, 264);
        // With no field at all, the buttons keep the design top of 200.
        QTest::newRow("nothing asked for")
            << none << QList<int>{-1, -1, -1} << kScreen << QList<bool>{false, false, false} << 0 << 200
            << QSize(291, 240) << 259 << QPoint(366, 264);
        // Centred relative to the screen's own origin: 1920 + (1280 - 291) / 2 = 2414 and 100 +
        // (1024 - 140) / 2 = 542.
        QTest::newRow("second screen")
            << none << QList<int>{60, -1, -1} << QRect(1920, 100, 1280, 1024) << QList<bool>{true, false, false}
            << 0 << 100 << QSize(291, 140) << 259 << QPoint(2414, 542);
        // (290 - 291) / 2 and (139 - 140) / 2 are -0.5, which integer division truncates to 0.
        QTest::newRow("screen smaller than window, rounded towards zero")
            << none << QList<int>{60, -1, -1} << QRect(0, 0, 290, 139) << QList<bool>{true, false, false} << 0
            << 100 << QSize(291, 140) << 259 << QPoint(0, 0);
        // The window is not pushed back onto the screen: (200 - 291) / 2 = -45 and (100 - 140) / 2
        // = -20.
        QTest::newRow("screen much smaller")
            << none << QList<int>{60, -1, -1} << QRect(0, 0, 200, 100) << QList<bool>{true, false, false} << 0
            << 100 << QSize(291, 140) << 259 << QPoint(-45, -20);
    }

    void compute()
    {
        QFETCH(QSize, header);
        QFETCH(QList<int>, labels);
        QFETCH(QRect, screen);
        QFETCH(QList<bool>, visible);
        QFETCH(int, shift);

        // Header and label widths start empty and are filled only where the row gives a value.
        Input input{kDesign, {}, {}, screen};
        if (header.isValid())
            input.header = header;
        for (int i = 0; i < PwdsDialogLayout::FieldCount; ++i) {
            if (labels[i] >= 0)
                input.labelWidths[i] = labels[i];
        }

        const Layout layout = PwdsDialogLayout::Compute(input);

        QCOMPARE(layout.headerVisible, header.isValid());
        for (int i = 0; i < PwdsDialogLayout::FieldCount; ++i) {
            QCOMPARE(layout.fieldVisible[i], visible[i]);
            // All three label and edit tops move down by shift, hidden fields included.
            QCOMPARE(layout.labelTops[i], kDesign.labelTops[i] + shift);
            QCOMPARE(layout.editTops[i], kDesign.editTops[i] + shift);
        }
        QTEST(layout.buttonTop, "buttonTop");
        QTEST(layout.client, "client");
        QTEST(layout.editWidth, "editWidth");
        QTEST(layout.windowTopLeft, "topLeft");
    }
};

// Runs without an application object, as Compute needs no widgets.
QTEST_APPLESS_MAIN(TestPwdsDialogLayout)
#include "tst_PwdsDialogLayout.moc"
