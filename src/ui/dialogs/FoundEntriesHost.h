#pragma once

#include "store/PasswordData.h"

#include <optional>

class PasswordDataHolder;

// What the find command and the found-entries browser need from the main window: its list
// to search and copy from, and its own select, edit and remove commands, so that every
// change of an entry goes through the main window and is saved there.
class FoundEntriesHost
{
public:
    virtual ~FoundEntriesHost() = default;

    // The loaded entries; null while no datafile is loaded.
    virtual const PasswordDataHolder *Entries() const = 0;
    // A separately owned copy of entry `index` whose source position is `index`;
    // none when there is no such entry.
    virtual std::optional<PasswordData> MakeEntryCopy(int index) const = 0;
    // Selects entry `index` in the main list and shows it there.
    virtual void SelectEntry(int index) = 0;
    // Edits the selected entry; true when the user confirmed and the entry was replaced.
    virtual bool EditSelectedEntry() = 0;
    // Asks, then removes the selected entry; true when it was removed.
    virtual bool RemoveSelectedEntry() = 0;

protected:
    FoundEntriesHost() = default;
    FoundEntriesHost(const FoundEntriesHost &) = default;
    FoundEntriesHost &operator=(const FoundEntriesHost &) = default;
};
