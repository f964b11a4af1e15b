#pragma once

#include <QString>

// The store shows no windows: what it has to tell the user goes through this, and the
// caller decides how to show it (a message box in the window, standard error in the CLI).
class StoreNotifier
{
public:
    enum class Kind { Information, Warning };

    virtual ~StoreNotifier() = default;
    virtual void Notify(const QString &caption, const QString &text, Kind kind) = 0;
};
