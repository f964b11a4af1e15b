/*
 * Marks key work as running while RunWhileBusy runs `work`. The guard's destructor calls
 * KeyWorkEnded on every exit, including a throw.
 */
#pragma once

#include "ui/main/BusyWork.h"
#include "ui/main/TMain.h"

#include <utility>

template <typename Work>
auto TMain::RunKeyWork(Work work) -> decltype(work())
{
    m_keyWorkRuns = true;
    struct Ended
    {
        TMain &window;
        ~Ended() { window.KeyWorkEnded(); }
    } ended{*this};
    return RunWhileBusy(std::move(work));
}
