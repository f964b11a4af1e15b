#include "store/DatafileParser.h"

#include "store/FileError.h"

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

// A decimal integer as the datafile writes it: optional blanks and sign, then digits only.
qint32 ParseInteger(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool ok = false;
    const QByteArrayView digits = text.sliced(i);
    const qlonglong value = digits.toByteArray().toLongLong(&ok, 10);
    const bool digitsOnly = !digits.isEmpty() && !IsBlank(digits.back());
    if (!ok || !digitsOnly || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max())
        ThrowMalformed();
    return qint32(value);
}

// The leading decimal number of a text, as C's strtod reads it but always with a '.'
// (the user's locale must not change what a file means); "" when there is none.
QByteArray LeadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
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
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = qMin<qint64>(value * 10 + (text[i] - '0'), std::numeric_limits<qint32>::max());
        ++i;
    }
    return negative ? -value : value;
}

bool HasLineBreak(const QByteArray &field)
{
    return field.contains('\r') || field.contains('\n');
}

Entries ParseVersioned(const QList<QByteArray> &lines, bool withExpiryFields)
{
    Entries entries;
    const qsizetype count = lines.size();
    const auto line = [&](qsizetype index) -> const QByteArray & {
        if (index >= count)
            ThrowMalformed();
        return lines[index];
    };

    qsizetype p = 2;
    // A single line left after the last entry is ignored, as the format always has.
    while (p < count - 1) {
        const QByteArray description = line(p);
        const QByteArray userName = line(p + 1);
        const QByteArray password = line(p + 2);
        p += 3;

        QByteArray modified = QByteArrayLiteral(" ");
        qint32 expiryDay = PasswordData::kNoExpiryDate;
        bool reported = true;
        qint32 warningPeriod = -1;
        if (withExpiryFields) {
            modified = line(p);
            expiryDay = ParseInteger(line(p + 1));
            reported = line(p + 2) == "TRUE";
            warningPeriod = ParseInteger(line(p + 3));
            p += 4;
        }

        const qint64 infoCount = ParseInteger(line(p));
        p += 1;
        if (infoCount < 0 || count < p + infoCount)
            ThrowMalformed();
        QList<QByteArray> info = lines.mid(p, infoCount);
        p += infoCount;

        entries.push_back(std::make_unique<PasswordData>(description, userName, password, modified, expiryDay,
                                                         reported, warningPeriod, std::move(info)));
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
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.sliced(start, i - start).toByteArray());
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toByteArray());
    return lines;
}

ParsedDatafile Parse(const QByteArray &plain, const QByteArray &marker)
{
    const QByteArrayView text = TextBeforeZero(plain);
    const qsizetype firstBreak = text.indexOf('\n');
    const QByteArrayView firstLine = firstBreak < 0 ? text : text.first(firstBreak);
    if (!firstLine.startsWith(marker))
        throw FileError(FileError::Kind::WrongPassword, QStringLiteral("Specified password incorrect!"));

    const QList<QByteArray> lines = SplitLines(text);
    ParsedDatafile result;
    const QByteArray secondLine = lines.value(1);
    if (!secondLine.startsWith(kVersionPrefix)) {
        result.layout = ParsedDatafile::Layout::Oldest;
        QByteArray streamText = text.toByteArray();
        streamText.replace("\r\n", "\n");
        result.entries = OldestLayoutReader(std::move(streamText)).Read();
        return result;
    }

    result.versionText = LeadingNumber(QByteArrayView(secondLine).sliced(kVersionPrefix.size()));
    const float version = result.versionText.isEmpty() ? 0.0f : result.versionText.toFloat();
    if (version < 2.0f || version >= 3.0f)
        throw FileError(FileError::Kind::UnsupportedVersion, FileError::kErroneous);
    const bool current = version >= kCurrentVersion;
    result.layout = current ? ParsedDatafile::Layout::Current : ParsedDatafile::Layout::Versioned;
    result.entries = ParseVersioned(lines, current);
    return result;
}

QByteArray Serialize(const QByteArray &marker, const Entries &entries)
{
    static const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
    QByteArray text;
    text.reserve(64 + qsizetype(entries.size()) * 128);
    text += marker + kLineEnd;
    text += kVersionPrefix + QByteArray::number(double(kCurrentVersion), 'f', 1) + kLineEnd;
    for (const auto &entry : entries) {
        for (const QByteArray &line : entry->ToLines()) {
            text += line;
            text += kLineEnd;
        }
    }
    return text;
}

}
