#pragma once

#include "platform/Clipboard.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class Clock;
class RegistryManager;

// The clipboard as the main window fills it with user names and passwords: a text put there is
// taken off again once "ClipboardClearSecondsEntry" seconds have passed, unless something else
// was copied meanwhile. The window also takes it off when it locks; destroying this does too.
// 0 seconds leaves every text on the clipboard.
class ClearingClipboard final : public QObject, public Clipboard
{
    Q_OBJECT

public:
    // `clipboard`, `settings` and `clock` must outlive this.
    ClearingClipboard(Clipboard &clipboard, const RegistryManager &settings, std::shared_ptr<const Clock> clock,
                      QObject *parent = nullptr);
    ~ClearingClipboard() override;

    void SetText(const QString &text) override;
    QString GetText() const override;
    void Clear() override;

    // Takes the last text off now if the clipboard still holds it; anything else stays.
    void ClearOwnText();
    // Whole seconds until the text goes; 0 when none is waiting.
    int SecondsLeft() const { return m_secondsLeft; }
    // Counts down by the clock. The timer calls it every second; tests call it after moving
    // the clock.
    void Tick();

Q_SIGNALS:
    // SecondsLeft() changed; 0 once the wait is over.
    void CountdownChanged(int secondsLeft);

private:
    void EndCountdown();

    Clipboard &m_clipboard;
    const RegistryManager &m_settings;
    std::shared_ptr<const Clock> m_clock;
    QTimer m_timer;
    QString m_text; // what this put on the clipboard while it waits to take it off
    QDateTime m_deadline;
    int m_delaySeconds = 0;
    int m_secondsLeft = 0;
};
