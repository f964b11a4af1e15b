#pragma once

#include <QString>

// The desktop clipboard, plain text only. Windows take it by reference so that tests can
// hand them a RecordingClipboard instead of the user's real clipboard.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void SetText(const QString &text) = 0;
    virtual QString GetText() const = 0;
    // Empties the clipboard, whoever filled it.
    virtual void Clear() = 0;
};

// The system clipboard of the running QGuiApplication. On X11 the text is served by this
// process, so the application object that owns this must live until the paste is done.
class SystemClipboard final : public Clipboard
{
public:
    void SetText(const QString &text) override;
    QString GetText() const override;
    void Clear() override;
};
