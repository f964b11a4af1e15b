/*
 * Builds the main window in its constructor: the designer form first, then the list model, status
 * panels, encryption label, locking, pop-up menu and command connections. A file watcher is also
 * created, whose change signal reaches DatafileChangedOnDisk. The destructor releases the global
 * hotkeys and stops the expiry supervisor while the window is still whole. CommandRuns detects a
 * nested event loop or modal widget, and SetEnabled switches a command found by object name.
 */
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "settings/RegistryManager.h"
#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"
#include "ui/common/LinkedInfoTextBox.h"
#include "ui/common/PasswordFont.h"
#include "supervision/ExpirySupervisor.h"
#include "ui/main/EntryListModel.h"
#include "ui/print/ListingPrinter.h"

#include <QApplication>
#include <QFileSystemWatcher>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QThread>

TMain::TMain(const MainWindowServices &services, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::TMain>())
    , m_services(services)
    , m_settings(services.settings)
{
    Q_INIT_RESOURCE(sekrova); // the icons live in this static library
    m_ui->setupUi(this);
    // 265 plus 335 is the 600-pixel width PlaceWindow gives the window; stretch factor 1 lets the
    // right pane take any extra width.
    m_ui->MainSplitter->setSizes({265, 335});
    m_ui->MainSplitter->setStretchFactor(1, 1);
    // 31 x 30 buttons: all of them fit the window's minimum width of 600.
    m_ui->ToolBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 1px; }"
                                                "QToolButton { padding: 2px; margin: 0px; }"));
    // Masked fields show '*', as the prompts do.
    for (QLineEdit *field : {m_ui->UserNameNonEdit, m_ui->PasswordNonEdit})
        field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ShowInPasswordFont(*m_ui->PasswordNonEdit);

    // Parented to the window, which deletes it.
    m_listModel = new EntryListModel(this);
    m_ui->DescriptionListBox->setModel(m_listModel);

    BuildStatusBar();
    BuildEncryptionLabel();
    BuildLocking();
    BuildPopupMenus();
    m_ui->MainInfoRichEdit->SetShell(services.shell);
    m_ui->MainInfoRichEdit->SetCopyMode(LinkedInfoTextBox::CopyMode::MenuAndKeyRelease);
    ConnectList();
    ConnectCommands();
    m_datafileWatcher = new QFileSystemWatcher(this);
    connect(m_datafileWatcher, &QFileSystemWatcher::fileChanged, this, &TMain::DatafileChangedOnDisk);
    // Command states are set once before any datafile is loaded.
    UpdateCommandStates();
}

TMain::~TMain()
{
    ReleaseHotkeys();
    m_expirySupervisor.reset(); // no check runs on a window half torn down
}

void TMain::BuildStatusBar()
{
    // Each panel is owned by the status bar. Stretch 0 keeps a panel at its own width, while
    // stretch 1 lets it grow.
    const auto addPanel = [this](const char *name, int width, int stretch) {
        auto *panel = new QLabel(m_ui->StatusBar);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(width);
        // Regular weight, so that a whole modification stamp fits.
        QFont font = panel->font();
        font.setBold(false);
        panel->setFont(font);
        m_ui->StatusBar->addPermanentWidget(panel, stretch);
        return panel;
    };
    // The info panel takes what the window has left beyond the other two.
    m_infoPanel = addPanel("InfoPanel", 100, 1);
    m_datafilePanel = addPanel("DatafilePanel", 200, 0);
    m_modifiedPanel = addPanel("ModifiedPanel", 200, 0);
}

void TMain::BuildEncryptionLabel()
{
    // At the right end of the menu bar it stays in sight whatever the status bar shows, and
    // the status bar's panels keep their widths.
    m_encryptionLabel = new QLabel(m_ui->MainMenu);
    m_encryptionLabel->setObjectName(QStringLiteral("EncryptionLabel"));
    m_encryptionLabel->setContentsMargins(0, 0, 6, 0);
    m_ui->MainMenu->setCornerWidget(m_encryptionLabel, Qt::TopRightCorner);
    m_encryptionLabel->hide();
}

void TMain::BuildPopupMenus()
{
    m_descriptionMenu = new QMenu(this);
    m_descriptionMenu->setObjectName(QStringLiteral("DescriptionMenu"));
    m_descriptionMenu->addAction(m_ui->RightAddMenu);
    m_descriptionMenu->addAction(m_ui->RightEditMenu);
    m_descriptionMenu->addAction(m_ui->RightRemoveMenu);
    m_descriptionMenu->addAction(m_ui->RightCopyMenu);
    QMenu *sortMenu = m_descriptionMenu->addMenu(QStringLiteral("Sort"));
    sortMenu->setObjectName(QStringLiteral("RightSortMenu"));
    sortMenu->addAction(m_ui->RightSortAscendingMenu);
    sortMenu->addAction(m_ui->RightSortDescendingMenu);
    connect(m_ui->DescriptionListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // The request gives a position in the viewport's coordinates, so it is mapped to global
        // ones before the menu pops up.
        m_descriptionMenu->popup(m_ui->DescriptionListBox->viewport()->mapToGlobal(position));
    });

}

bool TMain::CommandRuns()
{
    // The main loop runs at level 1, so a level above it means a dialog's exec or a busy wait is
    // running. An active modal widget counts too.
    return QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget();
}

void TMain::SetEnabled(const QString &control, bool enabled)
{
    // An action with the name wins over a menu of the same name; a name matching neither changes
    // nothing.
    if (auto *action = findChild<QAction *>(control))
        action->setEnabled(enabled);
    else if (auto *menu = findChild<QMenu *>(control))
        menu->menuAction()->setEnabled(enabled);
}
