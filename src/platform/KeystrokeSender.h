#pragma once

#include "platform/Clipboard.h"

#include <QObject>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

// The key combinations other applications are sent.
enum class Keystroke
{
    AltTab, // back to the application used before, where the window manager offers it
    CtrlV,  // paste
    Tab,    // next field
};

// Steps to play in order: keystrokes, pauses, and texts put on the clipboard on the way.
class KeystrokeSequence
{
public:
    struct PauseStep
    {
        int milliseconds;
    };
    struct ClipboardStep
    {
        Clipboard *clipboard;
        QString text;
    };
    using Step = std::variant<Keystroke, PauseStep, ClipboardStep>;

    KeystrokeSequence &Press(Keystroke keystroke);
    KeystrokeSequence &Pause(int milliseconds);
    // The clipboard must outlive the playing of the sequence.
    KeystrokeSequence &PutOnClipboard(Clipboard &clipboard, const QString &text);

    const std::vector<Step> &Steps() const { return m_steps; }

private:
    std::vector<Step> m_steps;
};

// Plays keystroke sequences into whatever window has the keyboard focus, without blocking the
// event loop: Send returns at once and Finished follows from the event loop.
class KeystrokeSender : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False where the desktop lets no program synthesise keystrokes (offscreen, Wayland).
    virtual bool IsAvailable() const = 0;
    // Queues the sequence behind any still playing. Answers false, doing nothing (not even the
    // clipboard steps), when not available.
    virtual bool Send(const KeystrokeSequence &sequence) = 0;
    virtual bool IsBusy() const = 0;

Q_SIGNALS:
    // Everything queued has been played.
    void Finished();
};

// The desktop's keystroke synthesis (XTest on X11). The QGuiApplication must exist.
std::unique_ptr<KeystrokeSender> CreateSystemKeystrokeSender();
