#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

// Keeps every text put on it, in order, and never touches the user's clipboard.
class RecordingClipboard final : public Clipboard
{
public:
    void SetText(const QString &text) override { m_history.append(text); }
    QString GetText() const override { return m_history.isEmpty() ? QString() : m_history.last(); }

    const QStringList &History() const { return m_history; }

private:
    QStringList m_history;
};
