// Helper for the crash-safety test: loads the datafile and saves it again with new content,
// over and over, until it is killed. Generation g holds entries that all name g, so a
// reader can tell a complete file from a mixed or partial one.
#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <datafile> <password>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const KeyMaterial key = KeyMaterial::ForLegacyPassword(QByteArray(argv[2]));
    for (;;) {
        const DatafileSession::OpenResult opened = DatafileSession::Open(path, key, DatafileSession::Access::ReadWrite);
        if (!opened.session) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(opened.error));
            return 1;
        }
        PasswordDataHolder &holder = opened.session->Entries();
        const qint64 generation = holder.Get(0)->GetExpiryDay() + 1;
        while (holder.GetCount() > 0)
            holder.Remove(0);
        const int count = 200 + int(generation % 200);
        for (int i = 0; i < count; ++i) {
            const QByteArray label = "generation " + QByteArray::number(generation);
            holder.Add(PasswordData(label, "item " + QByteArray::number(i), "secret", " ",
                                    qint32(generation), false, count,
                                    QByteArrayList{label, QByteArray(100, 'x')}));
        }
        const DatafileSession::WriteResult written = opened.session->Save();
        if (!written.Ok()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(written.error));
            return 1;
        }
    }
}
