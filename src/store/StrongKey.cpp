#include "store/StrongKey.h"

#include "store/StrongError.h"

#include <sodium.h>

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
    return StrongContainer::Seal(text, m_key, {m_costs, m_salt, StrongContainer::RandomNonce()});
}

bool StrongKey::IsDerivedFrom(QStringView password) const
{
    try {
        const SecretBytes candidate = StrongContainer::DeriveKey(password, m_salt, m_costs);
        return sodium_memcmp(candidate.data(), m_key.data(), std::size_t(m_key.size())) == 0;
    } catch (const StrongError &) { // no memory for the derivation: nothing was shown right
        return false;
    }
}
