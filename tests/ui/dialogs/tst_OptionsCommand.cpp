/*
 * Drives the options command end to end on a throwaway desktop: settings in a temporary store, a
 * recording hotkey double and an autostart folder inside a temporary directory. The dialog tests
 * run RunOptionsCommand and act on the modal dialog through WhenShown, while the other tests call
 * ApplyOptions directly with values read from the settings and then altered. Each test checks what
 * ends up stored, which hotkeys are registered, how often masking runs, whether the autostart
 * entry exists and which message boxes were shown. init clears the message box record, so every
 * test starts with none shown.
 */
#include "platform/MessageBoxes.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/StartUpSettings.h"
#include "ui/dialogs/ApplicationHotkeys.h"
#include "ui/dialogs/OptionsCommand.h"
#include "ui/dialogs/OptionsMapping.h"

#include "RecordingGlobalHotkeys.h"
#include "TemporarySettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using Registrations = QMap<int, int>;
// Lets QFETCH carry the expected map from hotkey id to registered key character.
Q_DECLARE_METATYPE(Registrations)

namespace {

using Boxes = QList<MessageBoxes::Testing::ShownBox>;

const QString kProgram = QStringLiteral("/usr/bin/sekrova");

// Settings, hotkeys and autostart folder of their own, as the main window would hand them over.
struct Desktop
{
    // Declared first, so it is constructed before settings and destroyed after it, since members
    // are destroyed in reverse order.
    TemporarySettings folder;
    RegistryManager settings;
    RecordingGlobalHotkeys hotkeys;
    QTemporaryDir config;
    // Counts the calls to the applyMasking callback that Targets hands over.
    int maskings = 0;

    // Every test starts from first-run settings; the tests below expect these to hold the restore
    // key U and the minimize key D.
    Desktop() { Settings::WriteFirstRunSettings(settings, QStringLiteral("/home/a/PwdDatabase.skx")); }

    OptionsTargets Targets()
    {
        // The callback captures this, so the targets must not outlive their Desktop.
        return {settings, hotkeys, Autostart(), [this] { ++maskings; }};
    }

    // The autostart folder lies inside the temporary directory, so creating or removing the entry
    // stays within the test.
    AutostartEntry Autostart() const { return {config.filePath(QStringLiteral("autostart")), kProgram}; }

    QString Read(QLatin1StringView name) const { return settings.ReadSetting(name); }
};

// Runs `action` on the modal dialog as soon as its event loop runs.
void WhenShown(const std::function<void(QWidget *)> &action)
{
    // A zero timeout fires once the dialog's modal event loop processes events; if no modal widget
    // is active at that moment, the action is skipped.
    QTimer::singleShot(0, [action] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            action(dialog);
    });
}

void Click(QWidget *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

QStringList OptionSettingNames()
{
    using namespace SettingName;
    // The fifteen settings these tests compare; only these are snapshotted, so other settings
    // cannot upset the comparisons.
    return {ShowUserNameEntry, ShowPasswordEntry, LaunchAtStartUpEntry, LaunchMinimizedEntry,
            RestoreKeyEntry, MinimizeKeyEntry, PromptForPasswordEntry, MakeBackUpFilesEntry,
            DescColumnWidthEntry, UserNameColumnWidthEntry, PasswordColumnWidthEntry,
            DescriptionWidthFixedEntry, UserNameWidthFixedEntry, PasswordWidthFixedEntry,
            ExpiryDatePeriodEntry};
}

// A snapshot of those settings keyed by name, so a whole before-and-after check is a single
// QCOMPARE.
QMap<QString, QString> OptionSettings(const RegistryManager &settings)
{
    QMap<QString, QString> texts;
    for (const QString &name : OptionSettingNames())
        texts.insert(name, settings.ReadSetting(name));
    return texts;
}

}

class TestOptionsCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { MessageBoxes::Testing::Reset(); }

    void confirmingUnchangedRewritesEveryOptionAndRegistersBothHotkeys()
    {
        Desktop desktop;
        QMap<QString, QString> expected = OptionSettings(desktop.settings);
        // Confirming stores every option, so the entries that the first run left absent come back
        // as FALSE while the rest keep their values.
        for (const auto &name : {SettingName::LaunchMinimizedEntry, SettingName::DescriptionWidthFixedEntry,
                                 SettingName::UserNameWidthFixedEntry, SettingName::PasswordWidthFixedEntry})
            expected[name] = QStringLiteral("FALSE"); // not written by the first run

        // Scheduled before RunOptionsCommand, whose modal loop then runs the click.
        WhenShown([](QWidget *dialog) { Click(dialog, "OkButton"); });
        QVERIFY(RunOptionsCommand(nullptr, desktop.Targets()));

        QCOMPARE(OptionSettings(desktop.settings), expected);
        QCOMPARE(desktop.hotkeys.Registered(), (Registrations{{kRestoreHotkeyId, 'U'}, {kMinimizeHotkeyId, 'D'}}));
        // Masking runs exactly once for a confirmed apply.
        QCOMPARE(desktop.maskings, 1);
        // Confirming the unchanged options leaves no autostart entry behind.
        QVERIFY(!desktop.Autostart().Exists());
        QCOMPARE(MessageBoxes::Testing::Shown(), Boxes());
    }

    void cancellingChangesNothing()
    {
        Desktop desktop;
        const QMap<QString, QString> before = OptionSettings(desktop.settings);
        WhenShown([](QWidget *dialog) {
            // The changed checkbox must be dropped along with the cancel: nothing stored,
            // registered or masked.
            dialog->findChild<QCheckBox *>(QStringLiteral("ShowPasswordCheckBox"))->click();
            Click(dialog, "CancelButton");
        });
        QVERIFY(!RunOptionsCommand(nullptr, desktop.Targets()));
        QCOMPARE(OptionSettings(desktop.settings), before);
        QVERIFY(desktop.hotkeys.Registered().isEmpty());
        QCOMPARE(desktop.maskings, 0);
    }

    void dialogShowsTheStoredOptions()
    {
        Desktop desktop;
        // Written before the dialog opens, so the dialog must read them from the store; the key
        // letter K shows as ALT + K.
        desktop.settings.WriteSetting(SettingName::RestoreKeyEntry, QStringLiteral("K"));
        desktop.settings.WriteSetting(SettingName::ExpiryDatePeriodEntry, QStringLiteral("14"));
        QString restoreShown;
        QString daysShown;
        WhenShown([&](QWidget *dialog) {
            restoreShown = dialog->findChild<QLineEdit *>(QStringLiteral("RestoreNonEdit"))->text();
            daysShown = dialog->findChild<QLineEdit *>(QStringLiteral("NumberOfExpiryDaysEdit"))->text();
            Click(dialog, "CancelButton");
        });
        RunOptionsCommand(nullptr, desktop.Targets());
        QCOMPARE(restoreShown, QStringLiteral("ALT + K"));
        QCOMPARE(daysShown, QStringLiteral("14"));
    }

    // A width confirmed with Enter while its edit still has the focus is held within its bounds too.
    void enterConfirmsANumberWithinItsBounds()
    {
        Desktop desktop;
        WhenShown([](QWidget *dialog) {
            // Index 2 is the Printer page, where the width edits live.
            dialog->findChild<QTabWidget *>(QStringLiteral("OptionsPageControl"))->setCurrentIndex(2);
            QLineEdit *width = dialog->findChild<QLineEdit *>(QStringLiteral("UserNameWidthEdit"));
            width->setFocus();
            // Selecting all lets the typed 150 replace the current width instead of being added to
            // it.
            width->selectAll();
            QTest::keyClicks(width, QStringLiteral("150"));
            QTest::keyClick(width, Qt::Key_Return);
        });
        QVERIFY(RunOptionsCommand(nullptr, desktop.Targets()));
        // The single Enter both confirms the dialog and clamps 150 to the maximum width of 100
        // before it is stored.
        QCOMPARE(desktop.Read(SettingName::UserNameColumnWidthEntry), QStringLiteral("100"));
    }

    // The main window masks from the settings, so the display flags are stored before it does
    // and the remaining options after.
    void maskingIsAppliedOnceTheDisplayFlagsAreStored()
    {
        Desktop desktop;
        // Starts from the stored values so that only the three fields set below differ.
        OptionValues values = OptionsMapping::FromSettings(desktop.settings);
        values.showPassword = true;
        values.launchMinimized = true;
        values.passwordWidth = 80;
        QString passwordShownWhenMasking;
        QString minimizedWhenMasking;
        QString widthWhenMasking;
        OptionsTargets targets = desktop.Targets();
        // The replaced callback records the stored state at the moment masking runs.
        targets.applyMasking = [&] {
            passwordShownWhenMasking = desktop.Read(SettingName::ShowPasswordEntry);
            minimizedWhenMasking = desktop.Read(SettingName::LaunchMinimizedEntry);
            widthWhenMasking = desktop.Read(SettingName::PasswordColumnWidthEntry);
        };
        ApplyOptions(values, targets, nullptr);
        QCOMPARE(passwordShownWhenMasking, QStringLiteral("TRUE"));
        // Launch minimized is still unwritten when masking runs, so it reads as absent, as the
        // first run left it.
        QCOMPARE(minimizedWhenMasking, QString(RegistryManager::NotPresentMarker));
        // 35 is the old password width; the new 80 is only stored after masking.
        QCOMPARE(widthWhenMasking, QStringLiteral("35"));
        QCOMPARE(desktop.Read(SettingName::LaunchMinimizedEntry), QStringLiteral("TRUE"));
        QCOMPARE(desktop.Read(SettingName::PasswordColumnWidthEntry), QStringLiteral("80"));
    }

    void launchAtStartUpCreatesAndDeletesTheAutostartEntry()
    {
        Desktop desktop;
        OptionValues values = OptionsMapping::FromSettings(desktop.settings);
        values.launchAtStartUp = true;
        ApplyOptions(values, desktop.Targets(), nullptr);
        QVERIFY(desktop.Autostart().Exists());
        QFile entry(desktop.Autostart().FilePath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        // The desktop entry's Exec line quotes the program path passed in through Autostart.
        QVERIFY(text.contains("\nExec=\"/usr/bin/sekrova\"\n"));
        QVERIFY(text.contains("\nComment=Link to Sekrova\n"));
        QCOMPARE(desktop.Read(SettingName::LaunchAtStartUpEntry), QStringLiteral("TRUE"));

        values.launchAtStartUp = false;
        // Turning the option off again removes the file and stores FALSE, with no message either
        // way.
        ApplyOptions(values, desktop.Targets(), nullptr);
        QVERIFY(!QFileInfo::exists(desktop.Autostart().FilePath()));
        QCOMPARE(desktop.Read(SettingName::LaunchAtStartUpEntry), QStringLiteral("FALSE"));
        QCOMPARE(MessageBoxes::Testing::Shown(), Boxes());
    }

    // The setting stays true to the desktop: it says whether the entry exists.
    void autostartFailureIsTold()
    {
        Desktop desktop;
        // A plain file named autostart stands where the folder belongs, so the entry inside it
        // cannot be written.
        QFile blocker(desktop.config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        OptionValues values = OptionsMapping::FromSettings(desktop.settings);
        values.launchAtStartUp = true;

        // Answers the warning box in advance so it does not wait for a user.
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        ApplyOptions(values, desktop.Targets(), nullptr);
        // The setting stays FALSE because no entry exists, even though the values asked for TRUE.
        QCOMPARE(desktop.Read(SettingName::LaunchAtStartUpEntry), QStringLiteral("FALSE"));
        // The reported path is the entry file beneath the blocking file.
        const QString path = blocker.fileName() + QStringLiteral("/Sekrova.desktop");
        QCOMPARE(MessageBoxes::Testing::Shown(),
                 Boxes({{QStringLiteral("Launch at startup failed!"),
                         QStringLiteral("Sekrova could not be set to launch when logging in.\r\n\"") + path
                             + QStringLiteral("\" could not be written."),
                         MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));
    }

    void hotkeyEditsDecideWhatIsStoredAndRegistered_data()
    {
        QTest::addColumn<QString>("restoreEdit");
        QTest::addColumn<QString>("minimizeEdit");
        QTest::addColumn<QString>("restoreStored");
        QTest::addColumn<QString>("minimizeStored");
        QTest::addColumn<Registrations>("registered");
        // Expected registrations map each hotkey id to a key character: the edits show ALT +
        // letter, but only the letter is stored.
        const int r = kRestoreHotkeyId;
        const int m = kMinimizeHotkeyId;
        QTest::newRow("new keys") << QStringLiteral("ALT + Q") << QStringLiteral("ALT + z") << QStringLiteral("Q")
                                  << QStringLiteral("z") << Registrations{{r, 'Q'}, {m, 'z'}};
        // Invalid key and Identical are the texts the dialog shows for rejected keys; neither one
        // replaces the stored key.
        QTest::newRow("invalid restore key keeps it") << QStringLiteral("Invalid key") << QStringLiteral("ALT + W")
                                                      << QStringLiteral("U") << QStringLiteral("W")
                                                      << Registrations{{r, 'U'}, {m, 'W'}};
        QTest::newRow("identical minimize key keeps it") << QStringLiteral("ALT + X") << QStringLiteral("Identical")
                                                         << QStringLiteral("X") << QStringLiteral("D")
                                                         << Registrations{{r, 'X'}, {m, 'D'}};
        // Swapping U and D must succeed, even though each new key is the other's current one.
        QTest::newRow("keys trade places") << QStringLiteral("ALT + D") << QStringLiteral("ALT + U")
                                           << QStringLiteral("D") << QStringLiteral("U")
                                           << Registrations{{r, 'D'}, {m, 'U'}};
    }

    void hotkeyEditsDecideWhatIsStoredAndRegistered()
    {
        QFETCH(QString, restoreEdit);
        QFETCH(QString, minimizeEdit);
        QFETCH(QString, restoreStored);
        QFETCH(QString, minimizeStored);
        QFETCH(Registrations, registered);
        Desktop desktop;
        // Registers the stored keys first, as a running session would have them, so the apply must
        // replace them.
        QVERIFY(desktop.hotkeys.Register(kRestoreHotkeyId, 'U'));
        QVERIFY(desktop.hotkeys.Register(kMinimizeHotkeyId, 'D'));
        OptionValues values = OptionsMapping::FromSettings(desktop.settings);
        values.restoreKeyText = restoreEdit;
        values.minimizeKeyText = minimizeEdit;

        ApplyOptions(values, desktop.Targets(), nullptr);
        QCOMPARE(desktop.Read(SettingName::RestoreKeyEntry), restoreStored);
        QCOMPARE(desktop.Read(SettingName::MinimizeKeyEntry), minimizeStored);
        QCOMPARE(desktop.hotkeys.Registered(), registered);
        QCOMPARE(MessageBoxes::Testing::Shown(), Boxes());
    }

    void hotkeyThatCannotBeRegisteredIsTold()
    {
        Desktop desktop;
        // The hotkey double refuses both Q and the stored minimize key D.
        desktop.hotkeys.Taken() << 'Q' << 'D';
        OptionValues values = OptionsMapping::FromSettings(desktop.settings);
        values.restoreKeyText = QStringLiteral("ALT + Q");

        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        ApplyOptions(values, desktop.Targets(), nullptr);
        // The chosen key is stored even though it could not be registered.
        QCOMPARE(desktop.Read(SettingName::RestoreKeyEntry), QStringLiteral("Q"));
        QVERIFY(desktop.hotkeys.Registered().isEmpty());
        // One box reports every failed key on its own line, including the unchanged minimize key.
        QCOMPARE(MessageBoxes::Testing::Shown(),
                 Boxes({{QStringLiteral("Shortcut key not available!"),
                         QStringLiteral("The shortcut key ALT + Q to restore Sekrova could not be set up.\r\n"
                                        "The shortcut key ALT + D to minimize Sekrova could not be set up.\r\n"
                                        "Another program may be using the key, or the desktop may not offer "
                                        "global shortcut keys.\r\n"
                                        "Another key can be chosen on the \"Keys\" page of the options."),
                         MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));
    }

    // Where no key can be registered at all, confirming the options tells so once, for the key
    // just chosen, and not each time after.
    void desktopWithoutHotkeysTellsOnlyOfNewKeys()
    {
        Desktop desktop;
        // With hotkeys unavailable, no registration succeeds.
        desktop.hotkeys.SetAvailable(false);
        ApplyOptions(OptionsMapping::FromSettings(desktop.settings), desktop.Targets(), nullptr);
        // Keys that were not changed fail without a message.
        QCOMPARE(MessageBoxes::Testing::Shown(), Boxes());

        OptionValues values = OptionsMapping::FromSettings(desktop.settings);
        values.restoreKeyText = QStringLiteral("ALT + Q");
        MessageBoxes::Testing::QueueAnswer(MessageBoxes::Answer::Ok);
        // Only the changed restore key is reported here, unlike the taken-key case, where the
        // unchanged minimize key was reported too.
        ApplyOptions(values, desktop.Targets(), nullptr);
        QCOMPARE(desktop.Read(SettingName::RestoreKeyEntry), QStringLiteral("Q"));
        QCOMPARE(MessageBoxes::Testing::Shown(),
                 Boxes({{QStringLiteral("Shortcut key not available!"),
                         QStringLiteral("The shortcut key ALT + Q to restore Sekrova could not be set up.\r\n"
                                        "Another program may be using the key, or the desktop may not offer "
                                        "global shortcut keys.\r\n"
                                        "Another key can be chosen on the \"Keys\" page of the options."),
                         MessageBoxes::Icon::Warning, MessageBoxes::Buttons::Ok}}));

        // Clears the record so the next apply is judged on its own.
        MessageBoxes::Testing::Reset();
        // Q is now the stored key, so failing with it again brings no message.
        ApplyOptions(OptionsMapping::FromSettings(desktop.settings), desktop.Targets(), nullptr);
        QCOMPARE(MessageBoxes::Testing::Shown(), Boxes());
    }
};

QTEST_MAIN(TestOptionsCommand)
#include "tst_OptionsCommand.moc"
