#pragma once

#include "store/KeyMaterial.h"
#include "store/PasswordData.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class PasswordDataHolder;

// The list as JSON or CSV for other programs, and entries to import from JSON. The JSON keys
// are description, username, password, modified, expiry, reported, period and info.
namespace EntryExchange {

// "2.5", "2.0" and so on for versioned layouts; "oldest" for the layout without a version line.
QString LayoutName(const PasswordDataHolder &holder);

// Gives the datafile's protection too, "strong" or "legacy".
QByteArray ToJson(const PasswordDataHolder &holder, KeyMaterial::Protection protection);
QByteArray ToCsv(const PasswordDataHolder &holder);

// What an entry gets for a field the JSON leaves out, as if it were added in the window.
struct ImportDefaults
{
    QString modificationText;
    qint32 warningPeriod = 3;
};

// Reads {"entries": [...]} (or a bare array). All or nothing: on any problem nothing is
// returned and `error` names the entry and the field.
std::optional<std::vector<PasswordData>> FromJson(const QByteArray &json, const ImportDefaults &defaults,
                                                  QString *error);

}
