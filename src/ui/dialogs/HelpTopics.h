#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The help pages, compiled into the program, in the order of their table of contents.
namespace HelpTopics {

inline const QString kIntroduction = QStringLiteral("Introduction");

struct Topic
{
    QString title;
    QString page;
};

const QList<Topic> &All();

// The page of a topic; the introduction for a title that names none.
QUrl PageUrl(const QString &title);

// The topic a page belongs to; empty for a page outside the table.
QString TitleOf(const QUrl &page);

}
