#include "platform/ProcessProtection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void ProtectProcessMemory()
{
    // Not dumpable: no core file even where the core pattern pipes to a handler, and no
    // ptrace attach by the same user.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}
