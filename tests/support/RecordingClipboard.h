#pragma once

#include "platform/Clipboard.h"

#include <QStringList>

// Keeps every text put on it, in order, and never touches the user's clipboard.
class RecordingClipboard final : public Clipboard
{
public:
    void SetText(const QString &text) override
    {
        m_history.append(text);
        m_text = text;
    }
    QString GetText() const override { return m_text; }
    void Clear() override { m_text.clear(); }

    // Every text put on it, also those cleared since.
    const QStringList &History() const { return m_history; }

private:
    QStringList m_history;
    QString m_text;
};
