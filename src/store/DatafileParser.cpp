#include "store/DatafileParser.h"

#include "store/FileError.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using Entries = std::vector<PasswordData>;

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
    // Written numbers are short: up to nine digits, after an optional '-', cannot overflow,
    // so most lines need no checks beyond the digits themselves.
    const bool minus = !text.isEmpty() && text[0] == '-';
    const QByteArrayView digits = minus ? text.sliced(1) : text;
    if (!digits.isEmpty() && digits.size() <= 9) {
        quint32 value = 0; // unsigned: other characters may wrap it before they are noticed
        bool allDigits = true;
        for (const char c : digits) {
            allDigits = allDigits && IsDigit(c);
            value = value * 10 + quint32(c - '0');
        }
        if (allDigits)
            return minus ? -qint32(value) : qint32(value);
    }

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

// The current layout keeps each of these texts on one line: a line break (CR LF, or a lone
// CR or LF) becomes a blank. True when there was one.
bool ReplaceLineBreaks(QByteArray &field)
{
    if (!field.contains('\r') && !field.contains('\n'))
        return false;
    field.replace("\r\n", " ");
    field.replace('\r', ' ');
    field.replace('\n', ' ');
    return true;
}

// Where an entry's lines lie, from its first. The info lines follow the fixed ones, and the
// last fixed line is the info count in both layouts.
enum EntryLine : qsizetype {
    kExpiryDayLine = 4,
    kReportedLine = 5,
    kWarningPeriodLine = 6,
    kCurrentFixedLineCount = 8,  // four texts, four numbers
    kVersionedFixedLineCount = 4 // description, user name, password, info count
};

// Where the text ends inside an entry. A file that simply ends there is damaged; when the
// text was cut at a zero byte the entry went with what followed it, and the entries before
// it are kept.
void EndedInsideAnEntry(bool cutAtZeroByte)
{
    if (!cutAtZeroByte)
        ThrowMalformed(FileError::kUnexpectedEnd);
}

// The entries after the marker and version lines. The current layout's entries keep their
// texts in `lines`; the 2.x layout has no modification or expiry lines and is copied.
Entries ParseVersioned(LineIndex &lines, bool withExpiryFields, bool cutAtZeroByte)
{
    const qsizetype fixedLineCount = withExpiryFields ? kCurrentFixedLineCount : kVersionedFixedLineCount;
    Entries entries;
    // Entries seldom take less than this; growing a large list costs more than the guess.
    constexpr qsizetype kTypicalEntrySize = 128;
    entries.reserve(size_t(lines.Text().size() / kTypicalEntrySize));
    std::vector<QByteArrayView> info;
    qsizetype line = 2;
    // A single line left after the last entry is ignored, as the format always has.
    while (lines.HasLine(line + 1)) {
        if (!lines.HasLine(line + fixedLineCount - 1)) {
            EndedInsideAnEntry(cutAtZeroByte);
            break;
        }
        const qsizetype first = line;
        line += fixedLineCount;
        const qint32 infoCount = ParseInteger(lines.Line(line - 1));
        if (infoCount < 0)
            ThrowMalformed();
        if (infoCount > 0 && !lines.HasLine(line + infoCount - 1)) {
            EndedInsideAnEntry(cutAtZeroByte);
            break;
        }

        if (withExpiryFields) {
            const qint32 expiryDay = ParseInteger(lines.Line(first + kExpiryDayLine));
            const bool reported = lines.Line(first + kReportedLine) == "TRUE";
            const qint32 warningPeriod = ParseInteger(lines.Line(first + kWarningPeriodLine));
            entries.emplace_back(PasswordData::DatafilePlace{&lines, first}, expiryDay, reported, warningPeriod,
                                 infoCount);
        } else {
            info.clear();
            for (qint32 i = 0; i < infoCount; ++i)
                info.push_back(lines.Line(line + i));
            entries.push_back(PasswordData::FromViews(lines.Line(first), lines.Line(first + 1),
                                                      lines.Line(first + 2), " ", PasswordData::kNoExpiryDate, true,
                                                      -1, info));
        }
        line += infoCount;
    }
    return entries;
}

QList<QByteArray> LinesOf(QByteArray text)
{
    LineIndex lines(std::move(text));
    QList<QByteArray> result;
    result.reserve(lines.Count());
    for (qsizetype i = 0; i < lines.Count(); ++i)
        result.append(lines.Line(i).toByteArray());
    return result;
}

// Reads the oldest layout from text in which every CR LF has become one LF.
class OldestLayoutReader
{
public:
    OldestLayoutReader(QByteArray text, bool cutAtZeroByte) : m_text(std::move(text)), m_cutAtZeroByte(cutAtZeroByte)
    {
    }

    // The indexes of the entries whose single-line texts had their line breaks replaced go
    // to `withBreaksReplaced`.
    Entries Read(std::vector<int> *withBreaksReplaced)
    {
        Entries entries;
        QByteArray line;
        ReadLine(&line); // the marker, compared already
        for (;;) {
            QByteArray fields[4];
            for (QByteArray &field : fields) {
                SkipLineBreaks();
                if (AtEnd() && &field == &fields[0])
                    return entries;
                // Dropping an entry cut off by the end of the file would lose it for good once
                // the file is converted.
                if (!ReadLine(&line) || !ReadField(LeadingLength(line), &field)) {
                    EndedInsideAnEntry(m_cutAtZeroByte);
                    return entries;
                }
            }
            bool replaced = false;
            for (int i = 0; i < 3; ++i)
                replaced = ReplaceLineBreaks(fields[i]) || replaced;
            if (replaced)
                withBreaksReplaced->push_back(int(entries.size()));
            entries.emplace_back(fields[0], fields[1], fields[2], QByteArrayLiteral(" "), PasswordData::kNoExpiryDate,
                                 true, -1, LinesOf(fields[3]));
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
    // False when the text ends first.
    bool ReadField(qint64 length, QByteArray *field)
    {
        field->clear();
        qint64 counted = 0;
        while (counted < length) {
            if (AtEnd())
                return false;
            const char c = m_text[m_position++];
            if (c == '\n') {
                field->append("\r\n");
                counted += 2;
            } else {
                field->append(c);
                ++counted;
            }
        }
        field->truncate(qMax<qint64>(length, 0));
        return true;
    }

    QByteArray m_text;
    bool m_cutAtZeroByte;
    qsizetype m_position = 0;
};

// A zero byte ends the text. True when anything but more zero bytes (padding) followed it.
bool CutAtZeroByte(QByteArray &plain)
{
    const qsizetype zero = plain.indexOf('\0');
    if (zero < 0)
        return false;
    const bool onlyPadding = std::all_of(plain.cbegin() + zero, plain.cend(), [](char c) { return c == '\0'; });
    plain.truncate(zero);
    return !onlyPadding;
}

}

namespace DatafileText {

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

ParsedDatafile Parse(QByteArray plain, const QByteArray &marker)
{
    ParsedDatafile result;
    result.ignoredAfterZeroByte = CutAtZeroByte(plain);
    const qsizetype firstBreak = plain.indexOf('\n');
    const QByteArrayView firstLine = firstBreak < 0 ? QByteArrayView(plain) : QByteArrayView(plain).first(firstBreak);
    if (!firstLine.startsWith(marker)) {
        // The password opened the header, so a text that stops short of the marker, at its
        // end or at a zero byte, is a damaged file rather than one locked with another password.
        if (result.ignoredAfterZeroByte || marker.startsWith(plain))
            ThrowMalformed();
        throw FileError(FileError::Kind::WrongPassword, QStringLiteral("Specified password incorrect!"));
    }
    if (plain.size() > LineIndex::kMaxTextSize)
        ThrowMalformed();

    auto lines = std::make_unique<LineIndex>(std::move(plain));
    const QByteArrayView secondLine = lines->HasLine(1) ? lines->Line(1) : QByteArrayView();
    if (!secondLine.startsWith(kVersionPrefix)) {
        const QByteArray &text = lines->Text();
        if (firstBreak >= 0 && !StartsLikeOldestLayout(QByteArrayView(text).sliced(firstBreak + 1)))
            ThrowMalformed();
        result.layout = ParsedDatafile::Layout::Oldest;
        QByteArray streamText = text;
        streamText.replace("\r\n", "\n");
        result.entries = OldestLayoutReader(std::move(streamText), result.ignoredAfterZeroByte)
                             .Read(&result.entriesWithBreaksReplaced);
        return result;
    }

    result.versionText = LeadingNumber(secondLine.sliced(kVersionPrefix.size()));
    const float version = result.versionText.isEmpty() ? 0.0f : result.versionText.toFloat();
    if (version < 2.0f || version >= 3.0f)
        throw FileError(FileError::Kind::UnsupportedVersion, FileError::kErroneous);
    const bool current = version >= kCurrentVersion;
    result.layout = current ? ParsedDatafile::Layout::Current : ParsedDatafile::Layout::Versioned;
    result.entries = ParseVersioned(*lines, current, result.ignoredAfterZeroByte);
    if (current)
        result.lines = std::move(lines); // the entries' texts
    return result;
}

QByteArray Serialize(const QByteArray &marker, const Entries &entries, qsizetype roomBefore)
{
    constexpr QByteArrayView kLineEnd = "\r\n";
    const QByteArray versionLine = kVersionPrefix + QByteArray::number(double(kCurrentVersion), 'f', 1);
    // One pass over the texts into room for at least all of them; shrinking keeps the buffer.
    qsizetype bound = marker.size() + versionLine.size() + 2 * kLineEnd.size();
    for (const auto &entry : entries)
        bound += entry.LinesSizeBound();

    QByteArray text(roomBefore + bound, Qt::Uninitialized);
    text.remove(0, roomBefore); // an unshared array only moves its start
    char *out = text.data();
    const char *const end = out + bound;
    const auto append = [&](QByteArrayView line) {
        if (Q_UNLIKELY(line.size() > end - out - kLineEnd.size()))
            qFatal("a datafile line overran the room reckoned for it");
        if (!line.isEmpty())
            std::memcpy(out, line.data(), size_t(line.size()));
        std::memcpy(out + line.size(), kLineEnd.data(), size_t(kLineEnd.size()));
        out += line.size() + kLineEnd.size();
    };
    append(marker);
    append(versionLine);
    for (const auto &entry : entries)
        entry.ForEachLine(append);
    text.resize(out - text.constData());
    return text;
}

}
