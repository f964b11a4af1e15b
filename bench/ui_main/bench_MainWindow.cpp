#include "RecordingClipboard.h"
#include "RecordingGlobalHotkeys.h"
#include "RecordingKeystrokeSender.h"
#include "RecordingShell.h"

#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"
#include "supervision/Clock.h"
#include "ui/main/TMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

constexpr int kEntries = 100'000;
const QByteArray kPassword = "bench-password";

// Runs `action` on the modal dialog that opens next, once its event loop runs.
void OnNextDialog(std::function<void(QDialog *)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            action(dialog);
    });
}

void Type(QDialog *dialog, const char *field, const QString &text)
{
    dialog->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
}

void Click(QDialog *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

// Entries of the size people keep: a description, a user name, a password, two info lines.
bool WriteBigDatafile(const QString &path)
{
    const auto session = DatafileSession::Create(path, KeyMaterial::ForLegacyPassword(kPassword)).session;
    if (!session)
        return false;
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray n = QByteArray::number(i);
        session->Entries().Add(PasswordData(
            "Account number " + n, "user." + n + "@example.com", "pw-" + n + "-xK3!qZ",
            "Modified: 01.02.2026, 10:00:00", PasswordData::kNoExpiryDate, false, 3,
            QList<QByteArray>{"Login: https://www.example.com/login/" + n, "Customer number 4711-" + n}));
    }
    return session->Save().Ok();
}

// A started and shown main window over a datafile of kEntries entries, with settings and
// desktop services that touch nothing of the user's.
class BigWindow
{
public:
    BigWindow()
    {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_folder.filePath(QStringLiteral("settings")));
            QSettings::setPath(format, QSettings::SystemScope, m_folder.filePath(QStringLiteral("system")));
        }
        const QString path = m_folder.filePath(QStringLiteral("big.skx"));
        if (!WriteBigDatafile(path))
            qFatal("The datafile could not be written.");
        m_settings.WriteSetting(SettingName::StorageFileEntry, path);
        OnNextDialog([](QDialog *prompt) {
            Type(prompt, "PasswordOneEdit", QString::fromLatin1(kPassword));
            Click(prompt, "OkButton");
        });
        if (!m_window.FormCreate({}))
            qFatal("The datafile could not be opened.");
        m_window.show();
        QApplication::processEvents();
    }

    TMain &Window() { return m_window; }

private:
    QTemporaryDir m_folder;
    RegistryManager m_settings;
    RecordingClipboard m_clipboard;
    RecordingShell m_shell;
    RecordingGlobalHotkeys m_hotkeys;
    RecordingKeystrokeSender m_keystrokes;
    TMain m_window{MainWindowServices{m_settings, m_clipboard, m_shell, m_hotkeys, m_keystrokes,
                                      std::make_shared<SystemClock>(), m_folder.path()}};
};

// Made in main(), so that it goes before the application does.
BigWindow *g_bigWindow = nullptr;

BigWindow &Shared()
{
    return *g_bigWindow;
}

// The whole add command as the user runs it: the editor opens, is filled and accepted, the
// entry goes on top, the datafile is written and encrypted, the list is rebuilt and drawn.
void AddOneEntry(benchmark::State &state)
{
    TMain &window = Shared().Window();
    int added = 0;
    for (auto _ : state) {
        const QString description = QStringLiteral("Added %1").arg(++added);
        OnNextDialog([description](QDialog *editor) {
            Type(editor, "DescriptionEdit", description);
            Type(editor, "UserNameEdit", QStringLiteral("someone@example.com"));
            Type(editor, "PasswordEdit", QStringLiteral("n3w-Passw0rd"));
            Click(editor, "AddButton");
        });
        window.AddEntryButtonClick();
        QApplication::processEvents();
    }
    state.counters["entries"] = double(window.Entries()->GetCount());
}

// Filling the list anew and showing the selected entry, then letting the view lay out and draw.
void FillEntryList(benchmark::State &state)
{
    TMain &window = Shared().Window();
    for (auto _ : state) {
        window.FillEntryList(kEntries / 2, *window.Entries());
        QApplication::processEvents();
    }
    state.counters["entries"] = double(window.Entries()->GetCount());
}

}

BENCHMARK(AddOneEntry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FillEntryList)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BigWindow window;
    g_bigWindow = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
