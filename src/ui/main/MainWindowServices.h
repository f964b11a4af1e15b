#pragma once

#include "platform/AutostartEntry.h"
#include "supervision/ExpirySupervisor.h"

#include <QString>

#include <chrono>
#include <memory>

class Clipboard;
class Clock;
class GlobalHotkeys;
class KeystrokeSender;
class RegistryManager;
class SessionLockSignals;
class Shell;

// What the main window needs from outside: the settings and the desktop services, given by
// the program's entry (the real ones) or by a test (recording stand-ins).
struct MainWindowServices
{
    RegistryManager &settings;
    Clipboard &clipboard;
    Shell &shell;
    GlobalHotkeys &hotkeys;
    KeystrokeSender &keystrokes;
    // "Today" for the expiry check and the daily wait.
    std::shared_ptr<const Clock> clock;
    // Where a first run looks for and creates the default datafile.
    QString defaultFolder;
    // The entry that launches the program when the user logs in.
    AutostartEntry autostart = {};
    // Where the desktop tells that the session locked or the machine goes to sleep; none: it
    // never tells. Must outlive the window.
    SessionLockSignals *sessionLock = nullptr;
    // The longest the daily expiry check's timer runs before it reads `clock` again; tests
    // shorten it.
    std::chrono::milliseconds expirySlice = ExpirySupervisor::kLongestSlice;
};
