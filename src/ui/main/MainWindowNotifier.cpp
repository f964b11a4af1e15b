/*
 * Turns a store notice into a message box with a single OK button. Information notices get the
 * information icon; every other kind gets the warning icon.
 */
#include "ui/main/MainWindowNotifier.h"

#include "platform/MessageBoxes.h"

void MainWindowNotifier::Notify(const QString &caption, const QString &text, Kind kind)
{
    MessageBoxes::Show(caption, text,
                       kind == Kind::Information ? MessageBoxes::Icon::Information : MessageBoxes::Icon::Warning,
                       MessageBoxes::Buttons::Ok, m_parent);
}
