#pragma once

#include "store/StoreNotifier.h"

class QWidget;

// Shows what the store has to tell as the application's message boxes.
class MainWindowNotifier : public StoreNotifier
{
public:
    explicit MainWindowNotifier(QWidget *parent) : m_parent(parent) {}
    void Notify(const QString &caption, const QString &text, Kind kind) override;

private:
    QWidget *m_parent;
};
