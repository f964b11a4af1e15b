#include "cli/PasswordInput.h"

#include <QTextStream>

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

std::optional<QString> ReadLineFromStdin()
{
    std::string line;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n')
        line.push_back(char(c));
    if (c == EOF && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// Turns terminal echo off for as long as it lives.
class EchoOff
{
public:
    EchoOff()
    {
        m_active = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

}

std::optional<QString> PasswordInput::Read(const QString &prompt, QString *error)
{
    if (m_fromStdin) {
        auto line = ReadLineFromStdin();
        if (!line)
            *error = QStringLiteral("standard input ended before a password was given");
        return line;
    }
    if (!::isatty(STDIN_FILENO)) {
        *error = QStringLiteral("no terminal to ask for the password; use --password-stdin");
        return std::nullopt;
    }
    QTextStream err(stderr);
    err << prompt << Qt::flush;
    std::optional<QString> line;
    {
        const EchoOff echoOff;
        line = ReadLineFromStdin();
    }
    err << Qt::endl;
    if (!line)
        *error = QStringLiteral("no password was given");
    return line;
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
