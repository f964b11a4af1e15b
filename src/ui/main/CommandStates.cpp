#include "ui/main/CommandStates.h"

#include <initializer_list>

namespace {

void Set(std::vector<CommandState> &states, std::initializer_list<const char *> controls, std::optional<bool> enabled)
{
    for (const char *control : controls)
        states.push_back({QLatin1String(control), enabled});
}

}

std::vector<CommandState> ComputeCommandStates(const CommandStateInput &input)
{
    const int n = input.rowCount;
    const int s = input.selection;
    std::vector<CommandState> states;
    Set(states, {"PrintSetupButton"}, input.printerAvailable);
    Set(states, {"AddEntryButton", "EditAddEntryMenu", "RightAddMenu", "ChangeStorageFileMenu", "ChangePasswordMenu"},
        input.datafileLoaded);
    // With entries but no printer the print button keeps whatever state it had.
    Set(states, {"PrintDatabaseButton"}, n == 0 ? std::optional(false) : input.printerAvailable ? std::optional(true)
                                                                                                 : std::nullopt);
    Set(states,
        {"RemoveEntryButton", "EditEntryButton", "CopyEntryButton", "FindEntryButton", "CopyUserNameButton",
         "CopyPasswordButton", "SendUserNameButton", "SendPasswordButton", "SendUsernameAndPasswordButton",
         "EditRemoveEntryMenu", "EditEditEntryMenu", "EditCopyEntryMenu", "RightEditMenu", "RightCopyMenu",
         "RightRemoveMenu"},
        n > 0);
    Set(states, {"EditSortMenu", "RightSortMenu"}, n >= 2);
    Set(states, {"MoveEntryUpButton"}, n >= 2 && s > 0);
    Set(states, {"MoveEntryDownButton"}, n >= 2 && s < n - 1);
    return states;
}
