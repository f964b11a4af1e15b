#include "supervision/ExpirySupervisor.h"

#include "supervision/ExpiryWait.h"

#include <utility>

ExpirySupervisor::WaitSource ExpirySupervisor::WaitUntilNextMorning(std::shared_ptr<const Clock> clock)
{
    return [clock = std::move(clock)] { return WaitUntilNextMorningCheck(clock->Now()); };
}

ExpirySupervisor::ExpirySupervisor(bool createSuspended, std::unique_ptr<ExpiryExecutor> executor,
                                   WaitSource nextWait)
    : m_loop(std::move(nextWait),
             [executor = std::shared_ptr<ExpiryExecutor>(std::move(executor))] { executor->Invoke(); })
{
    if (!createSuspended)
        Start();
}
