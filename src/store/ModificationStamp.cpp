#include "store/ModificationStamp.h"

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
    return QStringLiteral("Modified: ") + locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(", ")
           + locale.toString(when.time(), TimeFormatWithSeconds(locale));
}
