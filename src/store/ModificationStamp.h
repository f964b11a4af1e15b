#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// "Modified: " + the date in the locale's short format + ", " + the time with seconds.
QString ModificationStamp(const QDateTime &when, const QLocale &locale = QLocale::system());
