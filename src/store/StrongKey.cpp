/*
 * Holds one derived key with its salt and costs, so a datafile is opened once and saved repeatedly
 * without deriving again.
 */
#include "store/StrongKey.h"

// Members are initialized in declaration order, so salt and costs are stored before the derivation
// runs.
StrongKey::StrongKey(QStringView password, const StrongContainer::Salt &salt, const StrongContainer::Costs &costs)
    : m_salt(salt), m_costs(costs), m_key(StrongContainer::DeriveKey(password, salt, costs))
{
}

StrongKey StrongKey::ForFile(QStringView password, QByteArrayView fileBytes)
{
    const StrongContainer::Header header = StrongContainer::ReadHeader(fileBytes);
    return StrongKey(password, header.salt, header.costs);
}

StrongKey StrongKey::ForNewPassword(QStringView password)
{
    return StrongKey(password, StrongContainer::RandomSalt(), StrongContainer::WriteCosts());
}

QByteArray StrongKey::Open(QByteArrayView fileBytes) const
{
    return StrongContainer::Open(fileBytes, m_key);
}

QByteArray StrongKey::Seal(QByteArrayView text) const
{
    // Reuses salt and costs, so the written header lets ForFile derive this same key; only the
    // nonce changes per call.
    return StrongContainer::Seal(text, m_key, {m_costs, m_salt, StrongContainer::RandomNonce()});
}
