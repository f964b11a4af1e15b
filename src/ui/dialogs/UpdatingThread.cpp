/*
 * Each tick removes the link highlighting from the editor's info box, but only when links were
 * flagged as found.
 */
#include "ui/dialogs/UpdatingThread.h"

#include "ui/common/LinkedInfoTextBox.h"
#include "ui/dialogs/AddUserPasswordDialog.h"

void UpdatingThread::Invoke()
{
    LinkedInfoTextBox *box = m_editor.InfoRichEdit();
    if (box->IsLinksFound()) {
        box->ResetLinkFormatting();
        box->ClearLinksFound();
    }
}
