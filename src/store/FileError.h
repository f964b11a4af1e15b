#pragma once

#include <QString>

#include <exception>

// Why a datafile could not be loaded or saved. The message is one of the datafile texts
// ("Erroneous data file." and its kin) or, for I/O, what the system said.
class FileError : public std::exception
{
public:
    enum class Kind { Malformed, UnsupportedVersion, WrongPassword, Io };

    FileError(Kind kind, QString message)
        : m_kind(kind), m_message(std::move(message)), m_what(m_message.toUtf8())
    {
    }

    Kind GetKind() const { return m_kind; }
    const QString &GetMessage() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

    static inline const QString kErroneous = QStringLiteral("Erroneous data file.");
    static inline const QString kReadFailed = QStringLiteral("Failed trying to read from data file.");
    static inline const QString kUnexpectedEnd = QStringLiteral("Unexpected end of file reached in data file.");

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};
