#pragma once

#include <QString>

// Text from a datafile as a terminal shows it without obeying it: a description holding an
// escape sequence must not clear the screen or retitle the window. Control characters other
// than TAB (C0, DEL and C1) become visible escapes such as "\x1b"; everything else stays.
namespace TerminalText {

QString Escaped(const QString &text);

}
