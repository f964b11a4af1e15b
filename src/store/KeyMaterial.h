#pragma once

#include <QByteArray>
#include <QString>

// What opens one datafile, held in memory for as long as it is open. Today that is the
// legacy password itself; a stronger protection adds its kind here and keeps its own key.
class KeyMaterial
{
public:
    enum class Protection { Legacy };

    // The password as the legacy datafile uses it (Windows-1252 bytes).
    static KeyMaterial ForLegacyPassword(const QByteArray &password);

    KeyMaterial(const KeyMaterial &other) = default;
    KeyMaterial &operator=(const KeyMaterial &other) = default;
    ~KeyMaterial();

    Protection GetProtection() const { return m_protection; }
    const QByteArray &LegacyPassword() const { return m_password; }

    // Whether `typed` is the password this key was made from. It takes the same time
    // whatever the answer, and needs no file: the re-lock works when the datafile is gone.
    bool IsMadeFrom(const QString &typed) const;

private:
    KeyMaterial(Protection protection, const QByteArray &password);

    Protection m_protection;
    QByteArray m_password;
    QByteArray m_fingerprint; // a hash of the password, what IsMadeFrom compares
};
