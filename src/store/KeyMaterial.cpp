#include "store/KeyMaterial.h"

#include "store/SecretBytes.h"
#include "store/Windows1252.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace {

QByteArray Fingerprint(const QByteArray &password)
{
    return QCryptographicHash::hash(password, QCryptographicHash::Sha256);
}

}

KeyMaterial::KeyMaterial(Protection protection, const QByteArray &password)
    : m_protection(protection)
    , m_password(password)
    , m_fingerprint(Fingerprint(password))
{
}

KeyMaterial KeyMaterial::ForLegacyPassword(const QByteArray &password)
{
    return KeyMaterial(Protection::Legacy, password);
}

KeyMaterial::~KeyMaterial()
{
    Secrets::Wipe(m_password);
}

bool KeyMaterial::IsMadeFrom(const QString &typed) const
{
    QByteArray bytes;
    if (!Windows1252::Encode(typed, &bytes))
        return false; // no legacy password holds such a character
    // Hashes of one size, compared in full whatever the first difference: the time taken
    // tells nothing of the password, not even its length.
    const QByteArray fingerprint = Fingerprint(bytes);
    const bool matches = sodium_memcmp(fingerprint.constData(), m_fingerprint.constData(),
                                       size_t(m_fingerprint.size())) == 0;
    Secrets::Wipe(bytes);
    return matches;
}
