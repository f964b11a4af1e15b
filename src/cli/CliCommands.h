#pragma once

#include <QStringList>

#include <functional>

// sekrova-cli as a function: the arguments after the program name in, the exit status out.
namespace Cli {

enum ExitStatus { kSuccess = 0, kUsage = 1, kWrongPassword = 2, kMalformed = 3, kFileError = 4 };

struct Environment
{
    // The warning period an imported entry gets when its JSON gives none.
    std::function<int()> warningPeriodSetting;
};

int Run(const QStringList &arguments, const Environment &environment);

}
