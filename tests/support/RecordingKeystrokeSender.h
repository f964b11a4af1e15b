#pragma once

#include "platform/KeystrokeSender.h"

#include <QMetaObject>
#include <QStringList>

// Plays a sequence at once into a log instead of the desktop: "Alt+Tab", "Ctrl+V", "Tab",
// "pause <ms>" and "clipboard <text>" (that text is put on the given clipboard, too).
// Finished follows from the event loop, as with the real sender.
class RecordingKeystrokeSender final : public KeystrokeSender
{
public:
    bool IsAvailable() const override { return m_available; }
    void SetAvailable(bool available) { m_available = available; }

    bool Send(const KeystrokeSequence &sequence) override
    {
        if (!m_available)
            return false;
        for (const KeystrokeSequence::Step &step : sequence.Steps())
            m_log.append(Play(step));
        if (!m_busy) {
            m_busy = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_busy = false;
                    Q_EMIT Finished();
                },
                Qt::QueuedConnection);
        }
        return true;
    }

    bool IsBusy() const override { return m_busy; }

    const QStringList &Log() const { return m_log; }

private:
    static QString Play(const KeystrokeSequence::Step &step)
    {
        if (const auto *pause = std::get_if<KeystrokeSequence::PauseStep>(&step))
            return QStringLiteral("pause %1").arg(pause->milliseconds);
        if (const auto *clipboard = std::get_if<KeystrokeSequence::ClipboardStep>(&step)) {
            clipboard->clipboard->SetText(clipboard->text);
            return QStringLiteral("clipboard ") + clipboard->text;
        }
        switch (std::get<Keystroke>(step)) {
        case Keystroke::AltTab: return QStringLiteral("Alt+Tab");
        case Keystroke::CtrlV: return QStringLiteral("Ctrl+V");
        case Keystroke::Tab: return QStringLiteral("Tab");
        }
        return {};
    }

    QStringList m_log;
    bool m_available = true;
    bool m_busy = false;
};
