#pragma once

// The ids the main window registers its two global hotkeys under (GlobalHotkeys::Register),
// at start-up and again when the options change them.
inline constexpr int kRestoreHotkeyId = 1;
inline constexpr int kMinimizeHotkeyId = 2;
