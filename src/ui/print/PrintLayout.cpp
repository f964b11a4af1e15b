/*
 * Turns the entries into fixed-width text lines and gives each line a page and a y position.
 * ComputeColumnWidths scans every entry for its longest description, user name and password.
 * BuildLines pads each cell to those widths through Row, marks over-long cells with Cut, and puts
 * further info lines under the info column. PlaceLines needs only the line count, the pitch and
 * the page height.
 */
#include "ui/print/PrintLayout.h"

#include "store/PasswordDataHolder.h"

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("...");

struct Cells
{
    QString description;
    QString userName;
    QString password;
};

Cells CellsOf(const PasswordData &entry)
{
    return {entry.Description(), entry.UserName(), entry.Password()};
}

int ColumnWidth(int setting, bool fixed, qsizetype longest)
{
    // A fixed column is the setting plus one space. A free column is the longer of text and
    // setting, plus two; e.g. setting 35 and longest text 20 give 37.
    return fixed ? setting + 1 : int(std::max<qsizetype>(longest, setting)) + 2;
}

// A text that reaches within four characters of its column's edge is cut there and marked
// with "..."; a text of exactly that length gets the mark too.
QString Cut(const QString &text, int width)
{
    // Clamped, so a width under 4 keeps only the mark. E.g. width 36 keeps 32, so a 32-character
    // text becomes 35 characters.
    const int keep = std::max(width - 4, 0);
    return text.size() >= keep ? text.left(keep) + kEllipsis : text;
}

QString Row(const QString &description, const QString &userName, const QString &password,
            const QString &info, const PrintColumnWidths &widths)
{
    // leftJustified pads but never truncates, so a cell wider than its column shifts the later
    // columns right.
    return description.leftJustified(widths.description) + userName.leftJustified(widths.userName)
        + password.leftJustified(widths.password) + info.leftJustified(PrintLayout::kInfoColumnWidth);
}

}

namespace PrintLayout {

PrintColumnWidths ComputeColumnWidths(const PasswordDataHolder &entries, const PrintColumnSettings &settings)
{
    qsizetype longestDescription = 0;
    qsizetype longestUserName = 0;
    qsizetype longestPassword = 0;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const Cells cells = CellsOf(*entries.Get(i));
        longestDescription = std::max(longestDescription, cells.description.size());
        longestUserName = std::max(longestUserName, cells.userName.size());
        longestPassword = std::max(longestPassword, cells.password.size());
    }
    return {ColumnWidth(settings.descriptionWidth, settings.descriptionFixed, longestDescription),
            ColumnWidth(settings.userNameWidth, settings.userNameFixed, longestUserName),
            ColumnWidth(settings.passwordWidth, settings.passwordFixed, longestPassword)};
}

QStringList BuildLines(const PasswordDataHolder &entries, const PrintColumnSettings &settings)
{
    const PrintColumnWidths widths = ComputeColumnWidths(entries, settings);
    const QString continuationIndent(widths.description + widths.userName + widths.password, QLatin1Char(' '));

    QStringList lines;
    lines << Row(QStringLiteral("Description:"), QStringLiteral("User name:"), QStringLiteral("Password:"),
                 QStringLiteral("Info:"), widths)
          << QString();
    for (int i = 0; i < entries.GetCount(); ++i) {
        const PasswordData &entry = *entries.Get(i);
        const Cells cells = CellsOf(entry);
        const QStringList info = entry.InfoLines();
        lines << Row(Cut(cells.description, widths.description), Cut(cells.userName, widths.userName),
                     Cut(cells.password, widths.password), info.value(0), widths);
        for (qsizetype line = 1; line < info.size(); ++line)
            lines << continuationIndent + info.at(line);
    }
    return lines;
}

QString Title(const QString &datafilePath)
{
    return QStringLiteral("Datafile: ") + datafilePath;
}

QString PageHeader(const QString &title, int pageNumber)
{
    return title + QStringLiteral(", page #") + QString::number(pageNumber);
}

QList<LinePlacement> PlaceLines(int lineCount, int linePitch, int pageHeight)
{
    QList<LinePlacement> placements;
    placements.reserve(lineCount);
    int page = 0;
    // slot counts the lines within the current page, and 0 means a new page must start; the
    // product below is taken in 64 bits so it cannot overflow.
    int slot = 0;
    for (int i = 0; i < lineCount; ++i) {
        // slot 0 only before the first page: a tiny page must not begin with a blank sheet.
        if (slot > 0 && qint64(slot) * linePitch >= pageHeight - kBottomReserve)
            slot = 0;
        // E.g. pitch 100 and page height 5000 give a limit of 4000, so slot 40 starts a new page
        // and each page holds slots 2 to 39, 38 lines.
        if (slot == 0) {
            ++page;
            slot = 2; // the page header and a blank slot
        }
        placements.append({page, kTop + slot * linePitch});
        ++slot;
    }
    return placements;
}

}
