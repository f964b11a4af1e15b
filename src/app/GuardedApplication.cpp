#include "app/GuardedApplication.h"

#include "platform/MessageBoxes.h"

#include <cstdlib>
#include <exception>

namespace {

QString Sentence(const char *what)
{
    QString text = QString::fromLocal8Bit(what).trimmed();
    if (text.isEmpty())
        return QStringLiteral("Unknown error.");
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportAndEnd(Sentence(error.what()));
    } catch (...) {
        ReportAndEnd(Sentence(""));
    }
    return false;
}

int GuardedApplication::Run(const std::function<int()> &program)
{
    try {
        return program();
    } catch (const std::exception &error) {
        ReportAndEnd(Sentence(error.what()));
    } catch (...) {
        ReportAndEnd(Sentence(""));
    }
    return EXIT_FAILURE;
}

// Every event loop ends, so the modal windows still open return as if cancelled and nothing
// goes ahead that the user did not confirm.
void GuardedApplication::ReportAndEnd(const QString &message)
{
    if (!m_reporting) { // an exception while the box is open is the same failure
        m_reporting = true;
        MessageBoxes::Show(applicationName(), message + QStringLiteral("\r\nWill terminate."),
                           MessageBoxes::Icon::Error);
        m_reporting = false;
    }
    exit(EXIT_FAILURE);
}
