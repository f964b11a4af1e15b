#pragma once

#include "store/KeyMaterial.h"

#include <QString>

// How the window names a datafile's protection wherever it shows it: "Encryption: strong"
// or "Encryption: legacy".
QString EncryptionText(KeyMaterial::Protection protection);
