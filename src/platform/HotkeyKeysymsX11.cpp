#include "platform/HotkeyKeysymsX11.h"

#include "platform/HotkeyKeys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace HotkeyKeys {

std::uint32_t X11Keysym(int key)
{
    if (!IsKey(key))
        return NoSymbol;
    if (key <= 'Z')
        return XK_a + (key - 'A');
    if (key <= 'i')
        return XK_KP_1 + (key - 'a');
    if (key >= 'p')
        return XK_F1 + (key - 'p');
    // 'j'-'o' follow the keysyms' own order: multiply, add, separator, subtract, decimal, divide.
    return XK_KP_Multiply + (key - 'j');
}

}
