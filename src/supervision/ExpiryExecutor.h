#pragma once

// What the expiry supervisor has run on the user-interface thread when it wakes.
class ExpiryExecutor
{
public:
    virtual ~ExpiryExecutor() = default;
    virtual void Invoke() = 0;
};
