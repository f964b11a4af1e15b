#include "cli/PasswordInput.h"

#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <iterator>
#include <string>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::optional<std::string> ReadLineFromStdin()
{
    std::string line;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n')
        line.push_back(char(c));
    if (c == EOF && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The typed bytes as text. Bytes that are not UTF-8 are refused, not replaced: every such
// byte would become U+FFFD, and different passwords would become one.
std::optional<QString> Decoded(const std::string &line, QString *error)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // a leading BOM goes, as before
    QString text = decoder.decode(QByteArrayView(line.data(), qsizetype(line.size())));
    if (!decoder.hasError())
        return text;
    *error = QStringLiteral("the password is not UTF-8 text; type it in a UTF-8 terminal or give it as UTF-8");
    return std::nullopt;
}

// The terminal as it was before echo went off, for the signal handler. One prompt at a time.
termios g_savedTerminal{};
constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previousActions[std::size(kRestoringSignals)];

// Ctrl+C at the prompt must not leave the shell without echo: put the terminal back, then
// let the signal do what it would have done.
void RestoreTerminalAndReraise(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
        if (kRestoringSignals[i] == signal)
            ::sigaction(signal, &g_previousActions[i], nullptr);
    }
    ::raise(signal); // delivered once this handler returns
}

// Turns terminal echo off for as long as it lives, and back on should a signal end the program.
class EchoOff
{
public:
    EchoOff()
    {
        m_active = ::tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0;
        if (!m_active)
            return;
        struct sigaction restoring = {};
        restoring.sa_handler = RestoreTerminalAndReraise;
        sigemptyset(&restoring.sa_mask);
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
            ::sigaction(kRestoringSignals[i], nullptr, &g_previousActions[i]);
            // An ignored signal (nohup) does not end the program: echo must stay off then.
            if (g_previousActions[i].sa_handler != SIG_IGN)
                ::sigaction(kRestoringSignals[i], &restoring, nullptr);
        }
        termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i)
            ::sigaction(kRestoringSignals[i], &g_previousActions[i], nullptr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    bool m_active = false;
};

}

std::optional<QString> PasswordInput::Read(const QString &prompt, QString *error)
{
    if (m_fromStdin) {
        const auto line = ReadLineFromStdin();
        if (!line) {
            *error = QStringLiteral("standard input ended before a password was given");
            return std::nullopt;
        }
        return Decoded(*line, error);
    }
    if (!::isatty(STDIN_FILENO)) {
        *error = QStringLiteral("no terminal to ask for the password; use --password-stdin");
        return std::nullopt;
    }
    QTextStream err(stderr);
    std::optional<std::string> line;
    {
        const EchoOff echoOff; // before the prompt: nothing typed after it may show
        err << prompt << Qt::flush;
        line = ReadLineFromStdin();
    }
    err << Qt::endl;
    if (!line) {
        *error = QStringLiteral("no password was given");
        return std::nullopt;
    }
    return Decoded(*line, error);
}

std::optional<QString> PasswordInput::ReadNew(const QString &prompt, QString *error)
{
    auto first = Read(prompt, error);
    if (!first || m_fromStdin)
        return first;
    const auto repeated = Read(QStringLiteral("Repeat the password: "), error);
    if (!repeated)
        return std::nullopt;
    if (*repeated != *first) {
        *error = QStringLiteral("the two passwords differ");
        return std::nullopt;
    }
    return first;
}
