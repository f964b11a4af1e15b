#pragma once

#include "ui/common/LinkDataHolder.h"
#include "ui/common/LinkScanner.h"

#include <QCursor>
#include <QStringList>
#include <QTextEdit>

class QAction;
class QMenu;
class Shell;

// The plain-text box that shows an entry's additional info with its web and mail addresses
// drawn blue and underlined, a hand pointer over them and a click opening them. The main
// window, the entry editor and the found-entries browser all use it; they differ only in
// read-only state, copy mode and whether they remove the highlighting later.
//
// The highlighting is drawn over the text, not written into it: scanning and resetting
// leave the text, its undo history, the caret, the selection and the typing format alone,
// and never emit textChanged. Only the links of the lines in view are drawn, so that a
// text with tens of thousands of links stays quick to type in and to scroll.
class LinkedInfoTextBox : public QTextEdit
{
    Q_OBJECT

public:
    enum class CopyMode {
        // The text box's own copy key (Ctrl+C copies when pressed) and context menu.
        Standard,
        // The popup menu "Copy selection", enabled exactly while something is selected, and
        // Ctrl+C copying when released, after any window shortcut on the press has run.
        MenuAndKeyRelease,
    };

    // Plain text only, no word wrap, both scroll bars always shown, Tab moves the focus.
    // Every change of the text is scanned at once.
    explicit LinkedInfoTextBox(QWidget *parent = nullptr);

    // The text as lines, kept exactly (no-break spaces stay, unlike toPlainText()). An empty
    // text is no lines.
    void SetInfoLines(const QStringList &lines);
    QStringList GetInfoLines() const;
    // The text with '\n' between lines; positions in it are the box's positions.
    QString GetInfoText() const;

    // Finds and records the links of the current text and highlights them.
    void ScanLinks();
    // Removes the highlighting of the whole text; the links stay recorded, so they still
    // show the hand and open on a click.
    void ResetLinkFormatting();
    const LinkDataHolder &GetLinks() const { return m_links; }

    // Set by every scan that finds a link; the entry editor's ticker resets the
    // highlighting only when it is set, and clears it.
    bool IsLinksFound() const { return m_linksFound; }
    void ClearLinksFound() { m_linksFound = false; }

    // The position of the character under a viewport point (not the nearest caret
    // position): a point on either half of a character gives that character. -1 when no
    // character is there: beside the end of a line, above or below the text, in the margin.
    int CharPosInRichEdit(const QPoint &viewportPoint) const;

    // Where clicked links go; the system shell unless a window or test sets another.
    // The shell must outlive the box.
    void SetShell(Shell &shell) { m_shell = &shell; }

    void SetCopyMode(CopyMode mode);
    // The "Copy selection" item (object name CopySelectionMenu) of the popup menu
    // AddInfoPopUpMenu; it exists in every mode but is shown only in MenuAndKeyRelease.
    QAction *GetCopySelectionAction() const { return m_copySelectionAction; }

    bool HasSelection() const;

public Q_SLOTS:
    // The selected text, as plain text, to the clipboard; with nothing selected the
    // clipboard is left as it is.
    void CopySelection();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void HighlightLinksInView();
    void ShowHandCursor(bool hand);
    void OpenLinkAt(int position);

    LinkDataHolder m_links;
    QList<LinkScanner::Span> m_drawnSpans; // of m_links, overlaps joined
    bool m_linksFound = false;
    bool m_highlighted = false;
    Shell *m_shell;
    CopyMode m_copyMode = CopyMode::Standard;
    QMenu *m_popupMenu;
    QAction *m_copySelectionAction;
    bool m_handShown = false;
    QCursor m_defaultCursor;
};
