#pragma once

#include "store/LineIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cstring>
#include <span>

class QDateTime;

// One entry. Texts are kept as Windows-1252 bytes, the datafile's, and read by the rest of
// the program as QStrings. Immutable after construction but for the reported flag and the
// source position: an edit builds a new entry (EntryFields makes one from QStrings).
//
// An entry read from a datafile keeps its texts in the file's text, which its list owns, so
// it must not outlive that list: what is kept elsewhere is a copy made from its texts.
class PasswordData
{
public:
    PasswordData(QByteArrayView description, QByteArrayView userName, QByteArrayView password,
                 QByteArrayView modificationText, qint32 expiryDay, bool reported, qint32 warningPeriod,
                 const QList<QByteArray> &infoLines, qint32 sourcePosition = -1);

    // The same from views of text held elsewhere, as the datafile reader has them.
    static PasswordData FromViews(QByteArrayView description, QByteArrayView userName, QByteArrayView password,
                                  QByteArrayView modificationText, qint32 expiryDay, bool reported,
                                  qint32 warningPeriod, std::span<const QByteArrayView> infoLines);

    // Where an entry of the current datafile layout starts: its four texts, its four number
    // lines, then its info lines. The lines must outlive the entry.
    struct DatafilePlace
    {
        const LineIndex *lines;
        qsizetype firstLine;
    };
    PasswordData(DatafilePlace place, qint32 expiryDay, bool reported, qint32 warningPeriod,
                 qsizetype infoLineCount)
        : m_sourcePosition(-1)
        , m_expiryDay(expiryDay)
        , m_warningPeriod(warningPeriod)
        , m_reported(reported)
        , m_infoLineCount(infoLineCount)
        , m_datafileLines(place.lines)
        , m_firstLine(place.firstLine)
    {
    }

    PasswordData(PasswordData &&) noexcept = default;
    PasswordData &operator=(PasswordData &&) noexcept = default;
    PasswordData(const PasswordData &) = delete;
    PasswordData &operator=(const PasswordData &) = delete;

    static constexpr qint32 kNoExpiryDate = -1;

    qint32 GetSourcePosition() const { return m_sourcePosition; }
    QByteArray GetDescription() const { return Text(kDescription).toByteArray(); }
    QByteArray GetUserName() const { return Text(kUserName).toByteArray(); }
    QByteArray GetPassword() const { return Text(kPassword).toByteArray(); }
    QByteArray GetModificationText() const { return Text(kModificationText).toByteArray(); }
    qint32 GetExpiryDay() const { return m_expiryDay; }
    bool IsReported() const { return m_reported; }
    qint32 GetWarningPeriod() const { return m_warningPeriod; }
    QList<QByteArray> GetInfoLines() const;
    qsizetype GetInfoLineCount() const { return m_infoLineCount; }

    // The texts decoded, on each call: what the program shows, searches and exports. The
    // Get* bytes above serve the store itself.
    QString Description() const;
    QString UserName() const;
    QString Password() const;
    QString ModificationText() const;
    QStringList InfoLines() const;

    bool HasExpiryDate() const { return m_expiryDay != kNoExpiryDate; }

    void SetReported(bool reported) { m_reported = reported; }
    void SetSourcePosition(qint32 index) { m_sourcePosition = index; }

    // A copy that holds its own texts, for a list that outlives the datafile's text.
    PasswordData OwnCopy(qint32 sourcePosition) const;
    // The copy command's new entry: "Copy of " and this description, the same user name,
    // password and info lines byte for byte, the stamp of `now`, no expiry date, reported,
    // and no warning period.
    PasswordData Duplicate(const QDateTime &now) const;

    // False when a text holds a line break or a zero byte: the datafile could not hold it
    // on its line, or could not read it back.
    bool FitsOnItsLines() const;

    // The entry's lines in the current datafile layout.
    QList<QByteArray> ToLines() const;
    // The same lines, each handed to `sink` as a QByteArrayView that lives for the call.
    template <typename Sink>
    void ForEachLine(Sink &&sink) const;
    // At least the size of those lines, each with a CR LF, without reading the texts of an
    // entry read from a datafile: a large list is then written in one pass over its texts.
    qsizetype LinesSizeBound() const;

    using End = qsizetype; // where a text ends in the block

private:
    enum TextIndex : qsizetype { kDescription, kUserName, kPassword, kModificationText, kFirstInfoLine };

    // The number lines between the texts and the info lines in the datafile.
    static constexpr qsizetype kNumberLineCount = 4;

    PasswordData(QByteArray block, qsizetype infoLineCount, qint32 expiryDay, bool reported, qint32 warningPeriod,
                 qint32 sourcePosition);

    // This entry's user name, password and info lines with the other fields given.
    PasswordData Repacked(QByteArrayView description, QByteArrayView modificationText, qint32 expiryDay,
                          bool reported, qint32 warningPeriod, qint32 sourcePosition) const;

    // Text `index`: the four texts, then the info lines.
    QByteArrayView Text(qsizetype index) const;
    QByteArrayView BlockText(qsizetype index) const;
    QByteArrayView FileLineText(qsizetype index) const;
    qsizetype TextCount() const { return kFirstInfoLine + m_infoLineCount; }

    qint32 m_sourcePosition;
    qint32 m_expiryDay;
    qint32 m_warningPeriod;
    bool m_reported;
    qsizetype m_infoLineCount;
    // The texts of an entry made in memory, in one allocation: first where each text ends,
    // then the texts back to back.
    QByteArray m_block;
    // Or, for an entry read from a datafile, the file's lines from m_firstLine on.
    const LineIndex *m_datafileLines = nullptr;
    qsizetype m_firstLine = 0;
};

inline QByteArrayView PasswordData::Text(qsizetype index) const
{
    return m_datafileLines ? FileLineText(index) : BlockText(index);
}

inline QByteArrayView PasswordData::BlockText(qsizetype index) const
{
    const char *ends = m_block.constData();
    End begin = 0;
    End end = 0;
    if (index > 0)
        std::memcpy(&begin, ends + (index - 1) * qsizetype(sizeof(End)), sizeof begin);
    std::memcpy(&end, ends + index * qsizetype(sizeof(End)), sizeof end);
    const char *texts = ends + TextCount() * qsizetype(sizeof(End));
    return QByteArrayView(texts + begin, end - begin);
}

inline QByteArrayView PasswordData::FileLineText(qsizetype index) const
{
    const qsizetype line = index < kFirstInfoLine ? index : index + kNumberLineCount;
    return m_datafileLines->Line(m_firstLine + line);
}

template <typename Sink>
void PasswordData::ForEachLine(Sink &&sink) const
{
    const auto number = [&](qint64 value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        sink(QByteArrayView(digits, result.ptr - digits));
    };
    for (qsizetype i = kDescription; i <= kModificationText; ++i)
        sink(Text(i));
    number(m_expiryDay);
    sink(m_reported ? QByteArrayView("TRUE") : QByteArrayView("FALSE"));
    number(m_warningPeriod);
    number(m_infoLineCount);
    for (qsizetype i = kFirstInfoLine; i < TextCount(); ++i)
        sink(Text(i));
}
