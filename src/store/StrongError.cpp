/*
 * Gives each StrongError the general FileError kind its reason maps to, and keeps the reason for
 * callers that need it.
 */
#include "store/StrongError.h"

StrongError::StrongError(Reason reason, const QString &message) : FileError(KindOf(reason), message), m_reason(reason)
{
}

FileError::Kind StrongError::KindOf(Reason reason)
{
    switch (reason) {
    case Reason::NotStrong:
    case Reason::Truncated:
        return Kind::Malformed;
    case Reason::UnknownVersion:
    case Reason::UnknownKeyDerivation:
    case Reason::PassesOutOfRange:
    case Reason::MemoryOutOfRange:
        return Kind::UnsupportedVersion;
    case Reason::WrongPasswordOrDamaged:
        return Kind::WrongPassword;
    case Reason::OutOfMemory:
        return Kind::Io;
    }
    // Reached only by a value outside the listed reasons.
    return Kind::Malformed;
}
