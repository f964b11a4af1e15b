/*
 * Prints each notice on standard error: the caption, then the text with CRLF turned to LF and
 * trimmed; the kind is ignored.
 */
#include "cli/StderrNotifier.h"

#include <QTextStream>

#include <cstdio>

void StderrNotifier::Notify(const QString &caption, const QString &text, Kind)
{
    QTextStream err(stderr);
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    err << caption << Qt::endl << body.trimmed() << Qt::endl;
}
