// The "Recent" menu, mirroring the list of recently used datafiles.
#include "ui/main/TMain.h"

#include "ui_TMain.h"

#include "platform/MessageBoxes.h"

#include <QFileInfo>

void TMain::UpdateRecentFiles(const QString &path, bool dropNewest)
{
    m_recentFiles.Update(path, dropNewest, m_settings);
    m_ui->RecentMenu->clear();
    const QStringList &paths = m_recentFiles.Paths();
    for (int position = 0; position < paths.size(); ++position) {
        // The caption is the path as it is: a "&" in it is no shortcut marker.
        QAction *item = m_ui->RecentMenu->addAction(QString(paths[position]).replace(u'&', QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, position] { RecentMenuClick(position); });
    }
}

void TMain::RecentMenuClick(int position)
{
    const QString path = m_recentFiles.Paths().value(position);
    if (QFileInfo(path).isFile()) {
        OpenDataFile(path);
        return;
    }
    const QString crLf = QStringLiteral("\r\n");
    MessageBoxes::Show(QStringLiteral("File is missing."),
                       QStringLiteral("The specified file does not exist.") + crLf + QLatin1Char('"') + path
                           + QLatin1Char('"') + crLf + QStringLiteral("Please specify another file.") + crLf + crLf,
                       MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok, this);
}
