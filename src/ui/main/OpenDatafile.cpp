// The open datafile: its entries, and what happens when another program changes it.
#include "ui/main/TMain.h"

#include "platform/MessageBoxes.h"
#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"
#include "ui/main/EntryListModel.h"
#include "ui/main/MainWindowNotifier.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The entry that was selected, found by its description; else the same place in the list.
int IndexAfterReload(const PasswordDataHolder &entries, const QString &description, int index)
{
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (!description.isEmpty() && entries.Get(i)->Description() == description)
            return i;
    }
    return qBound(0, index, entries.GetCount() - 1);
}

}

const PasswordDataHolder *TMain::Entries() const
{
    return m_session ? &m_session->Entries() : nullptr;
}

PasswordDataHolder *TMain::EditableEntries()
{
    return m_session ? &m_session->Entries() : nullptr;
}

void TMain::UseSession(std::unique_ptr<DatafileSession> session)
{
    // The list must not outlive the entries it shows: a message of the open repaints it.
    m_listModel->SetHolder(&session->Entries());
    m_session = std::move(session);
    m_datafilePath = m_session->Path();
    SetDatafileLoaded(true);
    WatchDatafile();
}

void TMain::WatchDatafile()
{
    if (const QStringList watched = m_datafileWatcher->files(); !watched.isEmpty())
        m_datafileWatcher->removePaths(watched);
    m_datafileWatcher->addPath(m_session->Path());
}

void TMain::ReloadChangedDatafile(bool changeRefused)
{
    const PasswordData *selected = m_session->Entries().Get(SelectionIndex());
    const QString selectedDescription = selected ? selected->Description() : QString();
    const int selectedIndex = SelectionIndex();
    MainWindowNotifier notifier(this);
    QString error;
    const auto status = m_session->Reload(&notifier, &error);
    const QString file = QStringLiteral("The datafile") + kCrLf + QLatin1Char('"') + m_datafilePath + QLatin1Char('"')
                         + kCrLf + QStringLiteral("was changed outside Sekrova");
    if (status == DatafileSession::OpenResult::Status::Opened) {
        const PasswordDataHolder &entries = m_session->Entries();
        FillEntryList(IndexAfterReload(entries, selectedDescription, selectedIndex), entries);
        if (changeRefused)
            MessageBoxes::Show(QStringLiteral("Datafile changed!"),
                               file + QStringLiteral(" and has been loaded again.") + kCrLf
                                   + QStringLiteral("Please make your last change again."),
                               MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
        return;
    }
    // The list stays as it was, unsaved; every save checks the file again first.
    MessageBoxes::Show(QStringLiteral("Datafile changed!"),
                       file + QStringLiteral(" and could not be loaded again.") + kCrLf + error
                           + (error.isEmpty() ? QString() : kCrLf)
                           + QStringLiteral("Nothing will be written to it; please open it again."),
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
}

void TMain::DatafileChangedOnDisk()
{
    if (!m_session)
        return;
    // A save renames a new file into place, which ends the watch on the old one.
    if (!m_datafileWatcher->files().contains(m_session->Path()))
        m_datafileWatcher->addPath(m_session->Path());
    // Not while a command runs (a dialog's loop): it may hold places in the list. Once it
    // is over; meanwhile a save finds the change itself.
    if (CommandRuns()) {
        QTimer::singleShot(1000, this, &TMain::DatafileChangedOnDisk);
        return;
    }
    if (!m_session->ChangedOnDisk())
        return;
    ReloadChangedDatafile(false);
}
