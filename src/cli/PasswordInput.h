#pragma once

#include <QString>

#include <optional>

// Where sekrova-cli takes master passwords from: the terminal without echo, or standard
// input one per line (--password-stdin). Never the command line.
class PasswordInput
{
public:
    explicit PasswordInput(bool fromStdin) : m_fromStdin(fromStdin) {}

    // nullopt when no password could be read; `error` says why.
    std::optional<QString> Read(const QString &prompt, QString *error);
    // Interactively the new password is asked twice and must match.
    std::optional<QString> ReadNew(const QString &prompt, QString *error);

private:
    bool m_fromStdin;
};
