#pragma once

#include "store/FileError.h"

// Why a strong datafile was refused. A FileError whose general kind decides what callers do
// (ask for the password again, report a bad file); the reason says exactly what was wrong.
class StrongError : public FileError
{
public:
    enum class Reason {
        NotStrong,              // no strong magic: a legacy datafile
        Truncated,              // shorter than its header and tag
        UnknownVersion,         // a container version this program does not know
        UnknownKeyDerivation,   // a key derivation this program does not know
        PassesOutOfRange,       // fewer than 1 or more than 64 passes
        MemoryOutOfRange,       // less than 8 MiB or more than 1 GiB
        WrongPasswordOrDamaged, // authentication failed: the two cannot be told apart
        OutOfMemory,            // the key derivation could not have its memory
    };

    StrongError(Reason reason, const QString &message);

    Reason GetReason() const { return m_reason; }

    static inline const QString kWrongPasswordOrDamaged =
        QStringLiteral("Wrong password, or the datafile is damaged.");

private:
    static Kind KindOf(Reason reason);

    Reason m_reason;
};
