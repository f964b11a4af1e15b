#pragma once

#include "store/SecretBytes.h"
#include "store/StrongContainer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The key of one strong datafile with the salt and costs it was derived with: kept, locked
// in memory, while the datafile is open, so that saving costs no key derivation.
class StrongKey
{
public:
    // The key for the datafile `fileBytes`, from its header. Throws StrongError for a header
    // it refuses, before deriving anything; a wrong password shows only on Open.
    static StrongKey ForFile(QStringView password, QByteArrayView fileBytes);
    // A key for a new password: a fresh salt and the writing costs.
    static StrongKey ForNewPassword(QStringView password);

    // Throws StrongError, WrongPasswordOrDamaged when this key does not open the file.
    QByteArray Open(QByteArrayView fileBytes) const;
    // The file bytes of `text`, under a fresh nonce each time.
    QByteArray Seal(QByteArrayView text) const;

    const StrongContainer::Costs &GetCosts() const { return m_costs; }

private:
    StrongKey(QStringView password, const StrongContainer::Salt &salt, const StrongContainer::Costs &costs);

    StrongContainer::Salt m_salt;
    StrongContainer::Costs m_costs;
    SecretBytes m_key;
};
