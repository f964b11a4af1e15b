/*
 * Starts sekrova-cli: calls ProtectProcessMemory before anything else, names the application, and
 * hands every argument but the program name to Cli::Run.
 */
#include "cli/CliCommands.h"
#include "platform/ProcessProtection.h"
#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"
#include "settings/TypedSettings.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    ProtectProcessMemory();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sekrova-cli"));

    const RegistryManager settings;
    Cli::Environment environment;
    // The settings object outlives Cli::Run, so this reference stays valid whenever the
    // expiry-warning period is read.
    environment.warningPeriodSetting = [&settings] {
        return Settings::ReadNumber(settings, SettingName::ExpiryDatePeriodEntry);
    };
    return Cli::Run(application.arguments().mid(1), environment);
}
