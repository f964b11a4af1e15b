/*
 * Appends steps in call order and returns the sequence for chaining, as in PutOnClipboard(cb,
 * name).Press(Keystroke::CtrlV).Pause(50); the clipboard is kept by address.
 */
#include "platform/KeystrokeSender.h"

KeystrokeSequence &KeystrokeSequence::Press(Keystroke keystroke)
{
    m_steps.emplace_back(keystroke);
    return *this;
}

KeystrokeSequence &KeystrokeSequence::Pause(int milliseconds)
{
    m_steps.emplace_back(PauseStep{milliseconds});
    return *this;
}

KeystrokeSequence &KeystrokeSequence::PutOnClipboard(Clipboard &clipboard, const QString &text)
{
    m_steps.emplace_back(ClipboardStep{&clipboard, text});
    return *this;
}
