#pragma once

#include <QByteArray>
#include <QList>

// One entry. Texts are Windows-1252 bytes. Immutable after construction but for the
// reported flag and the source position: an edit builds a new entry.
class PasswordData
{
public:
    PasswordData(QByteArray description, QByteArray userName, QByteArray password,
                 QByteArray modificationText, qint32 expiryDay, bool reported, qint32 warningPeriod,
                 QList<QByteArray> infoLines, qint32 sourcePosition = -1);

    static constexpr qint32 kNoExpiryDate = -1;

    qint32 GetSourcePosition() const { return m_sourcePosition; }
    QByteArray GetDescription() const { return m_description; }
    QByteArray GetUserName() const { return m_userName; }
    QByteArray GetPassword() const { return m_password; }
    QByteArray GetModificationText() const { return m_modificationText; }
    qint32 GetExpiryDay() const { return m_expiryDay; }
    bool IsReported() const { return m_reported; }
    qint32 GetWarningPeriod() const { return m_warningPeriod; }
    const QList<QByteArray> &GetInfoLines() const { return m_infoLines; }

    bool HasExpiryDate() const { return m_expiryDay != kNoExpiryDate; }

    void SetReported(bool reported) { m_reported = reported; }
    void SetSourcePosition(qint32 index) { m_sourcePosition = index; }

    // The entry's lines in the current datafile layout.
    QList<QByteArray> ToLines() const;

private:
    qint32 m_sourcePosition;
    QByteArray m_description;
    QByteArray m_userName;
    QByteArray m_password;
    QByteArray m_modificationText;
    qint32 m_expiryDay;
    bool m_reported;
    qint32 m_warningPeriod;
    QList<QByteArray> m_infoLines;
};
