/*
 * Wraps a Clipboard so that each nonempty text it sets is cleared after a delay, read from the
 * settings at that moment, unless the clipboard holds other text by then. SetText starts a precise
 * one-second timer and records a deadline from the injected clock. Tick measures the time left
 * against that deadline, emits CountdownChanged whenever the rounded-up seconds change, and clears
 * at zero. Every path that stops waiting ends in EndCountdown, which stops the timer, forgets the
 * text and emits 0 once.
 */
#include "ui/main/ClearingClipboard.h"

#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"
#include "supervision/Clock.h"

#include <utility>

ClearingClipboard::ClearingClipboard(Clipboard &clipboard, const RegistryManager &settings,
                                     std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_settings(settings)
    , m_clock(std::move(clock))
{
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClearingClipboard::Tick);
}

ClearingClipboard::~ClearingClipboard()
{
    // The window that listens may be half destroyed by now.
    blockSignals(true);
    ClearOwnText();
}

void ClearingClipboard::SetText(const QString &text)
{
    m_clipboard.SetText(text);
    const int delay = Settings::ReadNumber(m_settings, SettingName::ClipboardClearSecondsEntry);
    // A delay of 0 or an empty text cancels any countdown left from an earlier text.
    if (delay == 0 || text.isEmpty()) {
        EndCountdown();
        return;
    }
    m_text = text;
    m_delaySeconds = delay;
    m_deadline = m_clock->Now().addSecs(delay);
    m_secondsLeft = delay;
    m_timer.start();
    Q_EMIT CountdownChanged(m_secondsLeft);
}

QString ClearingClipboard::GetText() const
{
    return m_clipboard.GetText();
}

void ClearingClipboard::Clear()
{
    m_clipboard.Clear();
    EndCountdown();
}

void ClearingClipboard::ClearOwnText()
{
    // The text comparison leaves alone anything copied elsewhere since.
    if (!m_text.isEmpty() && m_clipboard.GetText() == m_text)
        m_clipboard.Clear();
    EndCountdown();
}

void ClearingClipboard::Tick()
{
    if (m_text.isEmpty())
        return;
    const QDateTime now = m_clock->Now();
    qint64 left = now.msecsTo(m_deadline);
    // A clock set back must not keep the text there for longer than the delay.
    if (left > m_delaySeconds * qint64(1000)) {
        m_deadline = now.addSecs(m_delaySeconds);
        left = m_delaySeconds * qint64(1000);
    }
    if (left <= 0) {
        ClearOwnText();
        return;
    }
    // Rounds up: 1500 ms left shows 2 and 1 ms shows 1, so 0 appears only once the text is
    // cleared.
    const int seconds = int((left + 999) / 1000);
    if (seconds != m_secondsLeft) {
        m_secondsLeft = seconds;
        Q_EMIT CountdownChanged(m_secondsLeft);
    }
}

void ClearingClipboard::EndCountdown()
{
    m_timer.stop();
    m_text.clear();
    // Emitting only on a change keeps repeated clears from signalling 0 again.
    if (m_secondsLeft == 0)
        return;
    m_secondsLeft = 0;
    Q_EMIT CountdownChanged(0);
}
