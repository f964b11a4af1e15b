/*
 * Turns a list of entries into JSON or CSV text, and builds new entries from JSON. ToJson and
 * ToCsv walk the holder in index order and format each entry's fields. FromJson accepts either a
 * bare array or an object holding an "entries" array. It reads each entry's fields through an
 * EntryReader, stopping at the first field of the wrong kind. EntryFields::ToEntry then judges the
 * texts, and KeyOf maps a refusal back to the JSON key, so every error names an entry index and a
 * key.
 */
#include "cli/EntryExchange.h"

#include "store/EntryFields.h"
#include "store/PasswordDataHolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// These keys are the ones FromJson reads, so exported JSON can be imported again. "expiry" carries
// the raw day number.
QJsonObject EntryToJson(const PasswordData &entry)
{
    return QJsonObject{
        {QStringLiteral("description"), entry.Description()},
        {QStringLiteral("username"), entry.UserName()},
        {QStringLiteral("password"), entry.Password()},
        {QStringLiteral("modified"), entry.ModificationText()},
        {QStringLiteral("expiry"), entry.GetExpiryDay()},
        {QStringLiteral("reported"), entry.IsReported()},
        {QStringLiteral("period"), entry.GetWarningPeriod()},
        {QStringLiteral("info"), QJsonArray::fromStringList(entry.InfoLines())},
    };
}

// A field without a comma, quote or line break is returned as it is. Otherwise quotes are doubled
// and the whole field is wrapped in quotes, so `say "hi", ok` becomes `"say ""hi"", ok"`.
QString CsvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Reads one field of an imported entry; false with `error` set when it is of the wrong kind.
// Whether its text can be stored is the store's to say, once the entry is whole.
class EntryReader
{
public:
    EntryReader(const QJsonObject &object, int index, QString *error)
        : m_object(object), m_index(index), m_error(error)
    {
    }

    // A missing key takes the fallback when there is one. Without a fallback, a missing key fails
    // the isString test and is reported as "must be given as a text". An empty string is refused
    // only when there is no fallback. So description, username and password must be non-empty,
    // while "modified" may be empty.
    bool Line(const QString &key, const std::optional<QString> &fallback, QString *out)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() && fallback) {
            *out = *fallback;
            return true;
        }
        if (!value.isString())
            return Fail(key, QStringLiteral("must be given as a text"));
        if (value.toString().isEmpty() && !fallback)
            return Fail(key, QStringLiteral("must not be empty"));
        *out = value.toString();
        return true;
    }

    // JSON numbers arrive as doubles, so both the range and the whole-number check are needed. For
    // example, 3.5, 1e10 and the string "3" are all refused, and a missing key takes the fallback.
    bool Number(const QString &key, qint32 fallback, qint32 *out)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined()) {
            *out = fallback;
            return true;
        }
        const double number = value.toDouble();
        if (!value.isDouble() || number < std::numeric_limits<qint32>::min()
            || number > std::numeric_limits<qint32>::max() || number != std::trunc(number))
            return Fail(key, QStringLiteral("must be a whole number"));
        *out = qint32(number);
        return true;
    }

    // A missing flag means false.
    bool Flag(const QString &key, bool *out)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined()) {
            *out = false;
            return true;
        }
        if (!value.isBool())
            return Fail(key, QStringLiteral("must be true or false"));
        *out = value.toBool();
        return true;
    }

    // A missing list leaves `out` untouched. One non-text element refuses the whole list, and the
    // error names "info" without the element's position.
    bool InfoLines(QStringList *out)
    {
        const QJsonValue value = m_object.value(QStringLiteral("info"));
        if (value.isUndefined())
            return true;
        if (!value.isArray())
            return Fail(QStringLiteral("info"), QStringLiteral("must be a list of texts"));
        for (const QJsonValue &line : value.toArray()) {
            if (!line.isString())
                return Fail(QStringLiteral("info"), QStringLiteral("must be a list of texts"));
            out->append(line.toString());
        }
        return true;
    }

    // Builds messages such as `entry 2, "period": must be a whole number` and always returns
    // false, so callers can `return Fail(...)`.
    bool Fail(const QString &key, const QString &problem)
    {
        *m_error = QStringLiteral("entry %1, \"%2\": %3").arg(m_index).arg(key, problem);
        return false;
    }

private:
    // Held by reference: the reader must not outlive the object, which in FromJson lives for one
    // loop pass.
    const QJsonObject &m_object;
    int m_index;
    QString *m_error;
};

// Maps a refusal's field back to its JSON key. InfoLines, and any value outside the listed
// enumerators, ends up as "info" after the switch.
QString KeyOf(EntryFields::Text text)
{
    switch (text) {
    case EntryFields::Text::Description:
        return QStringLiteral("description");
    case EntryFields::Text::UserName:
        return QStringLiteral("username");
    case EntryFields::Text::Password:
        return QStringLiteral("password");
    case EntryFields::Text::ModificationText:
        return QStringLiteral("modified");
    case EntryFields::Text::InfoLines:
        break;
    }
    return QStringLiteral("info");
}

}

namespace EntryExchange {

QString LayoutName(const PasswordDataHolder &holder)
{
    if (holder.GetLayout() == ParsedDatafile::Layout::Oldest)
        return QStringLiteral("oldest");
    return QString::fromLatin1(holder.GetVersionText());
}

// The root object holds the layout, the protection and the entries, written as indented JSON.
QByteArray ToJson(const PasswordDataHolder &holder, KeyMaterial::Protection protection)
{
    QJsonArray entries;
    for (int i = 0; i < holder.GetCount(); ++i)
        entries.append(EntryToJson(*holder.Get(i)));
    const QString protectionName = protection == KeyMaterial::Protection::Strong ? QStringLiteral("strong")
                                                                                 : QStringLiteral("legacy");
    const QJsonObject root{{QStringLiteral("layout"), LayoutName(holder)},
                           {QStringLiteral("protection"), protectionName},
                           {QStringLiteral("entries"), entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray ToCsv(const PasswordDataHolder &holder)
{
    // Rows end with CRLF. The info lines are joined with CRLF into one field, which CsvField then
    // quotes, so ["a","b"] becomes "a\r\nb" in quotes. Numbers and booleans are written unquoted,
    // and the text is encoded as UTF-8.
    QString csv = QStringLiteral("description,username,password,modified,expiry,reported,period,info\r\n");
    for (int i = 0; i < holder.GetCount(); ++i) {
        const PasswordData &entry = *holder.Get(i);
        const QStringList fields{
            CsvField(entry.Description()),
            CsvField(entry.UserName()),
            CsvField(entry.Password()),
            CsvField(entry.ModificationText()),
            QString::number(entry.GetExpiryDay()),
            entry.IsReported() ? QStringLiteral("true") : QStringLiteral("false"),
            QString::number(entry.GetWarningPeriod()),
            CsvField(entry.InfoLines().join(QStringLiteral("\r\n"))),
        };
        csv += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

std::optional<std::vector<PasswordData>> FromJson(const QByteArray &json, const ImportDefaults &defaults,
                                                  QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // fromJson gives a null document when the text cannot be parsed, and parseError then says why.
    if (document.isNull()) {
        *error = QStringLiteral("not valid JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    const QJsonArray list = document.isArray() ? document.array()
                                               : document.object().value(QStringLiteral("entries")).toArray();
    // Checked separately because toArray gives an empty array for a missing key, which alone could
    // not be told apart from `{"entries": []}`. That input is accepted and yields an empty list.
    if (!document.isArray() && !document.object().value(QStringLiteral("entries")).isArray()) {
        *error = QStringLiteral("the JSON holds no \"entries\" list");
        return std::nullopt;
    }

    std::vector<PasswordData> entries;
    for (int index = 0; index < list.size(); ++index) {
        if (!list[index].isObject()) {
            *error = QStringLiteral("entry %1 is not an object").arg(index);
            return std::nullopt;
        }
        const QJsonObject object = list[index].toObject();
        EntryReader reader(object, index, error);
        EntryFields fields;
        // The && chain stops at the first failing reader, whose message is already set. Only the
        // first wrong field in this order is reported.
        const bool ok = reader.Line(QStringLiteral("description"), std::nullopt, &fields.description)
                        && reader.Line(QStringLiteral("username"), std::nullopt, &fields.userName)
                        && reader.Line(QStringLiteral("password"), std::nullopt, &fields.password)
                        && reader.Line(QStringLiteral("modified"), defaults.modificationText, &fields.modificationText)
                        && reader.Number(QStringLiteral("expiry"), PasswordData::kNoExpiryDate, &fields.expiryDay)
                        && reader.Flag(QStringLiteral("reported"), &fields.reported)
                        && reader.Number(QStringLiteral("period"), defaults.warningPeriod, &fields.warningPeriod)
                        && reader.InfoLines(&fields.infoLines);
        if (!ok)
            return std::nullopt;
        EntryFields::Refusal refusal;
        std::optional<PasswordData> entry = fields.ToEntry(&refusal);
        if (!entry) {
            // The store's refusal is rewritten with this entry's index and the JSON key, so it
            // reads like the reader's own errors.
            reader.Fail(KeyOf(refusal.text), refusal.problem);
            return std::nullopt;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}
