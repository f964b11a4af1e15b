#pragma once

#include <QString>

class RegistryManager;

namespace Settings {

// Writes the fallback of every setting that start-up repairs and whose stored text is missing
// or one the program never writes. False when a write failed; the others are still made.
bool RepairSettingsAtStartUp(RegistryManager &registry);

// Makes `datafilePath` the current datafile and writes every setting that has a first-run
// value. False when a write failed; the others are still made.
bool WriteFirstRunSettings(RegistryManager &registry, const QString &datafilePath);

}
