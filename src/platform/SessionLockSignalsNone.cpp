#include "platform/SessionLockSignals.h"

// A desktop without session announcements Sekrova knows of.
std::unique_ptr<SessionLockSignals> CreateSystemSessionLockSignals()
{
    return std::make_unique<SessionLockSignals>();
}
