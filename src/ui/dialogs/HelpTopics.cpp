/*
 * Maps help topic titles to pages under one resource root and back, using one fixed table that is
 * built on first use. PageUrl looks a title up and falls back to the first row. TitleOf compares a
 * page URL with each row while ignoring its fragment, so an anchor inside a page still names that
 * page's topic.
 */
#include "ui/dialogs/HelpTopics.h"

namespace {

const QString kPageRoot = QStringLiteral("qrc:/help/");

}

namespace HelpTopics {

const QList<Topic> &All()
{
    static const QList<Topic> topics{
        {kIntroduction, QStringLiteral("introduction.html")},
        {QStringLiteral("Getting started"), QStringLiteral("getting-started.html")},
        {QStringLiteral("Working with entries"), QStringLiteral("entries.html")},
        {QStringLiteral("Finding entries"), QStringLiteral("finding.html")},
        {QStringLiteral("Expiry dates"), QStringLiteral("expiry.html")},
        {QStringLiteral("Tray icon and hotkeys"), QStringLiteral("tray-and-hotkeys.html")},
        {QStringLiteral("Options"), QStringLiteral("options.html")},
        {QStringLiteral("Printing"), QStringLiteral("printing.html")},
        {QStringLiteral("Datafiles and backups"), QStringLiteral("datafiles.html")},
    };
    return topics;
}

QUrl PageUrl(const QString &title)
{
    for (const Topic &topic : All()) {
        if (topic.title == title)
            return QUrl(kPageRoot + topic.page);
    }
    // A title that names no topic, including an empty one, gets the first row's page, the
    // introduction. The table always has rows, so first() has one to return.
    return QUrl(kPageRoot + All().first().page);
}

QString TitleOf(const QUrl &page)
{
    for (const Topic &topic : All()) {
        if (page.matches(QUrl(kPageRoot + topic.page), QUrl::RemoveFragment))
            return topic.title;
    }
    return {};
}

}
