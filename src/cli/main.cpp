#include "cli/CliCommands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sekrova-cli"));

    Cli::Environment environment;
    environment.warningPeriodSetting = [] { return 3; };
    return Cli::Run(application.arguments().mid(1), environment);
}
