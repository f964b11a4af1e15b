#pragma once

#include "store/StoreNotifier.h"

// What the window would show in a message box, the command line prints on standard error.
class StderrNotifier : public StoreNotifier
{
public:
    void Notify(const QString &caption, const QString &text, Kind kind) override;
};
