/*
 * Writes and removes the XDG autostart desktop entry: the folder and program fixed at construction
 * give the file path, EntryText builds the file with the program quoted by DesktopExecArgument,
 * and Create writes it through QSaveFile. An empty folder makes FilePath empty, Exists false and
 * Create fail, while Remove then reports success.
 */
#include "platform/AutostartEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr QLatin1StringView kFileName{"Sekrova.desktop"};

// Empty when Qt finds no writable config location, which every member below treats as no autostart
// folder.
QString UserAutostartFolder()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QLatin1String("/autostart");
}

QByteArray EntryText(const QString &program)
{
    const QString text = QLatin1String("[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Sekrova\n"
                                       "Comment=Link to Sekrova\n"
                                       "Exec=")
                         + DesktopExecArgument(program)
                         + QLatin1String("\n"
                                         "Terminal=false\n");
    return text.toUtf8();
}

}

QString DesktopExecArgument(const QString &program)
{
    QString quoted;
    quoted.reserve(program.size() + 8);
    for (const QChar c : program) {
        switch (c.unicode()) {
        // Inside quotes these four stand for themselves only behind a backslash.
        case u'"':
        case u'`':
        case u'$':
            quoted += QLatin1String("\\\\") + c;
            break;
        // The key file unescapes once and the quoting once more.
        case u'\\':
            quoted += QLatin1String("\\\\\\\\");
            break;
        // "%" starts a field code.
        case u'%':
            quoted += QLatin1String("%%");
            break;
        case u'\n':
            // Control characters use the key file's own escapes, so a path holding a newline stays
            // on the Exec line.
            quoted += QLatin1String("\\n");
            break;
        case u'\r':
            quoted += QLatin1String("\\r");
            break;
        case u'\t':
            quoted += QLatin1String("\\t");
            break;
        default:
            quoted += c;
        }
    }
    // Example: /opt/100%/run becomes "/opt/100%%/run", quotes included.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

AutostartEntry::AutostartEntry()
    : AutostartEntry(UserAutostartFolder(), QCoreApplication::applicationFilePath())
{
}

AutostartEntry::AutostartEntry(const QString &folder, const QString &program)
    : m_folder(folder), m_program(program)
{
}

QString AutostartEntry::FilePath() const
{
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + kFileName;
}

bool AutostartEntry::Exists() const
{
    return !m_folder.isEmpty() && QFileInfo::exists(FilePath());
}

bool AutostartEntry::Create() const
{
    // Fails before touching the disk when the folder or program is empty or the folder cannot be
    // made.
    if (m_folder.isEmpty() || m_program.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    QSaveFile file(FilePath());
    // QSaveFile writes to a temporary file and renames it on commit, so an existing entry is
    // replaced whole or left as it was.
    return file.open(QIODevice::WriteOnly) && file.write(EntryText(m_program)) >= 0 && file.commit();
}

bool AutostartEntry::Remove() const
{
    // Nothing to remove, including an empty folder, counts as success.
    return !Exists() || QFile::remove(FilePath());
}
