// Typing the user name and password into the application used before.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/KeystrokeSender.h"
#include "platform/MessageBoxes.h"
#include "ui/main/ClearingClipboard.h"

bool TMain::SendSequence(const KeystrokeSequence &sequence)
{
    // Returns true only when the sender accepted the sequence. A desktop without support gets the
    // warning below.
    if (m_services.keystrokes.Send(sequence))
        return true;
    MessageBoxes::Show(QStringLiteral("Not available!"),
                       QStringLiteral("This desktop does not let programs type into other applications.\r\n"
                                      "Copy the text to the clipboard and paste it instead."),
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
    return false;
}

bool TMain::SendText(const QString &text, bool switchApplication)
{
    KeystrokeSequence sequence;
    // The text goes through the clearing clipboard. Alt+Tab, when asked for, switches to the
    // previously used application, and Ctrl+V then pastes there.
    sequence.PutOnClipboard(*m_clipboard, text);
    if (switchApplication)
        sequence.Press(Keystroke::AltTab);
    sequence.Press(Keystroke::CtrlV);
    return SendSequence(sequence);
}

void TMain::SendUserNameButtonClick()
{
    SendText(m_ui->UserNameNonEdit->text(), true);
}

void TMain::SendPasswordButtonClick()
{
    SendText(m_ui->PasswordNonEdit->text(), true);
}

void TMain::SendUsernameAndPasswordButtonClick()
{
    // The pauses are played by the sender's timer, so the window stays responsive.
    KeystrokeSequence sequence;
    // Pastes the user name, presses Tab after 250 ms, and after another 250 ms pastes the
    // password. Both texts are read from the visible fields at the moment of the click.
    sequence.PutOnClipboard(*m_clipboard, m_ui->UserNameNonEdit->text())
        .Press(Keystroke::AltTab)
        .Press(Keystroke::CtrlV)
        .Pause(250)
        .Press(Keystroke::Tab)
        .Pause(250)
        .PutOnClipboard(*m_clipboard, m_ui->PasswordNonEdit->text())
        .Press(Keystroke::CtrlV);
    SendSequence(sequence);
}
