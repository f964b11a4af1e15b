/*
 * Names every protection other than Strong as legacy.
 */
#include "ui/dialogs/EncryptionText.h"

QString EncryptionText(KeyMaterial::Protection protection)
{
    return QStringLiteral("Encryption: ")
           + (protection == KeyMaterial::Protection::Strong ? QStringLiteral("strong") : QStringLiteral("legacy"));
}
