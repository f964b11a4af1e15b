/*
 * Widget tests for LinkedInfoTextBox, a text edit that marks links with blue underlined extra
 * selections, shows a hand pointer over them and opens them through a Shell. init builds a fresh
 * RecordingShell and a shown 400×200 box for each test, waits until the box is exposed and puts
 * "before" on the system clipboard, so tests can check afterwards what was opened and whether
 * anything was copied. The helpers turn a character position into a viewport point with
 * cursorRect, send synthetic mouse moves, and read back only the link-styled selections. The tests
 * cover highlighting on edits and on scrolling, hover and click bounds, pointer restoration, exact
 * info-line round trips, the copy-selection menu, and copy and paste as plain text.
 */
#include "RecordingShell.h"

#include "ui/common/LinkedInfoTextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// HighlightedSpans and the pixel check test for exactly this colour, so a different link colour in
// the widget must be mirrored here.
const QColor kLinkBlue(0, 0, 255);

// A point on the character at `position`, `fraction` of the way across it.
QPoint PointOnCharacter(const LinkedInfoTextBox &box, int position, qreal fraction = 0.5)
{
    QTextCursor cursor(box.document());
    cursor.setPosition(position);
    const QRect left = box.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = box.cursorRect(cursor);
    // x interpolates between the caret rectangles before and after the character, so fraction 0 is
    // its left edge, 0.5 its middle and 1 its right edge; y is the middle of the line.
    return {left.left() + int((right.left() - left.left()) * fraction), left.center().y()};
}

// Sent straight to the viewport with no button held, so only the box's hover handling runs; the
// global position is derived from the same point.
void MoveMouse(LinkedInfoTextBox &box, QPoint point)
{
    QMouseEvent move(QEvent::MouseMove, point, box.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &move);
}

bool ShowsHand(const LinkedInfoTextBox &box)
{
    return box.viewport()->cursor().shape() == Qt::PointingHandCursor;
}

// The highlighted spans, as [start, end) pairs, each checked to be blue and underlined.
QList<QPair<int, int>> HighlightedSpans(const LinkedInfoTextBox &box)
{
    QList<QPair<int, int>> spans;
    for (const QTextEdit::ExtraSelection &selection : box.extraSelections()) {
        // Selections in any other colour or without underline are skipped, so only link highlights
        // count.
        if (selection.format.foreground().color() != kLinkBlue || !selection.format.fontUnderline())
            continue;
        spans.append({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
    }
    return spans;
}

// The anchor is set first and the position kept with KeepAnchor, so equal start and end give an
// empty selection.
void Select(LinkedInfoTextBox &box, int start, int end)
{
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

}

class TestLinkedInfoTextBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void highlightsLinksOfEveryChange();
    void overlappingLinksDrawAsOne();
    void resetRemovesHighlightButKeepsLinks();
    void highlightFollowsScrolling();
    void highlightingLeavesTextCaretAndUndoAlone();
    void hoverAndClickOnCharacters_data();
    void hoverAndClickOnCharacters();
    void pointBesideTheTextIsNoLink_data();
    void pointBesideTheTextIsNoLink();
    void clickOpensMailAndWholeUrl_data();
    void clickOpensMailAndWholeUrl();
    void onlyOneOpenPerLeftClick();
    void pointerBackToDefault();
    void infoLinesRoundTripExactly();
    void copySelectionMenuFollowsSelection();
    void popupMenuInMenuMode();
    void copyOnKeyReleaseInMenuMode();
    void copyOnKeyPressIsPlainText_data();
    void copyOnKeyPressIsPlainText();
    void pasteTakesPlainTextOnly();

private:
    std::unique_ptr<LinkedInfoTextBox> m_box;
    std::unique_ptr<RecordingShell> m_shell;
};

void TestLinkedInfoTextBox::init()
{
    m_shell = std::make_unique<RecordingShell>();
    m_box = std::make_unique<LinkedInfoTextBox>();
    // The box keeps the shell it is handed, so every open in a test is recorded by this shell.
    m_box->SetShell(*m_shell);
    m_box->resize(400, 200);
    m_box->show();
    // Waiting until the window is exposed gives laid-out geometry for cursorRect and grab.
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    // A known marker, so copy tests can tell that nothing replaced it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
}

void TestLinkedInfoTextBox::cleanup()
{
    // The box goes first, since it still refers to the shell.
    m_box.reset();
    m_shell.reset();
}

void TestLinkedInfoTextBox::highlightsLinksOfEveryChange()
{
    m_box->SetInfoLines({QStringLiteral("Site www.example.com, more"), QStringLiteral("Mail john@example.com")});
    QCOMPARE(HighlightedSpans(*m_box), (QList<QPair<int, int>>{{5, 20}, {32, 48}}));
    QCOMPARE(m_box->GetLinks().GetCount(), 2);
    QVERIFY(m_box->IsLinksFound());

    // Typing is a change too: the link grows with the word and a new one appears.
    m_box->ClearLinksFound();
    // The flag was cleared just before, so reading it as set after typing proves that the
    // keystrokes themselves rescanned.
    m_box->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_box.get(), QStringLiteral(".uk www.b.c"));
    QCOMPARE(HighlightedSpans(*m_box), (QList<QPair<int, int>>{{5, 20}, {32, 51}, {52, 59}}));
    QVERIFY(m_box->IsLinksFound());

    // Replacing the lines drops both the highlight and the recorded links.
    m_box->SetInfoLines({QStringLiteral("no links")});
    QVERIFY(HighlightedSpans(*m_box).isEmpty());
    QCOMPARE(m_box->GetLinks().GetCount(), 0);
}

void TestLinkedInfoTextBox::overlappingLinksDrawAsOne()
{
    // Recorded twice, as "//www.example.com" and as the whole URL: drawn once, whole.
    m_box->SetInfoLines({QStringLiteral("https://www.example.com")});
    QCOMPARE(m_box->GetLinks().GetCount(), 2);
    QCOMPARE(HighlightedSpans(*m_box), (QList<QPair<int, int>>{{0, 23}}));

    // "https" is painted in link blue like the rest.
    const QImage shown = m_box->viewport()->grab().toImage();
    const QRect line = m_box->cursorRect(QTextCursor(m_box->document()));
    // The rectangle runs from the left edge of character 0 to the right edge of character 4, the
    // letters of "https", across the full line height; the scan below stops at the first pixel in
    // link blue.
    const QRect scheme(QPoint(PointOnCharacter(*m_box, 0, 0).x(), line.top()),
                       QPoint(PointOnCharacter(*m_box, 4, 1).x(), line.bottom()));
    bool blue = false;
    for (int y = scheme.top(); y <= scheme.bottom() && !blue; ++y) {
        for (int x = scheme.left(); x < scheme.right() && !blue; ++x)
            blue = shown.pixelColor(x, y) == kLinkBlue;
    }
    QVERIFY(blue);
}

void TestLinkedInfoTextBox::resetRemovesHighlightButKeepsLinks()
{
    m_box->SetInfoLines({QStringLiteral("Go www.example.com now")});
    // Only the highlight goes; the holder keeps its record, which the hover and click below still
    // use.
    m_box->ResetLinkFormatting();
    QVERIFY(m_box->extraSelections().isEmpty());
    QCOMPARE(m_box->GetLinks().GetCount(), 1);

    MoveMouse(*m_box, PointOnCharacter(*m_box, 10));
    QVERIFY(ShowsHand(*m_box));
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, PointOnCharacter(*m_box, 10));
    QCOMPARE(m_shell->Opened(), QList<QUrl>{QUrl(QStringLiteral("http://www.example.com"))});
}

void TestLinkedInfoTextBox::highlightFollowsScrolling()
{
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines.append(QStringLiteral("www.site%1.example").arg(i, 3, 10, QLatin1Char('0')));
    m_box->SetInfoLines(lines);
    const int lastStart = int(m_box->GetInfoText().lastIndexOf(QLatin1StringView("www")));
    const auto lastHighlighted = [&] {
        const auto spans = HighlightedSpans(*m_box);
        return std::any_of(spans.begin(), spans.end(), [&](const auto &span) { return span.first == lastStart; });
    };
    QVERIFY(!HighlightedSpans(*m_box).isEmpty());
    // Only lines in view are highlighted, so with the view at the top the last of 500 lines starts
    // without a highlight.
    QVERIFY(!lastHighlighted());

    m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
    // Moving the scroll bar alone must highlight the lines that come into view.
    QVERIFY(lastHighlighted());

    m_box->ResetLinkFormatting();
    m_box->verticalScrollBar()->setValue(0);
    // After ResetLinkFormatting, scrolling brings no highlight back.
    QVERIFY(m_box->extraSelections().isEmpty());
}

void TestLinkedInfoTextBox::highlightingLeavesTextCaretAndUndoAlone()
{
    QTest::keyClicks(m_box.get(), QStringLiteral("see www.a.com"));
    // Counted after typing, so any undo step added by highlighting would show as a difference
    // below.
    const int undoSteps = m_box->document()->availableUndoSteps();
    m_box->moveCursor(QTextCursor::Left);
    // A selection of the last word is set up so the test can see that scanning leaves both caret
    // and anchor where they were.
    m_box->moveCursor(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    const QTextCursor before = m_box->textCursor();
    QSignalSpy changes(m_box.get(), &QTextEdit::textChanged);

    m_box->ScanLinks();
    m_box->ResetLinkFormatting();
    m_box->ScanLinks();

    // Highlighting works outside the document: no cursor move, no textChanged, no new undo step,
    // and the typing format is not switched to link style.
    QCOMPARE(m_box->textCursor(), before);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_box->document()->availableUndoSteps(), undoSteps);
    QVERIFY(!m_box->currentCharFormat().fontUnderline());
    QVERIFY(m_box->currentCharFormat().foreground().color() != kLinkBlue);

    // Text typed after a link is part of the text, not of the link's style.
    m_box->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_box.get(), QStringLiteral(" x"));
    QTextCursor typed(m_box->document());
    // A cursor at characterCount() - 1 sits after the last character, and its charFormat is that
    // of the character before it, the typed "x".
    typed.setPosition(m_box->document()->characterCount() - 1);
    QVERIFY(!typed.charFormat().fontUnderline());
}

void TestLinkedInfoTextBox::hoverAndClickOnCharacters_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<bool>("opens");

    // "Go www.example.com now": the link covers characters 3 … 17.
    QTest::newRow("delimiter before") << 2 << 0.5 << false << false;
    // Hover skips the whole first character, either side of it, while a click there opens; the
    // delimiter at 18 still opens on click.
    QTest::newRow("first character, left side") << 3 << 0.2 << false << true;
    QTest::newRow("first character, right side") << 3 << 0.8 << false << true;
    QTest::newRow("second character, left side") << 4 << 0.2 << true << true;
    QTest::newRow("last character, right side") << 17 << 0.8 << true << true;
    QTest::newRow("delimiter after") << 18 << 0.5 << false << true;
    QTest::newRow("next word") << 19 << 0.5 << false << false;
}

void TestLinkedInfoTextBox::hoverAndClickOnCharacters()
{
    QFETCH(int, position);
    QFETCH(qreal, fraction);
    QFETCH(bool, hand);
    QFETCH(bool, opens);

    m_box->setReadOnly(true);
    m_box->SetInfoLines({QStringLiteral("Go www.example.com now")});
    const QPoint point = PointOnCharacter(*m_box, position, fraction);
    // The point must map back to the intended position, so each row tests the link bounds and not
    // the geometry helper.
    QCOMPARE(m_box->CharPosInRichEdit(point), position);

    MoveMouse(*m_box, point);
    QCOMPARE(ShowsHand(*m_box), hand);
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(m_shell->Opened().count(), opens ? 1 : 0);
}

void TestLinkedInfoTextBox::pointBesideTheTextIsNoLink_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("offset");

    // "www.a.com\nGo www.example.com": offsets from the middle of the character at `position`.
    QTest::newRow("right of a link ending a line") << 8 << QPoint(40, 0);
    QTest::newRow("right of a link ending the text") << 27 << QPoint(40, 0);
    QTest::newRow("below the last line") << 20 << QPoint(0, 40);
}

void TestLinkedInfoTextBox::pointBesideTheTextIsNoLink()
{
    QFETCH(int, position);
    QFETCH(QPoint, offset);

    m_box->setReadOnly(true);
    m_box->SetInfoLines({QStringLiteral("www.a.com"), QStringLiteral("Go www.example.com")});
    const QPoint point = PointOnCharacter(*m_box, position) + offset;
    // The point is checked to lie inside the viewport, so the -1 below comes from being beside the
    // text and not outside the widget.
    QVERIFY(m_box->viewport()->rect().contains(point));
    // Beside or below the text the position is -1 instead of the nearest character, so no hand
    // appears and nothing opens.
    QCOMPARE(m_box->CharPosInRichEdit(point), -1);

    MoveMouse(*m_box, point);
    QVERIFY(!ShowsHand(*m_box));
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(m_shell->Opened().isEmpty());
}

void TestLinkedInfoTextBox::clickOpensMailAndWholeUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QUrl>("opened");

    QTest::newRow("mail") << QStringLiteral("Mail john@example.com") << 10 << QUrl(QStringLiteral("mailto:john@example.com"));
    // Position 16 lies in both the "//www" record and the whole URL; the click must open the whole
    // URL.
    QTest::newRow("www inside http url")
        << QStringLiteral("See https://www.example.com/a") << 16 << QUrl(QStringLiteral("https://www.example.com/a"));
    QTest::newRow("second line")
        << QStringLiteral("first\nftp://f.example") << 10 << QUrl(QStringLiteral("ftp://f.example"));
}

void TestLinkedInfoTextBox::clickOpensMailAndWholeUrl()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QUrl, opened);

    m_box->setReadOnly(true);
    // The text is set with the plain QTextEdit call, not SetInfoLines, so the links must come from
    // the box reacting to the text change.
    m_box->setPlainText(text);
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, PointOnCharacter(*m_box, position));
    QCOMPARE(m_shell->Opened(), QList<QUrl>{opened});
}

void TestLinkedInfoTextBox::onlyOneOpenPerLeftClick()
{
    m_box->SetInfoLines({QStringLiteral("www.a.com www.b.com")});
    const QPoint onLink = PointOnCharacter(*m_box, 4);
    // A right click on a link opens nothing.
    QTest::mouseClick(m_box->viewport(), Qt::RightButton, {}, onLink);
    QVERIFY(m_shell->Opened().isEmpty());

    // A double click arrives as press, release, double click, release.
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, onLink);
    QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, onLink);
    QTest::mouseRelease(m_box->viewport(), Qt::LeftButton, {}, onLink);
    // Only the first left click opens; the press, double click and releases of the double click
    // add nothing.
    QCOMPARE(m_shell->Opened(), QList<QUrl>{QUrl(QStringLiteral("http://www.a.com"))});
}

void TestLinkedInfoTextBox::pointerBackToDefault()
{
    m_box->SetInfoLines({QStringLiteral("www.example.com")});
    const Qt::CursorShape normal = m_box->viewport()->cursor().shape();
    const QPoint onLink = PointOnCharacter(*m_box, 5);

    MoveMouse(*m_box, onLink);
    QVERIFY(ShowsHand(*m_box));
    // x 0 lies at or before the first character, which hover never counts, so the pointer has to
    // return to its earlier shape.
    MoveMouse(*m_box, {0, onLink.y()});
    QCOMPARE(m_box->viewport()->cursor().shape(), normal);

    MoveMouse(*m_box, onLink);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_box->viewport(), &leave);
    QCOMPARE(m_box->viewport()->cursor().shape(), normal);

    MoveMouse(*m_box, onLink);
    QFocusEvent focusOut(QEvent::FocusOut);
    // FocusOut goes to the box itself, not its viewport, and still resets the viewport's pointer.
    QApplication::sendEvent(m_box.get(), &focusOut);
    QCOMPARE(m_box->viewport()->cursor().shape(), normal);
}

void TestLinkedInfoTextBox::infoLinesRoundTripExactly()
{
    const QStringList lines{QStringLiteral("a\u00A0b"), QString(), QStringLiteral("\tc ")};
    m_box->SetInfoLines(lines);
    // A no-break space, an empty middle line, a leading tab and a trailing space all come back
    // unchanged.
    QCOMPARE(m_box->GetInfoLines(), lines);
    m_box->SetInfoLines({});
    // No lines give back an empty list, not one empty line.
    QCOMPARE(m_box->GetInfoLines(), QStringList{});
}

void TestLinkedInfoTextBox::copySelectionMenuFollowsSelection()
{
    m_box->setReadOnly(true);
    m_box->SetCopyMode(LinkedInfoTextBox::CopyMode::MenuAndKeyRelease);
    QAction *copySelection = m_box->GetCopySelectionAction();
    QCOMPARE(copySelection->objectName(), QStringLiteral("CopySelectionMenu"));
    QCOMPARE(copySelection->text(), QStringLiteral("Copy selection"));

    m_box->SetInfoLines({QStringLiteral("user: www.a.com"), QStringLiteral("second")});
    QVERIFY(!copySelection->isEnabled());
    QVERIFY(!m_box->HasSelection());

    Select(*m_box, 6, 22);
    QVERIFY(copySelection->isEnabled());
    copySelection->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("www.a.com\nsecond"));

    // A collapsed selection counts as none and disables the action again.
    Select(*m_box, 3, 3);
    QVERIFY(!copySelection->isEnabled());
    Select(*m_box, 0, 4);
    // New lines drop the selection made just before, so the action turns off without any selection
    // call.
    m_box->SetInfoLines({QStringLiteral("next entry")});
    QVERIFY(!copySelection->isEnabled());
}

void TestLinkedInfoTextBox::popupMenuInMenuMode()
{
    m_box->setReadOnly(true);
    m_box->SetCopyMode(LinkedInfoTextBox::CopyMode::MenuAndKeyRelease);
    QString shownMenu;
    QStringList shownItems;
    // This zero-delay timer first runs once an event loop turns while the context menu is open; it
    // records the popup's name and item texts, then closes it so sendEvent can return.
    QTimer::singleShot(0, this, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        shownMenu = popup->objectName();
        for (const QAction *action : popup->actions())
            shownItems.append(action->text());
        popup->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), m_box->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(m_box->viewport(), &request);

    QCOMPARE(shownMenu, QStringLiteral("AddInfoPopUpMenu"));
    QCOMPARE(shownItems, QStringList{QStringLiteral("Copy selection")});
}

void TestLinkedInfoTextBox::copyOnKeyReleaseInMenuMode()
{
    m_box->setReadOnly(true);
    m_box->SetCopyMode(LinkedInfoTextBox::CopyMode::MenuAndKeyRelease);
    m_box->SetInfoLines({QStringLiteral("secret www.a.com")});

    // Nothing selected: whatever a window shortcut put on the clipboard stays there.
    QTest::keyRelease(m_box.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    Select(*m_box, 0, 6);
    // Text put on the clipboard after selecting must be replaced by the key release itself.
    QApplication::clipboard()->setText(QStringLiteral("user name"));
    QTest::keyRelease(m_box.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("secret"));
}

void TestLinkedInfoTextBox::copyOnKeyPressIsPlainText_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable, as in the entry editor") << false;
    QTest::newRow("read-only, as in the found-entries browser") << true;
}

void TestLinkedInfoTextBox::copyOnKeyPressIsPlainText()
{
    QFETCH(bool, readOnly);
    m_box->setReadOnly(readOnly);
    m_box->SetInfoLines({QStringLiteral("a\u00A0www.b.c"), QStringLiteral("d")});
    m_box->selectAll();
    QTest::keyClick(m_box.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // Only text/plain is offered, with no rich formats, and the no-break space and the line feed
    // between the lines are kept.
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(copied->text(), QStringLiteral("a\u00A0www.b.c\nd"));
}

void TestLinkedInfoTextBox::pasteTakesPlainTextOnly()
{
    auto *rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>bold</b> <a href=\"http://evil.example\">www.x.com</a>"));
    rich->setData(QStringLiteral("text/markdown"), "**bold**");
    rich->setText(QStringLiteral("bold www.x.com\r\nnext"));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(rich);

    m_box->paste();
    // Only the plain text is used: the CRLF becomes a line break, and the HTML link and markdown
    // are ignored.
    QCOMPARE(m_box->GetInfoLines(), (QStringList{QStringLiteral("bold www.x.com"), QStringLiteral("next")}));
    QTextCursor pasted(m_box->document());
    pasted.setPosition(2);
    // A weight of 0 means none is set; either that or normal weight shows that no bold came from
    // the HTML.
    QVERIFY(!pasted.charFormat().fontWeight() || pasted.charFormat().fontWeight() == QFont::Normal);
    QVERIFY(!pasted.charFormat().isAnchor());
}

// Creates the application object that widgets and the system clipboard need.
QTEST_MAIN(TestLinkedInfoTextBox)
#include "tst_LinkedInfoTextBox.moc"
