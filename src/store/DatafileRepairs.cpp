/*
 * Decides whether a parsed datafile needed repairs, builds the warning caption and text that list
 * those repairs, and saves the stored bytes under a spare name before anything is written. Text
 * reads only the parse results and the name of the copy. KeepOriginal tries the candidate names in
 * order and stops at the first free name or at a copy whose bytes already match, so opening the
 * same damaged file again reuses one copy.
 */
#include "store/DatafileRepairs.h"

#include "store/SafeFile.h"

#include <QFileInfo>
#include <QStringList>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Limit on numbered copies: names run from .original through .original.99, and after that
// KeepOriginal gives up with an error.
constexpr int kMostCopies = 99;

}

namespace DatafileRepairs {

bool AnyIn(const ParsedDatafile &parsed)
{
    return parsed.ignoredAfterZeroByte || !parsed.entriesWithBreaksReplaced.empty();
}

QString Caption()
{
    return QStringLiteral("Datafile repaired!");
}

QString Text(const QString &path, const ParsedDatafile &parsed, const QString &originalCopy)
{
    QString text = QStringLiteral("The datafile") + kCrLf + QLatin1Char('"') + path + QLatin1Char('"') + kCrLf
                   + QStringLiteral("could not be read exactly as it was stored:") + kCrLf;
    if (!parsed.entriesWithBreaksReplaced.empty()) {
        QStringList descriptions;
        for (const int index : parsed.entriesWithBreaksReplaced) {
            // Indexes outside the entry list are skipped, not looked up, so the sentence names
            // only entries that exist; it may then name none.
            if (index >= 0 && size_t(index) < parsed.entries.size())
                descriptions << QLatin1Char('"') + parsed.entries[size_t(index)].Description() + QLatin1Char('"');
        }
        text += QStringLiteral("line breaks were replaced by blanks in the entries ")
                + descriptions.join(QStringLiteral(", ")) + QLatin1Char('.') + kCrLf;
    }
    if (parsed.ignoredAfterZeroByte)
        text += QStringLiteral("the text after a zero byte was left out.") + kCrLf;
    // An empty copy name means no copy was made, as with read-only access.
    if (originalCopy.isEmpty())
        return text + QStringLiteral("The file itself was not changed.");
    return text + QStringLiteral("An untouched copy of the file is kept as") + kCrLf + QLatin1Char('"') + originalCopy
           + QLatin1Char('"');
}

std::optional<QString> KeepOriginal(const QString &path, QByteArrayView stored, QString *error)
{
    for (int number = 1; number <= kMostCopies; ++number) {
        // The first try gets no number: path.original, then path.original.2, path.original.3 and
        // so on.
        const QString copy = path + QStringLiteral(".original")
                             + (number == 1 ? QString() : QStringLiteral(".%1").arg(number));
        // A dangling symbolic link does not exist for QFileInfo::exists yet still takes up the
        // name, so it is checked separately and passed over.
        if (!QFileInfo::exists(copy) && !QFileInfo(copy).isSymLink())
            return SafeFile::WriteAtomically(copy, stored, error) ? std::optional(copy) : std::nullopt;
        // An existing copy with the same bytes is returned, not duplicated; a copy that cannot be
        // read counts as different and the loop moves on.
        const std::optional<QByteArray> existing = SafeFile::ReadAll(copy);
        if (existing && QByteArrayView(*existing) == stored)
            return copy;
    }
    if (error)
        *error = QStringLiteral("There are too many copies named \"%1.original\" already.").arg(path);
    return std::nullopt;
}

}
