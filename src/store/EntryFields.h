#pragma once

#include "store/PasswordData.h"

#include <QString>
#include <QStringList>

#include <optional>

// A new entry's fields as the program has them, the entry editor's or an import's: texts
// that the store has not checked yet.
struct EntryFields
{
    QString description;
    QString userName;
    QString password;
    QString modificationText;
    QStringList infoLines;
    qint32 expiryDay = PasswordData::kNoExpiryDate;
    bool reported = false;
    qint32 warningPeriod = -1;

    enum class Text { Description, UserName, Password, ModificationText, InfoLines };
    // The text that cannot be stored, and StorableText's sentence why.
    struct Refusal
    {
        Text text;
        QString problem;
    };

    // The entry, once StorableText has found every text storable on a line of the datafile
    // (each info line on its own); otherwise nullopt, with `refusal` saying which and why.
    std::optional<PasswordData> ToEntry(Refusal *refusal) const;
};
