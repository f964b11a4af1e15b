#include "ui/common/LinkedInfoTextBox.h"

#include "platform/Shell.h"
#include "ui/common/LinkScanner.h"
#include "ui/common/LinkTarget.h"

#include <QAction>
#include <QColor>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLatin1Char>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

// The document keeps paragraph and line separators; the info text knows only lines.
QString WithLineFeeds(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

QTextCharFormat LinkFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(0, 0, 255));
    format.setFontUnderline(true);
    return format;
}

}

LinkedInfoTextBox::LinkedInfoTextBox(QWidget *parent)
    : QTextEdit(parent)
    , m_shell(&SystemShell::Instance())
    , m_popupMenu(new QMenu(this))
    , m_copySelectionAction(new QAction(tr("Copy selection"), this))
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    viewport()->setMouseTracking(true);

    m_popupMenu->setObjectName(QStringLiteral("AddInfoPopUpMenu"));
    m_copySelectionAction->setObjectName(QStringLiteral("CopySelectionMenu"));
    m_copySelectionAction->setEnabled(false);
    m_popupMenu->addAction(m_copySelectionAction);

    connect(m_copySelectionAction, &QAction::triggered, this, &LinkedInfoTextBox::CopySelection);
    connect(this, &QTextEdit::copyAvailable, m_copySelectionAction, &QAction::setEnabled);
    connect(this, &QTextEdit::textChanged, this, &LinkedInfoTextBox::ScanLinks);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LinkedInfoTextBox::HighlightLinksInView);
}

void LinkedInfoTextBox::SetInfoLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList LinkedInfoTextBox::GetInfoLines() const
{
    if (document()->isEmpty())
        return {};
    return GetInfoText().split(QLatin1Char('\n'));
}

QString LinkedInfoTextBox::GetInfoText() const
{
    return WithLineFeeds(document()->toRawText());
}

void LinkedInfoTextBox::ScanLinks()
{
    LinkScanner::ScanLinks(GetInfoText(), m_links);
    m_drawnSpans = LinkScanner::DrawnSpans(m_links);
    if (m_links.GetCount() > 0)
        m_linksFound = true;
    m_highlighted = true;
    HighlightLinksInView();
}

void LinkedInfoTextBox::ResetLinkFormatting()
{
    m_highlighted = false;
    setExtraSelections({});
}

int LinkedInfoTextBox::CharPosInRichEdit(const QPoint &viewportPoint) const
{
    // The nearest caret position lies left of the point's character when the point is on
    // that character's right half.
    const QTextCursor caret = cursorForPosition(viewportPoint);
    const QRect caretRect = cursorRect(caret);
    QTextCursor lineStart = caret;
    lineStart.movePosition(QTextCursor::StartOfLine);
    QTextCursor lineEnd = caret;
    lineEnd.movePosition(QTextCursor::EndOfLine);
    // The nearest caret position of a point beside or below the text is still a position: a
    // click there must not count as a click on the character at the end of a line.
    if (viewportPoint.y() < caretRect.top() || viewportPoint.y() > caretRect.bottom()
        || viewportPoint.x() < cursorRect(lineStart).left() || viewportPoint.x() >= cursorRect(lineEnd).left())
        return -1;
    const int position = caret.position();
    if (position > lineStart.position() && viewportPoint.x() < caretRect.left())
        return position - 1;
    return position;
}

void LinkedInfoTextBox::SetCopyMode(CopyMode mode)
{
    m_copyMode = mode;
}

bool LinkedInfoTextBox::HasSelection() const
{
    return textCursor().hasSelection();
}

void LinkedInfoTextBox::CopySelection()
{
    copy();
}

void LinkedInfoTextBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QSize client = viewport()->size();
    const bool inside = point.x() > 0 && point.y() > 0 && point.x() < client.width() && point.y() < client.height();
    ShowHandCursor(inside && m_links.FindForHover(CharPosInRichEdit(point)));
    QTextEdit::mouseMoveEvent(event);
}

void LinkedInfoTextBox::mousePressEvent(QMouseEvent *event)
{
    // Taken before the press moves the caret or scrolls; the press then goes on as usual.
    const int position = CharPosInRichEdit(event->position().toPoint());
    QTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && position >= 0)
        OpenLinkAt(position);
}

void LinkedInfoTextBox::keyReleaseEvent(QKeyEvent *event)
{
    if (m_copyMode == CopyMode::MenuAndKeyRelease && !event->isAutoRepeat() && event->matches(QKeySequence::Copy))
        CopySelection();
    QTextEdit::keyReleaseEvent(event);
}

void LinkedInfoTextBox::focusOutEvent(QFocusEvent *event)
{
    ShowHandCursor(false);
    QTextEdit::focusOutEvent(event);
}

void LinkedInfoTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_copyMode == CopyMode::Standard) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    m_popupMenu->exec(event->globalPos());
}

void LinkedInfoTextBox::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    HighlightLinksInView();
}

bool LinkedInfoTextBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        ShowHandCursor(false);
    return QTextEdit::viewportEvent(event);
}

QMimeData *LinkedInfoTextBox::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(WithLineFeeds(textCursor().selectedText()));
    return data;
}

void LinkedInfoTextBox::insertFromMimeData(const QMimeData *source)
{
    // Only the plain text of what is pasted or dropped, whatever else it carries.
    QMimeData plain;
    plain.setText(source->text());
    QTextEdit::insertFromMimeData(&plain);
}

void LinkedInfoTextBox::HighlightLinksInView()
{
    if (!m_highlighted)
        return;
    // Whole lines from the top to the bottom of the view: with no word wrap a line is a
    // block, and horizontal scrolling needs no update. The points are kept off the
    // document margin, where hit tests are unreliable, and a line is added at each side
    // for the lines cut by the edges.
    const int inset = int(document()->documentMargin()) + 1;
    QTextBlock top = cursorForPosition(QPoint(inset, inset)).block();
    QTextBlock bottom = cursorForPosition(QPoint(inset, viewport()->height() - inset)).block();
    if (top.previous().isValid())
        top = top.previous();
    if (bottom.next().isValid())
        bottom = bottom.next();
    const qsizetype viewStart = top.position();
    const qsizetype viewEnd = bottom.position() + bottom.length();

    // A scroll during an edit comes before the edit's rescan: skip links past the new end.
    const qsizetype textEnd = document()->characterCount() - 1;
    const QTextCharFormat format = LinkFormat();
    QList<ExtraSelection> highlights;
    for (const LinkScanner::Span &link : std::as_const(m_drawnSpans)) {
        if (link.end < viewStart || link.start > viewEnd || link.end > textEnd)
            continue;
        QTextCursor span(document());
        span.setPosition(int(link.start));
        span.setPosition(int(link.end), QTextCursor::KeepAnchor);
        highlights.append({span, format});
    }
    setExtraSelections(highlights);
}

void LinkedInfoTextBox::ShowHandCursor(bool hand)
{
    if (hand == m_handShown)
        return;
    m_handShown = hand;
    if (hand) {
        m_defaultCursor = viewport()->cursor();
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->setCursor(m_defaultCursor);
    }
}

void LinkedInfoTextBox::OpenLinkAt(int position)
{
    const LinkData *link = m_links.FindForClick(position);
    if (!link)
        return;
    const QUrl target = LinkTarget(*link);
    if (target.isValid())
        m_shell->Open(target);
}
