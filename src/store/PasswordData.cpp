#include "store/PasswordData.h"

#include <utility>

PasswordData::PasswordData(QByteArray description, QByteArray userName, QByteArray password,
                           QByteArray modificationText, qint32 expiryDay, bool reported,
                           qint32 warningPeriod, QList<QByteArray> infoLines, qint32 sourcePosition)
    : m_sourcePosition(sourcePosition)
    , m_description(std::move(description))
    , m_userName(std::move(userName))
    , m_password(std::move(password))
    , m_modificationText(std::move(modificationText))
    , m_expiryDay(expiryDay)
    , m_reported(reported)
    , m_warningPeriod(warningPeriod)
    , m_infoLines(std::move(infoLines))
{
}

QList<QByteArray> PasswordData::ToLines() const
{
    QList<QByteArray> lines;
    lines.reserve(8 + m_infoLines.size());
    lines << m_description << m_userName << m_password << m_modificationText
          << QByteArray::number(m_expiryDay)
          << (m_reported ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE"))
          << QByteArray::number(m_warningPeriod) << QByteArray::number(m_infoLines.size());
    lines << m_infoLines;
    return lines;
}
