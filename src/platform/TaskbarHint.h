#pragma once

class QWidget;

// Asks the window manager to leave a top-level window out of the taskbar: the program is
// reached through its notification-area icon instead. Does nothing where the desktop
// offers no such hint.
void HideFromTaskbar(QWidget &window);
