/*
 * Send turns each step of a sequence into queued actions: a keystroke becomes its key-down and
 * key-up events, while pauses and clipboard steps are queued as they are. A single-shot timer
 * drives PlayNext, which applies clipboard steps at once, waits out pauses, and sends one key
 * event per tick with kKeyEventGap after it. When the queue is empty on a tick, it emits Finished.
 * m_held records the keys that are down, so the destructor can release them.
 */
#include "platform/PacedKeystrokeSender.h"

#include <algorithm>
#include <utility>

namespace {

// Lets std::visit take one lambda per alternative; the generic lambda in Send takes every step
// that is not a Keystroke.
template<class... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

}

PacedKeystrokeSender::PacedKeystrokeSender(std::unique_ptr<KeyEventSink> sink, QObject *parent)
    : KeystrokeSender(parent)
    , m_sink(std::move(sink))
{
    // One tick plays one action, and PlayNext restarts the timer with the delay that action needs.
    m_timer.setSingleShot(true);
    // A coarse timer may fire early; the gaps are lower bounds.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PacedKeystrokeSender::PlayNext);
}

PacedKeystrokeSender::~PacedKeystrokeSender()
{
    m_timer.stop();
    // Each key-up erases that key from m_held, so the loop ends; the key pressed last goes up
    // first.
    while (!m_held.empty())
        SendKey({m_held.back(), false});
}

bool PacedKeystrokeSender::IsAvailable() const
{
    return m_sink->IsAvailable();
}

bool PacedKeystrokeSender::IsBusy() const
{
    // Busy until the gap after the last key event has run out, since Finished comes only on the
    // tick after it.
    return !m_pending.empty() || m_timer.isActive();
}

bool PacedKeystrokeSender::Send(const KeystrokeSequence &sequence)
{
    if (!IsAvailable())
        return false;
    // Read before queueing: a running timer will reach the new actions, and starting it again
    // would cut short the current gap or pause.
    const bool wasIdle = !IsBusy();
    for (const KeystrokeSequence::Step &step : sequence.Steps()) {
        std::visit(Overloaded{
                       [this](Keystroke keystroke) { Enqueue(keystroke); },
                       [this](const auto &other) { m_pending.emplace_back(other); },
                   },
                   step);
    }
    if (wasIdle)
        m_timer.start(0);
    return true;
}

void PacedKeystrokeSender::Enqueue(Keystroke keystroke)
{
    using Key = KeyEventSink::Key;
    // Modifier down, key down, key up, modifier up; CtrlV is thus four events over at least 4 × 15
    // ms.
    const auto chord = [this](Key modifier, Key key) {
        m_pending.insert(m_pending.end(), {KeyEvent{modifier, true}, KeyEvent{key, true},
                                           KeyEvent{key, false}, KeyEvent{modifier, false}});
    };
    switch (keystroke) {
    case Keystroke::AltTab:
        chord(Key::Alt, Key::Tab);
        break;
    case Keystroke::CtrlV:
        chord(Key::Control, Key::V);
        break;
    case Keystroke::Tab:
        m_pending.insert(m_pending.end(), {KeyEvent{Key::Tab, true}, KeyEvent{Key::Tab, false}});
        break;
    }
}

void PacedKeystrokeSender::PlayNext()
{
    while (!m_pending.empty()) {
        const Action action = std::move(m_pending.front());
        m_pending.pop_front();
        if (const auto *clipboard = std::get_if<KeystrokeSequence::ClipboardStep>(&action)) {
            clipboard->clipboard->SetText(clipboard->text);
            // A clipboard step takes no time, so the next action plays on this same tick.
            continue;
        }
        if (const auto *pause = std::get_if<KeystrokeSequence::PauseStep>(&action)) {
            m_timer.start(pause->milliseconds);
            return;
        }
        // After the two checks, only a KeyEvent can be left.
        SendKey(std::get<KeyEvent>(action));
        m_timer.start(kKeyEventGap);
        return;
    }
    // Emitted once per drained queue, after the last gap or pause.
    Q_EMIT Finished();
}

void PacedKeystrokeSender::SendKey(const KeyEvent &event)
{
    m_sink->SendKey(event.key, event.down);
    if (event.down)
        m_held.push_back(event.key);
    else
        m_held.erase(std::remove(m_held.begin(), m_held.end(), event.key), m_held.end());
}

std::unique_ptr<KeystrokeSender> CreateSystemKeystrokeSender()
{
    // Wraps the platform's key event sink in the paced player.
    return std::make_unique<PacedKeystrokeSender>(CreateSystemKeyEventSink());
}
