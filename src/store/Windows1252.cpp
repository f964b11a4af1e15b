/*
 * Converts between bytes and Qt strings one byte per UTF-16 unit. Bytes outside 0x80 to 0x9F map
 * to the code point of the same value, while those inside go through a 32-entry table. Encode
 * inverts that table through ByteFor.
 */
#include "store/Windows1252.h"

#include <QList>

#include <array>

namespace {

// Unicode for the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined
// map to the C1 control of the same value so that they round-trip unchanged.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Units below 0x80 and from 0xA0 to 0xFF are their own byte, so 0xE9 gives 0xE9. Others are looked
// up: table index i gives byte 0x80 + i, and a unit not found, such as a surrogate half, gives -1.
int ByteFor(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return int(0x80 + i);
    }
    return -1;
}

}

namespace Windows1252 {

bool Holds(QChar c)
{
    return ByteFor(c.unicode()) >= 0;
}

QString Decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(kHighControls[value - 0x80]) : QChar(char16_t(value));
    }
    return text;
}

QString NameOfFirst(QStringView text)
{
    // toUcs4 joins a surrogate pair, so a character beyond 16 bits is named whole; empty text
    // yields code point 0.
    const char32_t codePoint = text.toUcs4().value(0);
    // Uppercase hex padded to at least four digits: 0xE9 prints as 00E9, 0x1F600 as 1F600.
    return QStringLiteral("The character \"%1\" (U+%2)")
        .arg(QString::fromUcs4(&codePoint, 1),
             QString::number(uint(codePoint), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

bool Encode(QStringView text, QByteArray *bytes, QString *error)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    char *out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int value = ByteFor(text[i].unicode());
        // `bytes` is assigned only after the loop, so a refused text leaves the caller's array
        // untouched; `error` may be null.
        if (value < 0) {
            if (error)
                *error = NameOfFirst(text.sliced(i))
                         + QStringLiteral(" cannot be stored: the datafile holds Windows-1252 text only.");
            return false;
        }
        *out++ = char(value);
    }
    *bytes = result;
    return true;
}

QByteArray EncodeKnownGood(QStringView text)
{
    QByteArray bytes;
    const bool fits = Encode(text, &bytes);
    // Checked in debug builds only; in release a text that does not fit returns an empty array.
    Q_ASSERT(fits);
    Q_UNUSED(fits);
    return bytes;
}

}
