#pragma once

#include <QString>

class Clipboard;
class RegistryManager;
class Shell;

// What the main window needs from outside: the settings and the desktop services, given by
// the program's entry (the real ones) or by a test (recording stand-ins).
struct MainWindowServices
{
    RegistryManager &settings;
    Clipboard &clipboard;
    Shell &shell;
    // Where a first run looks for and creates the default datafile.
    QString defaultFolder;
};
