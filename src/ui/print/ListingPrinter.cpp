#include "ui/print/ListingPrinter.h"

#include "store/PasswordDataHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

// The layout's constants rest on a printer of this resolution; fixing it keeps the page the
// same on every device.
constexpr int kDeviceDotsPerInch = 600;
constexpr int kFontDotsPerInch = 400;
constexpr int kBodyPointSize = 6;
constexpr double kTitleScale = 1.3;
constexpr double kLinePitchScale = 1.33;

QFont ListingFont(int pointSize)
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Declared at 400 pixels per inch: the point size becomes a height in device units.
    font.setPixelSize(qRound(pointSize * double(kFontDotsPerInch) / 72.0));
    return font;
}

QString StartFailure(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = printer.outputFileName();
        if (path.isEmpty())
            return QStringLiteral("No output file was chosen.");
        // Qt gives no reason of its own; asking the file system for one names the real cause.
        const bool existed = QFile::exists(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString());
        if (!existed)
            file.remove();
        return QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(path));
    }
    return QStringLiteral("The printer \"%1\" could not start the print job.").arg(printer.printerName());
}

}

namespace ListingOutput {

bool Print(QPrinter &printer, const QStringList &lines, const QString &title, QString *error)
{
    printer.setResolution(kDeviceDotsPerInch);
    printer.setDocName(title);

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = StartFailure(printer);
        return false;
    }

    const QFont body = ListingFont(kBodyPointSize);
    const QFont header = ListingFont(int(kBodyPointSize * kTitleScale));
    const QFontMetrics bodyMetrics(body, &printer);
    const QFontMetrics headerMetrics(header, &printer);
    const int linePitch = int(kLinePitchScale * bodyMetrics.height());

    // y is the top of a line, as on the layout; Qt draws text on its baseline.
    const QList<PrintLayout::LinePlacement> placements =
        PrintLayout::PlaceLines(int(lines.size()), linePitch, printer.height());
    int page = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PrintLayout::LinePlacement &at = placements.at(i);
        if (at.page != page) {
            if (page > 0 && !printer.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("The printer could not start page %1.").arg(at.page);
                return false;
            }
            page = at.page;
            painter.setFont(header);
            painter.drawText(PrintLayout::kLeft, PrintLayout::kTop + headerMetrics.ascent(),
                             PrintLayout::PageHeader(title, page));
            painter.setFont(body);
        }
        painter.drawText(PrintLayout::kLeft, at.y + bodyMetrics.ascent(), lines.at(i));
    }

    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("The print job \"%1\" failed.").arg(title);
        return false;
    }
    return true;
}

}

QString ListingPrinter::FindSystemPrinter()
{
    const QString byDefault = QPrinterInfo::defaultPrinterName();
    if (!byDefault.isEmpty())
        return byDefault;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.isEmpty() ? QString() : names.first();
}

ListingPrinter::ListingPrinter(const QString &systemPrinterName)
    : m_printer(QPrinter::HighResolution), m_hasSystemPrinter(!systemPrinterName.isEmpty())
{
    if (m_hasSystemPrinter)
        m_printer.setPrinterName(systemPrinterName);
    else
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setPageOrientation(QPageLayout::Landscape);
}

bool ListingPrinter::Print(const PasswordDataHolder &entries, const PrintColumnSettings &columns,
                           const QString &datafilePath, const QString &outputFile, QString *error)
{
    const QStringList lines = PrintLayout::BuildLines(entries, columns);
    const QString title = PrintLayout::Title(datafilePath);
    if (m_hasSystemPrinter)
        return ListingOutput::Print(m_printer, lines, title, error);

    // Written beside the chosen file and renamed over it once complete, so that a failure
    // leaves a file being replaced as it was. A temporary file is readable by its owner
    // only, as the listing, which holds every password, must be.
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(outputFile), reason);
        return false;
    };
    QTemporaryFile temporary(QFileInfo(outputFile).dir().filePath(QStringLiteral(".sekrova-listing-XXXXXX.pdf")));
    if (!temporary.open())
        return fail(temporary.errorString());
    temporary.close();
    m_printer.setOutputFileName(temporary.fileName());
    if (!ListingOutput::Print(m_printer, lines, title, error))
        return false;
    std::error_code renameError;
    std::filesystem::rename(QFileInfo(temporary.fileName()).filesystemFilePath(),
                            QFileInfo(outputFile).filesystemFilePath(), renameError);
    if (renameError)
        return fail(QString::fromLocal8Bit(renameError.message()));
    temporary.setAutoRemove(false);
    return true;
}

bool ListingPrinter::Setup(QWidget *parent)
{
    // A page setup, never a print dialog: setting up prints nothing, so no button may say "Print".
    QPageSetupDialog dialog(&m_printer, parent);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    return dialog.exec() == QDialog::Accepted;
}

QString ListingPrinter::SuggestedOutputFile(const QString &datafilePath)
{
    const QFileInfo datafile(datafilePath);
    return datafile.dir().filePath(datafile.completeBaseName() + QStringLiteral(".pdf"));
}
