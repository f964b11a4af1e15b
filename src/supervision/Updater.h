#pragma once

// What the editor's ticker has run on the user-interface thread at every tick.
class Updater
{
public:
    virtual ~Updater() = default;
    virtual void Invoke() = 0;
};
