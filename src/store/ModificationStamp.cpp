#include "store/ModificationStamp.h"

#include "store/Windows1252.h"

#include <QRegularExpression>

namespace {

// The locale's long time format without its time zone: the time with seconds.
QString TimeFormatWithSeconds(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    format.remove(zone);
    return format.trimmed();
}

}

QString ModificationStamp(const QDateTime &when, const QLocale &locale)
{
    const QString stamp = QStringLiteral("Modified: ") + locale.toString(when.date(), QLocale::ShortFormat)
                          + QStringLiteral(", ") + locale.toString(when.time(), TimeFormatWithSeconds(locale));
    QByteArray bytes;
    if (Windows1252::Encode(stamp, &bytes))
        return stamp;
    // The datafile holds Windows-1252 only: locales that write dates in other characters
    // (Japanese, Arabic digits) get a numeric stamp instead of an entry that cannot be saved.
    return QStringLiteral("Modified: ") + when.toString(QStringLiteral("yyyy-MM-dd, HH:mm:ss"));
}
