/*
 * Builds the key that opens a datafile. For a legacy file it is the password's Windows-1252 bytes
 * plus a SHA-256 fingerprint of them; for a strong one it is a shared StrongKey derived from the
 * password. ForFile picks the protection from the file's bytes. ForNewPassword makes either kind
 * and reports failures through `error` instead of throwing. IsMadeFrom later checks a typed
 * password against the fingerprint or the strong key without needing the file.
 */
#include "store/KeyMaterial.h"

#include "store/FileError.h"
#include "store/SecretBytes.h"
#include "store/StorableText.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"
#include "store/StrongKey.h"
#include "store/Windows1252.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace {

QByteArray Fingerprint(const QByteArray &password)
{
    return QCryptographicHash::hash(password, QCryptographicHash::Sha256);
}

}

// Only a legacy key keeps a fingerprint; a strong one keeps neither password bytes nor a
// fingerprint, and IsMadeFrom asks its StrongKey instead.
KeyMaterial::KeyMaterial(Protection protection, const QByteArray &password, std::shared_ptr<const StrongKey> strong)
    : m_protection(protection)
    , m_password(password)
    , m_fingerprint(protection == Protection::Legacy ? Fingerprint(password) : QByteArray())
    , m_strong(std::move(strong))
{
}

KeyMaterial KeyMaterial::ForLegacyPassword(const QByteArray &password)
{
    return KeyMaterial(Protection::Legacy, password, nullptr);
}

KeyMaterial KeyMaterial::ForStrongKey(std::shared_ptr<const StrongKey> key)
{
    return KeyMaterial(Protection::Strong, QByteArray(), std::move(key));
}

KeyMaterial KeyMaterial::ForFile(const QString &typed, QByteArrayView fileBytes)
{
    if (StrongContainer::IsStrong(fileBytes))
        return ForStrongKey(std::make_shared<const StrongKey>(StrongKey::ForFile(typed, fileBytes)));
    // A legacy key is the password's bytes, new or not.
    std::optional<KeyMaterial> key = ForNewPassword(typed, Protection::Legacy);
    // For a legacy key, ForNewPassword fails only when encoding fails, so a password Windows-1252
    // cannot hold is refused as a wrong one.
    if (!key)
        throw FileError(FileError::Kind::WrongPassword, QStringLiteral("Specified password incorrect!"));
    return *key;
}

std::optional<KeyMaterial> KeyMaterial::ForNewPassword(const QString &typed, Protection protection, QString *error)
{
    if (protection == Protection::Strong) {
        try {
            return ForStrongKey(std::make_shared<const StrongKey>(StrongKey::ForNewPassword(typed)));
        } catch (const StrongError &failure) { // not enough memory for the derivation
            if (error)
                *error = failure.GetMessage();
            return std::nullopt;
        }
    }
    QByteArray bytes;
    QString problem;
    if (!StorableText::Encode(typed, StorableText::Field::LegacyPassword, &bytes, &problem)) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    KeyMaterial key = ForLegacyPassword(bytes);
    Secrets::Wipe(bytes);
    return key;
}

QString KeyMaterial::PasswordProblem(QStringView typed, Protection protection)
{
    return protection == Protection::Legacy ? StorableText::Problem(typed, StorableText::Field::LegacyPassword)
                                            : QString();
}

std::optional<KeyMaterial> KeyMaterial::StrongForSamePassword() const
{
    // The legacy bytes are turned back into text so that the strong derivation starts from the
    // same password; a failure returns empty and leaves no error text.
    return ForNewPassword(Windows1252::Decode(m_password), Protection::Strong);
}

KeyMaterial::~KeyMaterial()
{
    Secrets::Wipe(m_password);
}

bool KeyMaterial::IsMadeFrom(const QString &typed) const
{
    if (m_strong)
        return m_strong->IsDerivedFrom(typed);
    QByteArray bytes;
    if (!Windows1252::Encode(typed, &bytes))
        return false; // no legacy password holds such a character
    // Hashes of one size, compared in full whatever the first difference: the time taken
    // tells nothing of the password, not even its length.
    const QByteArray fingerprint = Fingerprint(bytes);
    // Both are SHA-256 digests of 32 bytes each, so the size of m_fingerprint bounds both reads.
    const bool matches = sodium_memcmp(fingerprint.constData(), m_fingerprint.constData(),
                                       size_t(m_fingerprint.size())) == 0;
    Secrets::Wipe(bytes);
    return matches;
}
