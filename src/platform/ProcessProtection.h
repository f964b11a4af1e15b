#pragma once

// Keeps the process's memory, with the master password and every entry in it, out of core
// files and away from debuggers that the same user starts. The programs call it first thing.
void ProtectProcessMemory();
