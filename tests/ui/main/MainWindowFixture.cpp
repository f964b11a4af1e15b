/*
 * Builds a TMain over the fixture's own settings, recording services, clock, session-lock source
 * and temporary folder, and gives tests ways to seed datafiles, start the window and read what it
 * shows. StartWith queues the password answer before the window starts, so the prompt it opens is
 * answered by the fixture's ModalScript.
 */
#include "MainWindowFixture.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "settings/SettingsTable.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QListView>

MainWindowFixture::MainWindowFixture(std::chrono::milliseconds expirySlice)
    : m_window(std::make_unique<TMain>(MainWindowServices{m_settings, m_clipboard, m_shell, m_hotkeys, m_keystrokes,
                                                          m_clock, m_folder.path(),
                                                          AutostartEntry(m_folder.filePath(QStringLiteral("autostart")),
                                                                         QStringLiteral("/usr/bin/sekrova")),
                                                          &m_sessionLock, expirySlice}))
{
    // The message box and file dialog records are cleared after the window is built, so each test
    // starts with empty queues.
    MessageBoxes::Testing::Reset();
    FileDialogs::Testing::Reset();
}

MainWindowFixture::~MainWindowFixture()
{
    // The window goes first, while the services it was given still exist; then the shared test
    // records are cleared for the next fixture.
    m_window.reset();
    MessageBoxes::Testing::Reset();
    FileDialogs::Testing::Reset();
}

QString MainWindowFixture::CopyFixture(const QString &name, const QString &as) const
{
    const QString target = m_folder.filePath(as.isEmpty() ? name : as);
    // QFile::copy does not replace an existing file, so any earlier copy is removed first.
    QFile::remove(target);
    QFile::copy(QStringLiteral(SEKROVA_FIXTURES_DIR "/") + name, target);
    // The copy is made owner-readable and writable so the window can save over it, whatever
    // permissions the source had.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

bool MainWindowFixture::StartWith(const QString &path, const QString &password, const QStringList &arguments)
{
    m_settings.WriteSetting(SettingName::StorageFileEntry, path);
    m_script.EnterPasswords({password});
    return m_window->FormCreate(arguments);
}

QLabel *MainWindowFixture::Panel(const char *name) const
{
    return m_window->findChild<QLabel *>(QLatin1String(name));
}

QStringList MainWindowFixture::ListRows() const
{
    const QAbstractItemModel *model = m_window->findChild<QListView *>(QStringLiteral("DescriptionListBox"))->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0).data().toString());
    return rows;
}
