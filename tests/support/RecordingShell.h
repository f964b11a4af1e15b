#pragma once

#include "platform/Shell.h"

#include <QList>
#include <QUrl>

// Keeps every address it was asked to open, in order, and opens nothing.
class RecordingShell final : public Shell
{
public:
    void Open(const QUrl &address) override { m_opened.append(address); }

    const QList<QUrl> &Opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};
