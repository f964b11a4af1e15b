/*
 * Builds the benchmark datafiles: WriteDatafile fills a new session with generated entries under
 * the legacy key of kPassword and saves it. ShuffledDescription gives unordered descriptions for
 * sorting.
 */
#include "BenchData.h"

#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"

#include <QFileInfo>

namespace BenchData {

QByteArray ShuffledDescription(int index)
{
    // A fixed permutation of the index, spelled out in letters of both cases.
    quint32 value = quint32(index) * 2654435761u;
    QByteArray text;
    for (int i = 0; i < 8; ++i) {
        const char letter = char('a' + value % 26);
        // Bit 0x100 of the running value picks upper case. For index 0 the value is 0, so the
        // first letter is a lowercase 'a'.
        text += (value & 0x100) ? char(letter - 'a' + 'A') : letter;
        // The per-step term keeps later letters changing even after the division brings the value
        // to zero.
        value = value / 26 + 0x9E37u * quint32(i + 1);
    }
    // The appended index keeps every description distinct even when two letter runs match.
    return text + ' ' + QByteArray::number(index);
}

KeyMaterial LegacyKey()
{
    return KeyMaterial::ForLegacyPassword(kPassword);
}

qint64 WriteDatafile(const QString &path, int count)
{
    const DatafileSession::OpenResult created = DatafileSession::Create(path, LegacyKey());
    if (!created.session)
        qFatal("cannot create the benchmark datafile: %s", qPrintable(created.error));
    PasswordDataHolder &holder = created.session->Entries();
    for (int i = 0; i < count; ++i) {
        // Zero padding to six digits gives, for example, "Account 000042".
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        // Every fifth entry gets an expiry day of 38000 plus i modulo 365; the rest pass -1.
        holder.Add(PasswordData(
            "Account " + number, "user" + number, "pw-" + QByteArray::number(i * 7919u, 16).rightJustified(8, '0'),
            "Modified: 01.08.2003, 10:00:00", i % 5 == 0 ? 38000 + i % 365 : -1, false, 3,
            QByteArrayList{"https://site" + number + ".example.com/", "Note " + number}));
    }
    // A failed save ends the program, so no benchmark runs on a partial file.
    if (!created.session->Save().Ok())
        qFatal("cannot write the benchmark datafile");
    return QFileInfo(path).size();
}

}
