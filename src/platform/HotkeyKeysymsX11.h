#pragma once

#include <cstdint>

namespace HotkeyKeys {

// The X keysym of a hotkey key (see HotkeyKeys.h), or 0 (no symbol) when `key` names none.
std::uint32_t X11Keysym(int key);

}
