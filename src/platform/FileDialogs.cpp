/*
 * Chooses file names through ChooseFileName, which shows a QFileDialog built from a Request or,
 * when test answers are queued, records the request and returns the next answer. QtNameFilters
 * turns description|patterns pairs into Qt name filters, with QtPatterns splitting patterns and
 * WithoutOwnPatterns dropping a repeated group. The queue and the record are function-local
 * statics shared with the Testing functions.
 */
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QQueue>

namespace FileDialogs {

namespace {

// The seam's state; only ever touched from the user-interface thread.
QQueue<QString> &QueuedAnswers()
{
    static QQueue<QString> answers;
    return answers;
}

QList<Testing::ShownDialog> &ShownDialogs()
{
    static QList<Testing::ShownDialog> shown;
    return shown;
}

QStringList QtPatterns(const QString &patterns)
{
    QStringList result;
    // Example: "*.skx; *.*" gives *.skx and *, with blanks between semicolons dropped.
    for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return result;
}

// Qt reads a filter's patterns from its last parenthesised group, so a description that
// already ends with its own patterns ("Data File (*.skx)") gets them replaced, not repeated.
QString WithoutOwnPatterns(const QString &description, const QString &patterns)
{
    // Matches only when the description repeats the pattern text exactly as written, semicolons
    // included.
    const QString own = QLatin1Char('(') + patterns + QLatin1Char(')');
    if (!description.endsWith(own))
        return description;
    return description.chopped(own.size()).trimmed();
}

QString RealDialog(Kind kind, const Request &request, QWidget *parent)
{
    QFileDialog dialog(parent, request.title);
    if (kind == Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Overwrite confirmation is left to the caller, as Kind::Save promises.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    const QStringList filters = QtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // An index outside 1 to the filter count leaves Qt's default filter selected.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(InitialPath(request.folder, request.fileName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Empty when the accepted dialog reports no file.
    return dialog.selectedFiles().value(0);
}

}

QString ChooseFileName(Kind kind, const Request &request, QWidget *parent)
{
    if (QueuedAnswers().isEmpty())
        return RealDialog(kind, request, parent);
    ShownDialogs().append({kind, request});
    return QueuedAnswers().dequeue();
}

QStringList QtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read two at a time, and i + 1 < size drops an unpaired trailing description.
    // Example: Data File (*.skx)|*.skx|All|*.* gives Data File (*.skx) and All (*).
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = QtPatterns(parts.at(i + 1));
        // A pair with only blank patterns yields no filter, so later filters move up one place in
        // the list.
        if (patterns.isEmpty())
            continue;
        const QString description = WithoutOwnPatterns(parts.at(i).trimmed(), parts.at(i + 1).trimmed());
        const QString qtPatterns = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        filters.append(description.isEmpty() ? qtPatterns : description + QLatin1Char(' ') + qtPatterns);
    }
    return filters;
}

QString InitialPath(const QString &folder, const QString &fileName)
{
    // Example: folder /home/u and a.skx give /home/u/a.skx; /tmp/b.skx stays as it is.
    if (folder.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    return QDir(folder).filePath(fileName);
}

namespace Testing {

void QueueAnswer(const QString &path)
{
    QueuedAnswers().enqueue(path);
}

QList<ShownDialog> Shown()
{
    return ShownDialogs();
}

qsizetype PendingAnswers()
{
    return QueuedAnswers().size();
}

void Reset()
{
    QueuedAnswers().clear();
    ShownDialogs().clear();
}

}

}
