// Which handler each button, menu item and list event runs.
#include "ui/main/SekrovaImpl.h"

#include "ui_TMain.h"

#include <QAction>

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
    on(m_ui->CloseButton, &TMain::FileExitMenuClick);
}
