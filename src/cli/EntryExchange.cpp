#include "cli/EntryExchange.h"

#include "store/PasswordDataHolder.h"
#include "store/StorableText.h"
#include "store/Windows1252.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

QString Text(const QByteArray &bytes)
{
    return Windows1252::Decode(bytes);
}

QJsonObject EntryToJson(const PasswordData &entry)
{
    return QJsonObject{
        {QStringLiteral("description"), Text(entry.GetDescription())},
        {QStringLiteral("username"), Text(entry.GetUserName())},
        {QStringLiteral("password"), Text(entry.GetPassword())},
        {QStringLiteral("modified"), Text(entry.GetModificationText())},
        {QStringLiteral("expiry"), entry.GetExpiryDay()},
        {QStringLiteral("reported"), entry.IsReported()},
        {QStringLiteral("period"), entry.GetWarningPeriod()},
        {QStringLiteral("info"), QJsonArray::fromStringList(Windows1252::DecodeLines(entry.GetInfoLines()))},
    };
}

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
class EntryReader
{
public:
    EntryReader(const QJsonObject &object, int index, QString *error)
        : m_object(object), m_index(index), m_error(error)
    {
    }

    bool Line(const QString &key, const std::optional<QString> &fallback, QByteArray *out)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() && fallback)
            return Encode(key, *fallback, out);
        if (!value.isString())
            return Fail(key, QStringLiteral("must be given as a text"));
        if (value.toString().isEmpty() && !fallback)
            return Fail(key, QStringLiteral("must not be empty"));
        return Encode(key, value.toString(), out);
    }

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

    bool InfoLines(QList<QByteArray> *out)
    {
        const QJsonValue value = m_object.value(QStringLiteral("info"));
        if (value.isUndefined())
            return true;
        if (!value.isArray())
            return Fail(QStringLiteral("info"), QStringLiteral("must be a list of texts"));
        for (const QJsonValue &line : value.toArray()) {
            QByteArray bytes;
            if (!line.isString())
                return Fail(QStringLiteral("info"), QStringLiteral("must be a list of texts"));
            if (!Encode(QStringLiteral("info"), line.toString(), &bytes))
                return false;
            out->append(bytes);
        }
        return true;
    }

private:
    // Every field, an info line too, is one line of the datafile.
    bool Encode(const QString &key, const QString &text, QByteArray *out)
    {
        QString problem;
        if (!StorableText::Encode(text, StorableText::Field::SingleLine, out, &problem))
            return Fail(key, problem);
        return true;
    }

    bool Fail(const QString &key, const QString &problem)
    {
        *m_error = QStringLiteral("entry %1, \"%2\": %3").arg(m_index).arg(key, problem);
        return false;
    }

    const QJsonObject &m_object;
    int m_index;
    QString *m_error;
};

}

namespace EntryExchange {

QString LayoutName(const PasswordDataHolder &holder)
{
    if (holder.GetLayout() == ParsedDatafile::Layout::Oldest)
        return QStringLiteral("oldest");
    return QString::fromLatin1(holder.GetVersionText());
}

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
    QString csv = QStringLiteral("description,username,password,modified,expiry,reported,period,info\r\n");
    for (int i = 0; i < holder.GetCount(); ++i) {
        const PasswordData &entry = *holder.Get(i);
        const QStringList fields{
            CsvField(Text(entry.GetDescription())),
            CsvField(Text(entry.GetUserName())),
            CsvField(Text(entry.GetPassword())),
            CsvField(Text(entry.GetModificationText())),
            QString::number(entry.GetExpiryDay()),
            entry.IsReported() ? QStringLiteral("true") : QStringLiteral("false"),
            QString::number(entry.GetWarningPeriod()),
            CsvField(Windows1252::DecodeLines(entry.GetInfoLines()).join(QStringLiteral("\r\n"))),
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
    if (document.isNull()) {
        *error = QStringLiteral("not valid JSON: ") + parseError.errorString();
        return std::nullopt;
    }
    const QJsonArray list = document.isArray() ? document.array()
                                               : document.object().value(QStringLiteral("entries")).toArray();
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
        QByteArray description, userName, password, modified;
        qint32 expiry = PasswordData::kNoExpiryDate, period = defaults.warningPeriod;
        bool reported = false;
        QList<QByteArray> info;
        const bool ok = reader.Line(QStringLiteral("description"), std::nullopt, &description)
                        && reader.Line(QStringLiteral("username"), std::nullopt, &userName)
                        && reader.Line(QStringLiteral("password"), std::nullopt, &password)
                        && reader.Line(QStringLiteral("modified"), defaults.modificationText, &modified)
                        && reader.Number(QStringLiteral("expiry"), PasswordData::kNoExpiryDate, &expiry)
                        && reader.Flag(QStringLiteral("reported"), &reported)
                        && reader.Number(QStringLiteral("period"), defaults.warningPeriod, &period)
                        && reader.InfoLines(&info);
        if (!ok)
            return std::nullopt;
        entries.emplace_back(description, userName, password, modified, expiry, reported, period, info);
    }
    return entries;
}

}
