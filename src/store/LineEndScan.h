#pragma once

#include <QtGlobal>

#include <cstdint>

// Finds line ends in a text, 64 bytes at a time, with the widest vector instructions the
// processor has: every CR, and every LF that does not follow a CR.
namespace LineEndScan {

inline constexpr qsizetype kBlockSize = 64;

// What scanning carries from one block to the next, and what it found.
struct State
{
    std::uint32_t *ends;         // where the next line end's position goes
    std::uint64_t crBefore = 0;  // 1 when the byte before the next block is a CR
    bool sawZeroByte = false;
};

// Appends the position of every line end in `blocks`, whose length is a multiple of
// kBlockSize and whose first byte lies at `offset` in the text. Needs room for one end per byte.
using Scanner = void (*)(const char *blocks, qsizetype length, std::uint32_t offset, State &state);

Scanner Fastest();

}
