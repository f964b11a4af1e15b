#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Choosing a file name, through one function that tests can answer and inspect.
namespace FileDialogs {

// Open: the chosen file must exist. Save: any name; the caller asks before replacing a file.
enum class Kind { Open, Save };

struct Request
{
    QString title;
    QString folder;   // empty: the dialog's default folder
    QString fileName; // a name in `folder`, or a full path
    QString filter;   // "Description|*.ext;*.ext2|Description|*.*"
    int filterIndex = 1; // counted from 1, as in the filter text

    bool operator==(const Request &) const = default;
};

// Shows a modal file dialog; returns the chosen path, or the empty text when cancelled.
QString ChooseFileName(Kind kind, const Request &request, QWidget *parent = nullptr);

// Qt name filters for a filter text of "description|patterns" pairs. "*.*" becomes "*",
// which matches every file here (it would miss names without a dot); an unpaired
// trailing description is dropped.
QStringList QtNameFilters(const QString &filter);

// Where the dialog starts: `fileName` inside `folder`, or `fileName` alone when it is a full path.
QString InitialPath(const QString &folder, const QString &fileName);

// Test seam: a queued answer is taken by the next ChooseFileName(), which then records the
// request instead of showing a dialog; an empty answer is a cancel. With nothing queued the
// real dialog appears.
namespace Testing {

struct ShownDialog
{
    Kind kind;
    Request request;

    bool operator==(const ShownDialog &) const = default;
};

void QueueAnswer(const QString &path);
QList<ShownDialog> Shown();
qsizetype PendingAnswers();
void Reset();

}

}
