#pragma once

#include "supervision/ExpiryExecutor.h"

class TMain;

// What the daily supervisor runs: the main window's expired-entries check.
class ExpiryThread final : public ExpiryExecutor
{
public:
    explicit ExpiryThread(TMain &window) : m_window(window) {}
    void Invoke() override;

private:
    TMain &m_window;
};
