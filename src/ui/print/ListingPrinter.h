#pragma once

#include "ui/print/PrintLayout.h"

#include <QPrinter>
#include <QString>
#include <QStringList>

class PasswordDataHolder;
class QWidget;

namespace ListingOutput {

// Draws the lines as one print job: Courier at 6 points declared at 400 pixels per inch, each
// page headed by the title and its page number. Lines are neither wrapped nor clipped.
// On failure returns false with the reason in `error`.
bool Print(QPrinter &printer, const QStringList &lines, const QString &title, QString *error);

}

// The printer of the listing for the life of the main window. With a system printer the
// listing goes there without a print dialog; without one it becomes a PDF file the caller
// has the user choose. Page setup changes last for the next print run.
class ListingPrinter
{
public:
    // The system's default printer, else its first one; empty when it has none.
    static QString FindSystemPrinter();

    explicit ListingPrinter(const QString &systemPrinterName);
    ListingPrinter(const ListingPrinter &) = delete;
    ListingPrinter &operator=(const ListingPrinter &) = delete;

    // True when printing needs an output file name from the user.
    bool NeedsOutputFile() const { return !m_hasSystemPrinter; }

    // Prints every entry; `outputFile` is used only when NeedsOutputFile(). It is replaced,
    // readable by its owner only, once the whole listing is written; the caller decides
    // whether it may be (CheckOutputFile).
    bool Print(const PasswordDataHolder &entries, const PrintColumnSettings &columns,
               const QString &datafilePath, const QString &outputFile, QString *error);

    // The page setup dialog on this printer, with or without a system printer; returns
    // whether the user accepted it.
    bool Setup(QWidget *parent);

    // A PDF file beside the datafile, named after it.
    static QString SuggestedOutputFile(const QString &datafilePath);

    QPrinter &Printer() { return m_printer; }

private:
    QPrinter m_printer;
    bool m_hasSystemPrinter;
};
