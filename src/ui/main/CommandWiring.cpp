// Every command of the main window: its buttons and menu items, when they are enabled and
// which handler they run.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/GlobalHotkeys.h"
#include "ui/main/CommandStates.h"

#include <QAction>
#include <QListView>

const std::vector<MainCommand> &MainCommands()
{
    using Rule = EnableRule;
    // This function-local static is built on the first call and returned by reference, so
    // ComputeCommandStates and ConnectCommands walk the same list. Controls grouped in one entry
    // share its rule and its handler: AddEntryButton, EditAddEntryMenu and RightAddMenu are all
    // enabled once a datafile is loaded, and all call AddEntryButtonClick. Print and printer setup
    // appear twice, with the toolbar buttons following printer rules and the menu items Unchanged,
    // but both run the same handler. The sort submenus carry only the Sortable rule and no
    // handler.
    static const std::vector<MainCommand> commands = {
        {{"NewDatabaseButton", "FileNewDatabaseMenu"}, Rule::Unchanged,
         [](TMain &window) { window.FileNewDatabaseMenuClick(); }},
        {{"OpenDatabaseButton", "FileOpenDatabaseMenu"}, Rule::Unchanged,
         [](TMain &window) { window.FileOpenDatabaseMenuClick(); }},
        // The File menu is never disabled: only the toolbar's print buttons follow the printer.
        {{"PrintDatabaseButton"}, Rule::Printable, [](TMain &window) { window.FilePrintMenuClick(); }},
        {{"FilePrintMenu"}, Rule::Unchanged, [](TMain &window) { window.FilePrintMenuClick(); }},
        {{"PrintSetupButton"}, Rule::PrinterAvailable, [](TMain &window) { window.FilePrinterSetupMenuClick(); }},
        {{"FilePrinterSetupMenu"}, Rule::Unchanged, [](TMain &window) { window.FilePrinterSetupMenuClick(); }},
        {{"CloseButton", "FileExitMenu"}, Rule::Unchanged, [](TMain &window) { window.FileExitMenuClick(); }},

        {{"AddEntryButton", "EditAddEntryMenu", "RightAddMenu"}, Rule::DatafileLoaded,
         [](TMain &window) { window.AddEntryButtonClick(); }},
        {{"RemoveEntryButton", "EditRemoveEntryMenu", "RightRemoveMenu"}, Rule::HasEntries,
         [](TMain &window) { window.RemoveSelectedEntry(); }},
        {{"EditEntryButton", "EditEditEntryMenu", "RightEditMenu"}, Rule::HasEntries,
         [](TMain &window) { window.EditSelectedEntry(); }},
        {{"CopyEntryButton", "RightCopyMenu"}, Rule::HasEntries, [](TMain &window) { window.CopyEntryButtonClick(); }},
        {{"FindEntryButton"}, Rule::HasEntries, [](TMain &window) { window.FindEntryButtonClick(); }},
        {{"CopyUserNameButton", "EditCopyEntryMenu"}, Rule::HasEntries,
         [](TMain &window) { window.CopyUserNameButtonClick(); }},
        {{"CopyPasswordButton"}, Rule::HasEntries, [](TMain &window) { window.CopyPasswordButtonClick(); }},
        {{"MoveEntryUpButton"}, Rule::UpMovable, [](TMain &window) { window.MoveEntryUpButtonClick(); }},
        {{"MoveEntryDownButton"}, Rule::DownMovable, [](TMain &window) { window.MoveEntryDownButtonClick(); }},
        {{"EditSortMenu", "RightSortMenu"}, Rule::Sortable, nullptr},
        {{"SortAscendingMenu", "RightSortAscendingMenu"}, Rule::Unchanged,
         [](TMain &window) { window.SortEntries(true); }},
        {{"SortDecendingMenu", "RightSortDescendingMenu"}, Rule::Unchanged,
         [](TMain &window) { window.SortEntries(false); }},
        {{"SendUserNameButton"}, Rule::HasEntries, [](TMain &window) { window.SendUserNameButtonClick(); }},
        {{"SendPasswordButton"}, Rule::HasEntries, [](TMain &window) { window.SendPasswordButtonClick(); }},
        {{"SendUsernameAndPasswordButton"}, Rule::HasEntries,
         [](TMain &window) { window.SendUsernameAndPasswordButtonClick(); }},
        {{"GeneratepasswordMenu"}, Rule::Unchanged, [](TMain &window) { window.GeneratepasswordMenuClick(); }},

        {{"ChangeStorageFileMenu"}, Rule::DatafileLoaded, [](TMain &window) { window.ChangeStorageFileMenuClick(); }},
        {{"ChangePasswordMenu"}, Rule::DatafileLoaded, [](TMain &window) { window.ChangePasswordMenuClick(); }},
        {{"OptionsMenu"}, Rule::Unchanged, [](TMain &window) { window.OptionsMenuClick(); }},
        {{"HelpAboutSekrovaMenu"}, Rule::Unchanged, [](TMain &window) { window.HelpAboutSekrovaMenuClick(); }},
        {{"HelpHelptopicsMenu"}, Rule::Unchanged, [](TMain &window) { window.HelpHelptopicsMenuClick(); }},
    };
    return commands;
}

void TMain::ConnectCommands()
{
    for (const MainCommand &command : MainCommands()) {
        // Submenus, whose run is null, are only enabled and disabled and are never connected.
        if (!command.run)
            continue;
        for (const char *control : command.controls) {
            // findChild searches all descendants of the window by objectName. The run pointer is
            // captured by value, so each control gets its own connection to the same handler.
            connect(findChild<QAction *>(QLatin1String(control)), &QAction::triggered, this,
                    [this, run = command.run] { run(*this); });
        }
    }
    // A double click on the list edits the selected entry, like the edit command, but it has no
    // enable rule of its own.
    connect(m_ui->DescriptionListBox, &QAbstractItemView::doubleClicked, this, [this] { EditSelectedEntry(); });
    // Only the hotkey's id is passed on. The second argument of Pressed is dropped.
    connect(&m_services.hotkeys, &GlobalHotkeys::Pressed, this, [this](int id, int) { HotkeyPressed(id); });
}
