/*
 * Turns a link into a URL to open, or an invalid URL when the link is neither a mail address nor a
 * web address with a host.
 */
#include "ui/common/LinkTarget.h"

#include <QLatin1StringView>
#include <QString>

namespace {

bool HasWebScheme(const QString &text)
{
    for (const QLatin1StringView scheme :
         {QLatin1StringView("http://"), QLatin1StringView("https://"), QLatin1StringView("ftp://")}) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QUrl CheckedUrl(const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

}

QUrl LinkTarget(const LinkData &link)
{
    if (link.mail) {
        const QUrl url(QStringLiteral("mailto:") + link.text, QUrl::TolerantMode);
        // Mail links are checked only for validity, not for a host.
        return url.isValid() ? url : QUrl();
    }
    if (HasWebScheme(link.text))
        return CheckedUrl(link.text);
    if (link.text.startsWith(QLatin1StringView("www"), Qt::CaseInsensitive))
        return CheckedUrl(QStringLiteral("http://") + link.text);
    return QUrl();
}
