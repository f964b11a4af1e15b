#include "store/DatafileParser.h"

#include "store/FileError.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using Entries = std::vector<std::unique_ptr<PasswordData>>;

const QByteArray kVersionPrefix = QByteArrayLiteral("Version:");

[[noreturn]] void ThrowMalformed(const QString &message = FileError::kErroneous)
{
    throw FileError(FileError::Kind::Malformed, message);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where a number's digits start, after optional blanks and a sign.
qsizetype SkipBlanksAndSign(QByteArrayView text, bool *negative = nullptr)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const bool signed_ = i < text.size() && (text[i] == '+' || text[i] == '-');
    if (negative)
        *negative = signed_ && text[i] == '-';
    return signed_ ? i + 1 : i;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal integer as the datafile writes it: optional blanks and sign, then digits only.
qint32 ParseInteger(QByteArrayView text)
{
    bool negative = false;
    qsizetype i = SkipBlanksAndSign(text, &negative);
    if (i == text.size())
        ThrowMalformed();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            ThrowMalformed();
        value = value * 10 + (text[i] - '0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            ThrowMalformed();
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<qint32>::max())
        ThrowMalformed();
    return qint32(value);
}

// The leading decimal number of a text, as C's strtod reads it but always with a '.'
// (the user's locale must not change what a file means); "" when there is none.
QByteArray LeadingNumber(QByteArrayView text)
{
    qsizetype start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    qsizetype i = SkipBlanksAndSign(text);
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        return i - from;
    };
    qsizetype count = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        count += digits();
    }
    if (count == 0)
        return {};
    return text.sliced(start, i - start).toByteArray();
}

// Like C's atoi on a length line: a missing number is 0; huge values are capped.
qint64 LeadingLength(QByteArrayView text)
{
    bool negative = false;
    qsizetype i = SkipBlanksAndSign(text, &negative);
    qint64 value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = qMin<qint64>(value * 10 + (text[i] - '0'), std::numeric_limits<qint32>::max());
        ++i;
    }
    return negative ? -value : value;
}

bool HasLineBreak(const QByteArray &field)
{
    return field.contains('\r') || field.contains('\n');
}

// The first CR or LF in [c, end), or end. Both are below 14, so eight bytes at a time are
// passed over while none of them is that small.
const char *FindLineEnd(const char *c, const char *const end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (;;) {
        for (; end - c >= 8; c += 8) {
            std::uint64_t word;
            std::memcpy(&word, c, 8);
            if ((word - kOnes * 14) & ~word & kHighBits)
                break; // a byte below 14 is among these eight
        }
        const char *const stop = c + qMin<qsizetype>(8, end - c);
        for (; c != stop; ++c) {
            if (*c == '\r' || *c == '\n')
                return c;
        }
        if (c == end)
            return end;
    }
}

// Walks the lines of a text without copying them. A line ends at CR LF, a lone CR or a
// lone LF; a final line end adds no empty line.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView text) : m_text(text) {}

    // The next line without its end; false when no line is left.
    bool Next(QByteArrayView *line)
    {
        if (m_position >= m_text.size())
            return false;
        const qsizetype end = LineEnd();
        *line = m_text.sliced(m_position, end - m_position);
        m_position = AfterLineEnd(end);
        return true;
    }

    // The next line, which must be there.
    QByteArrayView Take()
    {
        QByteArrayView line;
        if (!Next(&line))
            ThrowMalformed();
        return line;
    }

    bool HasTwoMoreLines()
    {
        if (m_position >= m_text.size())
            return false;
        const qsizetype end = LineEnd();
        return end < m_text.size() && AfterLineEnd(end) < m_text.size();
    }

private:
    // Where the line at the position ends: its CR or LF, or the end of the text. Kept, as
    // HasTwoMoreLines() and Next() ask for the same line.
    qsizetype LineEnd()
    {
        if (m_lineStart != m_position) {
            const char *const begin = m_text.data();
            const char *const end = begin + m_text.size();
            m_lineStart = m_position;
            m_lineEnd = FindLineEnd(begin + m_position, end) - begin;
        }
        return m_lineEnd;
    }

    qsizetype AfterLineEnd(qsizetype end) const
    {
        if (end >= m_text.size())
            return end;
        const bool crLf = m_text[end] == '\r' && end + 1 < m_text.size() && m_text[end + 1] == '\n';
        return end + (crLf ? 2 : 1);
    }

    QByteArrayView m_text;
    qsizetype m_position = 0;
    qsizetype m_lineStart = -1;
    qsizetype m_lineEnd = -1;
};

Entries ParseVersioned(LineCursor &cursor, bool withExpiryFields)
{
    Entries entries;
    std::vector<QByteArrayView> info;
    // A single line left after the last entry is ignored, as the format always has.
    while (cursor.HasTwoMoreLines()) {
        const QByteArrayView description = cursor.Take();
        const QByteArrayView userName = cursor.Take();
        const QByteArrayView password = cursor.Take();

        QByteArrayView modified = " ";
        qint32 expiryDay = PasswordData::kNoExpiryDate;
        bool reported = true;
        qint32 warningPeriod = -1;
        if (withExpiryFields) {
            modified = cursor.Take();
            expiryDay = ParseInteger(cursor.Take());
            reported = cursor.Take() == "TRUE";
            warningPeriod = ParseInteger(cursor.Take());
        }

        const qint32 infoCount = ParseInteger(cursor.Take());
        if (infoCount < 0)
            ThrowMalformed();
        info.clear();
        for (qint32 i = 0; i < infoCount; ++i)
            info.push_back(cursor.Take()); // a count past the end runs out of lines here

        entries.push_back(PasswordData::FromViews(description, userName, password, modified, expiryDay, reported,
                                                  warningPeriod, info));
    }
    return entries;
}

// Reads the oldest layout from text in which every CR LF has become one LF.
class OldestLayoutReader
{
public:
    explicit OldestLayoutReader(QByteArray text) : m_text(std::move(text)) {}

    Entries Read()
    {
        Entries entries;
        QByteArray line;
        ReadLine(&line); // the marker, compared already
        for (;;) {
            QByteArray fields[4];
            for (QByteArray &field : fields) {
                SkipLineBreaks();
                if (!ReadLine(&line))
                    return entries; // a partly read entry is dropped
                field = ReadField(LeadingLength(line));
            }
            for (int i = 0; i < 3; ++i) {
                if (HasLineBreak(fields[i]))
                    ThrowMalformed(); // the current layout could not hold it: refuse, lose nothing
            }
            entries.push_back(std::make_unique<PasswordData>(fields[0], fields[1], fields[2], QByteArrayLiteral(" "),
                                                             PasswordData::kNoExpiryDate, true, -1,
                                                             DatafileText::SplitLines(fields[3])));
        }
    }

private:
    bool AtEnd() const { return m_position >= m_text.size(); }

    void SkipLineBreaks()
    {
        while (!AtEnd() && (m_text[m_position] == '\r' || m_text[m_position] == '\n'))
            ++m_position;
    }

    // False when the text ended before a line feed.
    bool ReadLine(QByteArray *line)
    {
        const qsizetype end = m_text.indexOf('\n', m_position);
        if (end < 0) {
            m_position = m_text.size();
            return false;
        }
        *line = m_text.mid(m_position, end - m_position);
        m_position = end + 1;
        return true;
    }

    // A line break inside a field is one LF on disk but counts, and reads back, as CR LF.
    QByteArray ReadField(qint64 length)
    {
        QByteArray field;
        qint64 counted = 0;
        while (counted < length) {
            if (AtEnd())
                ThrowMalformed(FileError::kUnexpectedEnd);
            const char c = m_text[m_position++];
            if (c == '\n') {
                field.append("\r\n");
                counted += 2;
            } else {
                field.append(c);
                ++counted;
            }
        }
        field.truncate(qMax<qint64>(length, 0));
        return field;
    }

    QByteArray m_text;
    qsizetype m_position = 0;
};

// A zero byte ends the text. Only padding may follow it: anything else would be dropped
// on the next save, so such a file is refused instead.
QByteArrayView TextBeforeZero(const QByteArray &plain)
{
    const qsizetype zero = plain.indexOf('\0');
    if (zero < 0)
        return plain;
    for (qsizetype i = zero; i < plain.size(); ++i) {
        if (plain[i] != '\0')
            ThrowMalformed();
    }
    return QByteArrayView(plain).first(zero);
}

}

namespace DatafileText {

QList<QByteArray> SplitLines(QByteArrayView text)
{
    QList<QByteArray> lines;
    LineCursor cursor(text);
    QByteArrayView line;
    while (cursor.Next(&line))
        lines.append(line.toByteArray());
    return lines;
}

namespace {

// The oldest layout starts every field with its length. Text after the marker line that does
// not is a damaged file: "converting" it would write over the entries it still holds.
bool StartsLikeOldestLayout(QByteArrayView afterMarkerLine)
{
    qsizetype i = 0;
    while (i < afterMarkerLine.size() && (afterMarkerLine[i] == '\r' || afterMarkerLine[i] == '\n'))
        ++i;
    if (i == afterMarkerLine.size())
        return true; // no entries at all
    const QByteArrayView lengthLine = afterMarkerLine.sliced(i);
    const qsizetype digits = SkipBlanksAndSign(lengthLine);
    return digits < lengthLine.size() && IsDigit(lengthLine[digits]);
}

}

ParsedDatafile Parse(const QByteArray &plain, const QByteArray &marker)
{
    const QByteArrayView text = TextBeforeZero(plain);
    const qsizetype firstBreak = text.indexOf('\n');
    const QByteArrayView firstLine = firstBreak < 0 ? text : text.first(firstBreak);
    if (!firstLine.startsWith(marker))
        throw FileError(FileError::Kind::WrongPassword, QStringLiteral("Specified password incorrect!"));

    LineCursor cursor(text);
    QByteArrayView secondLine;
    cursor.Next(&secondLine); // the marker
    cursor.Next(&secondLine);
    ParsedDatafile result;
    if (!secondLine.startsWith(kVersionPrefix)) {
        if (firstBreak >= 0 && !StartsLikeOldestLayout(text.sliced(firstBreak + 1)))
            ThrowMalformed();
        result.layout = ParsedDatafile::Layout::Oldest;
        QByteArray streamText = text.toByteArray();
        streamText.replace("\r\n", "\n");
        result.entries = OldestLayoutReader(std::move(streamText)).Read();
        return result;
    }

    result.versionText = LeadingNumber(secondLine.sliced(kVersionPrefix.size()));
    const float version = result.versionText.isEmpty() ? 0.0f : result.versionText.toFloat();
    if (version < 2.0f || version >= 3.0f)
        throw FileError(FileError::Kind::UnsupportedVersion, FileError::kErroneous);
    const bool current = version >= kCurrentVersion;
    result.layout = current ? ParsedDatafile::Layout::Current : ParsedDatafile::Layout::Versioned;
    result.entries = ParseVersioned(cursor, current);
    return result;
}

QByteArray Serialize(const QByteArray &marker, const Entries &entries)
{
    constexpr QByteArrayView kLineEnd = "\r\n";
    const QByteArray versionLine = kVersionPrefix + QByteArray::number(double(kCurrentVersion), 'f', 1);
    qsizetype size = marker.size() + versionLine.size() + 2 * kLineEnd.size();
    for (const auto &entry : entries)
        entry->ForEachLine([&](QByteArrayView line) { size += line.size() + kLineEnd.size(); });

    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    const auto append = [&](QByteArrayView line) {
        if (!line.isEmpty())
            std::memcpy(out, line.data(), size_t(line.size()));
        std::memcpy(out + line.size(), kLineEnd.data(), size_t(kLineEnd.size()));
        out += line.size() + kLineEnd.size();
    };
    append(marker);
    append(versionLine);
    for (const auto &entry : entries)
        entry->ForEachLine(append);
    Q_ASSERT(out == text.constData() + text.size());
    return text;
}

}
