/*
 * Turns the row count, selection, loaded flag and printer availability into an enabled state for
 * each control of the commands in MainCommands, skipping Unchanged commands.
 */
#include "ui/main/CommandStates.h"

namespace {

std::optional<bool> IsEnabled(EnableRule rule, const CommandStateInput &input)
{
    const int n = input.rowCount;
    const int s = input.selection;
    switch (rule) {
    case EnableRule::Unchanged: return std::nullopt;
    case EnableRule::DatafileLoaded: return input.datafileLoaded;
    case EnableRule::HasEntries: return n > 0;
    case EnableRule::Sortable: return n >= 2;
    case EnableRule::UpMovable: return n >= 2 && s > 0;
    // With n=3, Down is on for s=0 or 1 and off for s=2, the last row.
    case EnableRule::DownMovable: return n >= 2 && s < n - 1;
    case EnableRule::PrinterAvailable: return input.printerAvailable;
    case EnableRule::Printable:
        if (n == 0)
            return false;
        // With entries but no printer the result is nullopt, so the controls keep whatever state
        // they had.
        return input.printerAvailable ? std::optional(true) : std::nullopt;
    }
    return std::nullopt;
}

}

std::vector<CommandState> ComputeCommandStates(const CommandStateInput &input)
{
    std::vector<CommandState> states;
    for (const MainCommand &command : MainCommands()) {
        if (command.rule == EnableRule::Unchanged)
            continue;
        const std::optional<bool> enabled = IsEnabled(command.rule, input);
        for (const char *control : command.controls)
            states.push_back({QLatin1String(control), enabled});
    }
    return states;
}
