#pragma once

#include <QString>

#include <optional>
#include <vector>

// Which commands of the main window are enabled, from the list's state alone.
struct CommandStateInput
{
    int rowCount = 0;
    int selection = -1;
    bool datafileLoaded = false;
    bool printerAvailable = false;
};

struct CommandState
{
    QString control; // objectName of the action or menu
    std::optional<bool> enabled; // nullopt: left as it is
};

std::vector<CommandState> ComputeCommandStates(const CommandStateInput &input);
