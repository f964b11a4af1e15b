#pragma once

#include "platform/KeyEventSink.h"
#include "platform/KeystrokeSender.h"

#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <variant>
#include <vector>

// Plays sequences as single key events with a short gap between them: window managers miss
// synthetic events that come faster. The gaps and pauses run on a timer, so the event loop
// (and with it the clipboard this process serves) keeps going while a sequence plays.
class PacedKeystrokeSender final : public KeystrokeSender
{
public:
    static constexpr std::chrono::milliseconds kKeyEventGap{15};

    explicit PacedKeystrokeSender(std::unique_ptr<KeyEventSink> sink, QObject *parent = nullptr);
    // Releases any key still held down, so that no modifier stays stuck.
    ~PacedKeystrokeSender() override;

    bool IsAvailable() const override;
    bool Send(const KeystrokeSequence &sequence) override;
    bool IsBusy() const override;

private:
    struct KeyEvent
    {
        KeyEventSink::Key key;
        bool down;
    };
    using Action = std::variant<KeyEvent, KeystrokeSequence::PauseStep, KeystrokeSequence::ClipboardStep>;

    void Enqueue(Keystroke keystroke);
    void PlayNext();
    void SendKey(const KeyEvent &event);

    std::unique_ptr<KeyEventSink> m_sink;
    std::deque<Action> m_pending;
    std::vector<KeyEventSink::Key> m_held;
    QTimer m_timer;
};
