#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PasswordDataHolder;

// The print widths as the user set them, in characters. Without the fixed flag a width is a
// minimum that grows to fit the longest text of its column.
struct PrintColumnSettings
{
    int descriptionWidth = 35;
    bool descriptionFixed = false;
    int userNameWidth = 35;
    bool userNameFixed = false;
    int passwordWidth = 35;
    bool passwordFixed = false;
};

// The widths one print run uses, in characters.
struct PrintColumnWidths
{
    int description = 0;
    int userName = 0;
    int password = 0;
};

namespace PrintLayout {

// The info column is padded to this width but never cut.
inline constexpr int kInfoColumnWidth = 35;

// Page coordinates, in device units of 1/600 inch from the top left of the printable area.
inline constexpr int kLeft = 500;
inline constexpr int kTop = 500;
// A new page starts once the next line would lie this close to the bottom or below.
inline constexpr int kBottomReserve = 1000;

PrintColumnWidths ComputeColumnWidths(const PasswordDataHolder &entries, const PrintColumnSettings &settings);

// The whole listing: the column header row, an empty line, then one row per entry and one
// continuation line, under the info column, for each further info line.
QStringList BuildLines(const PasswordDataHolder &entries, const PrintColumnSettings &settings);

QString Title(const QString &datafilePath);
QString PageHeader(const QString &title, int pageNumber);

// Where a listing line lands: on which page (from 1) and at which y in device units.
struct LinePlacement
{
    int page = 0;
    int y = 0;
};

// Every page starts with its header at kTop and a blank slot; lines follow linePitch apart.
QList<LinePlacement> PlaceLines(int lineCount, int linePitch, int pageHeight);

}
