/*
 * Builds the help window, a topic list filled from HelpTopics beside a text browser, with back,
 * forward and close controls. Picking a row loads its page. Every page change in the browser
 * selects the matching row without loading the page again. ShowHelp reuses one window per owner,
 * found among the owner's direct children.
 */
#include "ui/dialogs/HelpWindow.h"

#include "platform/WindowPlacement.h"
#include "ui_HelpWindow.h"

#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextBrowser>

HelpWindow::HelpWindow(QWidget *owner)
    : QWidget(owner, Qt::Window), m_ui(std::make_unique<Ui::HelpWindow>())
{
    m_ui->setupUi(this);
    m_ui->HelpSplitter->setSizes({190, 630});
    for (const HelpTopics::Topic &topic : HelpTopics::All())
        m_ui->HelpTopicsList->addItem(topic.title);

    connect(m_ui->HelpTopicsList, &QListWidget::currentTextChanged, this, &HelpWindow::ShowTopic);
    connect(m_ui->HelpBrowser, &QTextBrowser::sourceChanged, this, &HelpWindow::SelectListedTopic);
    connect(m_ui->HelpBrowser, &QTextBrowser::backwardAvailable, m_ui->BackButton, &QWidget::setEnabled);
    connect(m_ui->HelpBrowser, &QTextBrowser::forwardAvailable, m_ui->ForwardButton, &QWidget::setEnabled);
    connect(m_ui->BackButton, &QPushButton::clicked, m_ui->HelpBrowser, &QTextBrowser::backward);
    connect(m_ui->ForwardButton, &QPushButton::clicked, m_ui->HelpBrowser, &QTextBrowser::forward);
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    m_ui->BackButton->setEnabled(false);
    m_ui->ForwardButton->setEnabled(false);

    WindowPlacement::CentreOnScreen(*this);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::ShowTopic(const QString &title)
{
    const QUrl page = HelpTopics::PageUrl(title);
    // Asking for the page already shown leaves the browser as it is.
    if (m_ui->HelpBrowser->source() != page)
        m_ui->HelpBrowser->setSource(page);
}

QString HelpWindow::CurrentTopic() const
{
    return HelpTopics::TitleOf(m_ui->HelpBrowser->source());
}

// Called before source() reports the new page, so it is told the page.
void HelpWindow::SelectListedTopic(const QUrl &page)
{
    const QList<QListWidgetItem *> rows = m_ui->HelpTopicsList->findItems(HelpTopics::TitleOf(page), Qt::MatchExactly);
    // The blocker keeps currentTextChanged from calling ShowTopic again while the row follows the
    // browser. A page outside the table names no topic, finds no row and clears the selection.
    const QSignalBlocker quiet(m_ui->HelpTopicsList);
    m_ui->HelpTopicsList->setCurrentItem(rows.isEmpty() ? nullptr : rows.first());
}

HelpWindow *ShowHelp(QWidget &owner, const QString &topic)
{
    // Only a direct child counts, so a help window owned by some widget further down is not
    // reused.
    auto *window = owner.findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new HelpWindow(&owner);
    window->ShowTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
