#include "platform/ProcessProtection.h"

// The systems without the Linux calls keep their own defaults.
void ProtectProcessMemory()
{
}
