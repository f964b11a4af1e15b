/*
 * Keeps a password entry's texts packed in one byte block: a table of End offsets, one per text,
 * followed by the texts back to back. Pack builds that block, and the constructors and Repacked go
 * through it. The accessors read texts back by index and decode them from Windows-1252. An entry
 * may instead refer to lines of the datafile it was read from, which FitsOnItsLines and
 * LinesSizeBound handle separately.
 */
#include "store/PasswordData.h"

#include "store/ModificationStamp.h"
#include "store/Windows1252.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using End = PasswordData::End;

// Lays out the texts as PasswordData keeps them: the end of every text, then the texts.
template <typename InfoLines>
QByteArray Pack(std::initializer_list<QByteArrayView> texts, const InfoLines &infoLines)
{
    // Each End is a running total, the offset where a text stops within the text area. For "ab",
    // "" and "xyz" the ends read 2, 2, 5 and the texts read "abxyz".
    const qsizetype count = qsizetype(texts.size()) + qsizetype(std::size(infoLines));
    qsizetype total = 0;
    for (const QByteArrayView text : texts)
        total += text.size();
    for (const auto &line : infoLines)
        total += line.size();

    QByteArray block(count * qsizetype(sizeof(End)) + total, Qt::Uninitialized);
    char *ends = block.data();
    char *out = ends + count * qsizetype(sizeof(End));
    End end = 0;
    const auto append = [&](QByteArrayView text) {
        // An empty view may have a null data pointer, which memcpy must not get even with a zero
        // length.
        if (!text.isEmpty())
            std::memcpy(out + end, text.data(), size_t(text.size()));
        end += text.size();
        // Copied bytewise, so the End table assumes no alignment of the block.
        std::memcpy(ends, &end, sizeof end);
        ends += sizeof end;
    };
    for (const QByteArrayView text : texts)
        append(text);
    for (const auto &line : infoLines)
        append(QByteArrayView(line));
    return block;
}

}

PasswordData::PasswordData(QByteArrayView description, QByteArrayView userName, QByteArrayView password,
                           QByteArrayView modificationText, qint32 expiryDay, bool reported, qint32 warningPeriod,
                           const QList<QByteArray> &infoLines, qint32 sourcePosition)
    : PasswordData(Pack({description, userName, password, modificationText}, infoLines), infoLines.size(),
                   expiryDay, reported, warningPeriod, sourcePosition)
{
}

PasswordData PasswordData::FromViews(QByteArrayView description, QByteArrayView userName, QByteArrayView password,
                                     QByteArrayView modificationText, qint32 expiryDay, bool reported,
                                     qint32 warningPeriod, std::span<const QByteArrayView> infoLines)
{
    return PasswordData(Pack({description, userName, password, modificationText}, infoLines),
                        qsizetype(infoLines.size()), expiryDay, reported, warningPeriod, -1);
}

PasswordData::PasswordData(QByteArray block, qsizetype infoLineCount, qint32 expiryDay, bool reported,
                           qint32 warningPeriod, qint32 sourcePosition)
    : m_sourcePosition(sourcePosition)
    , m_expiryDay(expiryDay)
    , m_warningPeriod(warningPeriod)
    , m_reported(reported)
    , m_infoLineCount(infoLineCount)
    , m_block(std::move(block))
{
}

QList<QByteArray> PasswordData::GetInfoLines() const
{
    QList<QByteArray> lines;
    lines.reserve(m_infoLineCount);
    for (qsizetype i = kFirstInfoLine; i < TextCount(); ++i)
        lines.append(Text(i).toByteArray());
    return lines;
}

bool PasswordData::FitsOnItsLines() const
{
    if (m_datafileLines)
        return true; // read from lines: no line break, and the text ends at a zero byte
    const qsizetype textStart = TextCount() * qsizetype(sizeof(End));
    const QByteArrayView texts = QByteArrayView(m_block).sliced(textStart);
    // A packed text holding CR, LF or a zero byte would split or cut its line when written out.
    return !texts.contains('\r') && !texts.contains('\n') && !texts.contains('\0');
}

qsizetype PasswordData::LinesSizeBound() const
{
    constexpr qsizetype kLineEnd = 2;
    const auto numberSize = [](qint64 value) {
        char digits[24];
        return qsizetype(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    };
    // The number lines: the digits of each number, 4 bytes for a set flag and 5 for a clear one,
    // and two end bytes per line. A warning period of -1 counts 2 digits.
    const qsizetype numbers = numberSize(m_expiryDay) + (m_reported ? 4 : 5) + numberSize(m_warningPeriod)
                              + numberSize(m_infoLineCount) + kNumberLineCount * kLineEnd;
    if (!m_datafileLines)
        return numbers + m_block.size() - TextCount() * qsizetype(sizeof(End)) + TextCount() * kLineEnd;
    // Each of `count` lines ends in at least one byte: their texts are at most their span
    // less count - 1 bytes.
    const auto lines = [&](qsizetype first, qsizetype count) {
        // For example, three lines spanning 20 bytes hold at most 20 - 2 = 18 text bytes; with two
        // end bytes each that gives 18 + 6 = 24, which is 20 + 3 + 1.
        return count == 0 ? 0 : m_datafileLines->SpanBound(first, first + count - 1) + count + 1;
    };
    // The text lines start at m_firstLine and come first, then the number lines counted above,
    // then the info lines.
    return numbers + lines(m_firstLine, kFirstInfoLine)
           + lines(m_firstLine + kFirstInfoLine + kNumberLineCount, m_infoLineCount);
}

QList<QByteArray> PasswordData::ToLines() const
{
    QList<QByteArray> lines;
    lines.reserve(8 + m_infoLineCount);
    ForEachLine([&](QByteArrayView line) { lines.append(line.toByteArray()); });
    return lines;
}

QString PasswordData::Description() const
{
    return Windows1252::Decode(Text(kDescription));
}

QString PasswordData::UserName() const
{
    return Windows1252::Decode(Text(kUserName));
}

QString PasswordData::Password() const
{
    return Windows1252::Decode(Text(kPassword));
}

QString PasswordData::ModificationText() const
{
    return Windows1252::Decode(Text(kModificationText));
}

QStringList PasswordData::InfoLines() const
{
    QStringList lines;
    lines.reserve(m_infoLineCount);
    for (qsizetype i = kFirstInfoLine; i < TextCount(); ++i)
        lines.append(Windows1252::Decode(Text(i)));
    return lines;
}

PasswordData PasswordData::Repacked(QByteArrayView description, QByteArrayView modificationText, qint32 expiryDay,
                                    bool reported, qint32 warningPeriod, qint32 sourcePosition) const
{
    std::vector<QByteArrayView> infoLines;
    infoLines.reserve(size_t(m_infoLineCount));
    for (qsizetype i = kFirstInfoLine; i < TextCount(); ++i)
        infoLines.push_back(Text(i));
    // The user name, password and info lines are views into this block; Pack copies them into the
    // new block before this call returns, so the result stands alone.
    return PasswordData(Pack({description, Text(kUserName), Text(kPassword), modificationText}, infoLines),
                        m_infoLineCount, expiryDay, reported, warningPeriod, sourcePosition);
}

PasswordData PasswordData::OwnCopy(qint32 sourcePosition) const
{
    return Repacked(Text(kDescription), Text(kModificationText), m_expiryDay, m_reported, m_warningPeriod,
                    sourcePosition);
}

PasswordData PasswordData::Duplicate(const QDateTime &now) const
{
    QByteArray description = QByteArrayLiteral("Copy of ");
    description.append(Text(kDescription));
    // The stamp is always text that Windows-1252 holds.
    const QByteArray stamp = Windows1252::EncodeKnownGood(ModificationStamp(now));
    // The duplicate keeps the user name, password and info lines. It drops the expiry date, sets
    // the reported flag and, like FromViews, takes -1 as its source position.
    return Repacked(description, stamp, kNoExpiryDate, true, -1, -1);
}
