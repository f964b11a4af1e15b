#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class StrongKey;

// What opens one datafile, held in memory for as long as it is open: the legacy password
// itself, or the key derived for a strong datafile (shared by the copies, wiped with the last).
class KeyMaterial
{
public:
    enum class Protection { Legacy, Strong };

    // The password as the legacy datafile uses it (Windows-1252 bytes).
    static KeyMaterial ForLegacyPassword(const QByteArray &password);
    static KeyMaterial ForStrongKey(std::shared_ptr<const StrongKey> key);
    // The key that `typed` makes for the datafile `fileBytes`, of the protection the bytes
    // show. Throws FileError: a strong header it refuses (before deriving anything), or
    // WrongPassword for a legacy password Windows-1252 cannot hold, as for any wrong one
    // (PasswordProblem names the character). Whether the key opens the file shows only on
    // decrypting it.
    static KeyMaterial ForFile(const QString &typed, QByteArrayView fileBytes);
    // A key for a new password: for a strong datafile a fresh salt and the writing costs.
    // Empty when the password cannot be used; `error` says why (a character Windows-1252
    // cannot hold, for a legacy one).
    static std::optional<KeyMaterial> ForNewPassword(const QString &typed, Protection protection,
                                                     QString *error = nullptr);
    // Why `typed` cannot be the password of a datafile with `protection`: a sentence naming the
    // first character a legacy one cannot hold; empty when it can be (a strong one takes any).
    static QString PasswordProblem(QStringView typed, Protection protection);

    KeyMaterial(const KeyMaterial &other) = default;
    KeyMaterial &operator=(const KeyMaterial &other) = default;
    ~KeyMaterial();

    Protection GetProtection() const { return m_protection; }
    const QByteArray &LegacyPassword() const { return m_password; }
    // The strong key; null for a legacy one.
    const StrongKey *Strong() const { return m_strong.get(); }
    // A strong key for the same password as this legacy one: a fresh salt and the writing
    // costs. Empty when the derivation finds no memory.
    std::optional<KeyMaterial> StrongForSamePassword() const;

    // Whether `typed` is the password this key was made from. It takes the same time
    // whatever the answer, and needs no file: the re-lock works when the datafile is gone.
    bool IsMadeFrom(const QString &typed) const;

private:
    KeyMaterial(Protection protection, const QByteArray &password, std::shared_ptr<const StrongKey> strong);

    Protection m_protection;
    QByteArray m_password;
    QByteArray m_fingerprint; // a hash of the legacy password, what IsMadeFrom compares
    std::shared_ptr<const StrongKey> m_strong;
};
