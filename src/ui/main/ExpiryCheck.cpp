// Reporting entries whose expiry date has come, once each.
#include "ui/main/TMain.h"

#include "store/ExpiryDay.h"
#include "store/PasswordDataHolder.h"
#include "supervision/Clock.h"
#include "supervision/ExpirySelection.h"
#include "supervision/ExpirySupervisor.h"
#include "ui/dialogs/TDisplayFindsDlg.h"

#include <QApplication>
#include <QTimer>

void TMain::CheckExpiredEntries()
{
    if (IsMinimized() || !Entries() || Entries()->GetCount() == 0)
        return;
    // Not over another dialog (a browser already open would be left with stale positions by a
    // second one): once it has closed.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(1000, this, &TMain::CheckExpiredEntries);
        return;
    }
    const qint32 today = ExpiryDayFromDate(m_services.clock->Now().date());
    const QList<int> expired = MarkExpiredEntries(*EditableEntries(), today);
    if (expired.isEmpty())
        return;
    PasswordDataHolder results;
    for (const int index : expired)
        results.Add(*MakeEntryCopy(index)); // the indexes are the list's own
    TDisplayFindsDlg browser(QStringLiteral("The following entries have expired."), results, *this, this);
    browser.exec();
    SaveEntries();
}

void TMain::StartExpirySupervisor()
{
    m_expirySupervisor = std::make_unique<ExpirySupervisor>(
        m_services.clock, [this] { CheckExpiredEntries(); }, m_services.expirySlice);
    m_expirySupervisor->Start();
}
