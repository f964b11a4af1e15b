#pragma once

#include <QString>

#include <optional>
#include <vector>

class TMain;

// Which commands of the main window are enabled, from the list's state alone.
struct CommandStateInput
{
    int rowCount = 0;
    int selection = -1;
    bool datafileLoaded = false;
    bool printerAvailable = false;
};

// When the controls of a command are enabled (n rows, s the selection).
enum class EnableRule {
    Unchanged, // never touched
    DatafileLoaded,
    HasEntries, // n > 0
    Sortable, // n >= 2
    UpMovable, // n >= 2 and s > 0
    DownMovable, // n >= 2 and s < n - 1
    PrinterAvailable,
    Printable, // off with no entries, on with entries and a printer, else left as it is
};

// A command of the main window: the actions and menus that run it (objectNames), when they
// are enabled, and what they run.
struct MainCommand
{
    std::vector<const char *> controls;
    EnableRule rule;
    void (*run)(TMain &window); // null for a submenu, which only opens
};

// Every command of the main window, each with all its controls: wiring and states read it.
const std::vector<MainCommand> &MainCommands();

struct CommandState
{
    QString control; // objectName of the action or menu
    std::optional<bool> enabled; // nullopt: left as it is
};

std::vector<CommandState> ComputeCommandStates(const CommandStateInput &input);
