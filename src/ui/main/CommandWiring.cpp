// Which handler each button, menu item and list event runs.
#include "ui/main/SekrovaImpl.h"

#include "ui_TMain.h"

#include "platform/GlobalHotkeys.h"

#include <QAction>
#include <QListView>

void TMain::ConnectCommands()
{
    const auto on = [this](QAction *action, void (TMain::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    on(m_ui->FileNewDatabaseMenu, &TMain::FileNewDatabaseMenuClick);
    on(m_ui->NewDatabaseButton, &TMain::FileNewDatabaseMenuClick);
    on(m_ui->FileOpenDatabaseMenu, &TMain::FileOpenDatabaseMenuClick);
    on(m_ui->OpenDatabaseButton, &TMain::FileOpenDatabaseMenuClick);
    on(m_ui->ChangeStorageFileMenu, &TMain::ChangeStorageFileMenuClick);
    on(m_ui->ChangePasswordMenu, &TMain::ChangePasswordMenuClick);
    on(m_ui->FileExitMenu, &TMain::FileExitMenuClick);

    const auto remove = [this] { RemoveSelectedEntry(); };
    for (QAction *action : {m_ui->RemoveEntryButton, m_ui->EditRemoveEntryMenu, m_ui->RightRemoveMenu})
        connect(action, &QAction::triggered, this, remove);
    on(m_ui->CopyEntryButton, &TMain::CopyEntryButtonClick);
    on(m_ui->RightCopyMenu, &TMain::CopyEntryButtonClick);
    on(m_ui->MoveEntryUpButton, &TMain::MoveEntryUpButtonClick);
    on(m_ui->MoveEntryDownButton, &TMain::MoveEntryDownButtonClick);
    for (QAction *action : {m_ui->SortAscendingMenu, m_ui->RightSortAscendingMenu})
        connect(action, &QAction::triggered, this, [this] { SortEntries(true); });
    for (QAction *action : {m_ui->SortDecendingMenu, m_ui->RightSortDescendingMenu})
        connect(action, &QAction::triggered, this, [this] { SortEntries(false); });
    on(m_ui->CopyUserNameButton, &TMain::CopyUserNameButtonClick);
    on(m_ui->EditCopyEntryMenu, &TMain::CopyUserNameButtonClick);
    on(m_ui->CopyPasswordButton, &TMain::CopyPasswordButtonClick);

    for (QAction *action : {m_ui->AddEntryButton, m_ui->EditAddEntryMenu, m_ui->RightAddMenu})
        on(action, &TMain::AddEntryButtonClick);
    const auto edit = [this] { EditSelectedEntry(); };
    for (QAction *action : {m_ui->EditEntryButton, m_ui->EditEditEntryMenu, m_ui->RightEditMenu})
        connect(action, &QAction::triggered, this, edit);
    connect(m_ui->DescriptionListBox, &QAbstractItemView::doubleClicked, this, edit);
    on(m_ui->SendUserNameButton, &TMain::SendUserNameButtonClick);
    on(m_ui->SendPasswordButton, &TMain::SendPasswordButtonClick);
    on(m_ui->SendUsernameAndPasswordButton, &TMain::SendUsernameAndPasswordButtonClick);

    on(m_ui->FindEntryButton, &TMain::FindEntryButtonClick);
    on(m_ui->GeneratepasswordMenu, &TMain::GeneratepasswordMenuClick);
    on(m_ui->FilePrintMenu, &TMain::FilePrintMenuClick);
    on(m_ui->PrintDatabaseButton, &TMain::FilePrintMenuClick);
    on(m_ui->FilePrinterSetupMenu, &TMain::FilePrinterSetupMenuClick);
    on(m_ui->PrintSetupButton, &TMain::FilePrinterSetupMenuClick);
    on(m_ui->OptionsMenu, &TMain::OptionsMenuClick);
    on(m_ui->HelpAboutSekrovaMenu, &TMain::HelpAboutSekrovaMenuClick);
    on(m_ui->HelpHelptopicsMenu, &TMain::HelpHelptopicsMenuClick);

    connect(&m_services.hotkeys, &GlobalHotkeys::Pressed, this, [this](int id, int) { HotkeyPressed(id); });
    on(m_ui->CloseButton, &TMain::FileExitMenuClick);
}
