#pragma once

#include <QApplication>

#include <functional>

// The application object of the window program. An exception that reaches the event loop, or
// the program's entry, is shown in a message box, and the program then ends with a failure
// status instead of vanishing without a word.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs the program's start-up and event loop, reporting an exception they let through.
    int Run(const std::function<int()> &program);

private:
    void ReportAndEnd(const QString &message);

    bool m_reporting = false;
};
