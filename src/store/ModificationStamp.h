#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// "Modified: " + the date in the locale's short format + ", " + the time with seconds;
// always text that Windows-1252 can hold.
QString ModificationStamp(const QDateTime &when, const QLocale &locale = QLocale::system());
