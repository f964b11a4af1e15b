#pragma once

#include <QList>
#include <QtGlobal>

#include <cstdint>

// Finds line ends in a text, 64 bytes at a time, with the widest vector instructions the
// processor has: every CR, and every LF that does not follow a CR.
namespace LineEndScan {

// One bit per byte of a block in a 64-bit mask.
inline constexpr qsizetype kBlockSize = 64;

using Position = std::uint32_t;

// What scanning carries from one block to the next, and what it found.
struct State
{
    Position *ends;              // where the next line end's position goes
    std::uint64_t crBefore = 0;  // 1 when the byte before the next block is a CR
};

// Appends the position of every line end in `blocks`, whose length is a multiple of
// kBlockSize and whose first byte lies at `offset` in the text. Needs room for one end per byte.
using Scanner = void (*)(const char *blocks, qsizetype length, Position offset, State &state);

Scanner Fastest();

struct NamedScanner
{
    const char *name;
    Scanner scanner;
};
// Every form this processor runs, plain C++ first, so that all of them can be tested.
QList<NamedScanner> Available();

}
