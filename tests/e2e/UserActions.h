#pragma once

#include "X11Desktop.h"

#include <QString>
#include <QStringList>

// What a user does with Sekrova's windows, built on X11Desktop. Each step waits, bounded, for
// the window it needs and answers false (or 0) when it does not come.
namespace UserActions {

inline const QString kMainWindowTitle = QStringLiteral("Sekrova - The Safe Storage Of Your Passwords.");
inline const QString kPasswordPromptTitle = QStringLiteral("Specify password");

constexpr int kWindowTimeoutMs = 15000;

X11Desktop::WindowId WaitForWindow(const X11Desktop &desktop, qint64 pid, const QString &title);
// Gives the window the keyboard and waits until it has it.
bool Focus(X11Desktop &desktop, X11Desktop::WindowId window);
// Fills the password prompt's fields in order (Tab between them) and confirms with Return.
bool AnswerPasswordPrompt(X11Desktop &desktop, qint64 pid, const QStringList &fields);
// Right-clicks the tray icon and picks the menu item at that position (0 the first).
bool PickFromTrayMenu(X11Desktop &desktop, qint64 pid, int item);

}
