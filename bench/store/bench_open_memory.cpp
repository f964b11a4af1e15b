// Peak memory of opening a datafile of about 10 MB, beyond what the program held before.
// Writing the file happens in a child process so that it leaves no trace in this one.
#include "BenchData.h"

#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

constexpr int kEntriesFor10MB = 10 * 1000 * 1000 / 136; // 136 bytes per entry on disk

}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write") == 0) {
        BenchData::WriteDatafile(QString::fromLocal8Bit(argv[2]), kEntriesFor10MB);
        return 0;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("memory.skx"));
    if (QProcess::execute(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--write"), path}) != 0) {
        std::fprintf(stderr, "cannot write the datafile\n");
        return 1;
    }
    const double megabytes = double(QFileInfo(path).size()) / 1e6;

    const long before = PeakKilobytes();
    const auto session =
        DatafileSession::Open(path, BenchData::LegacyKey(), DatafileSession::Access::ReadOnly).session;
    const long after = PeakKilobytes();
    if (!session) {
        std::fprintf(stderr, "cannot open the datafile\n");
        return 1;
    }
    const double grown = double(after - before) * 1024 / 1e6;
    std::printf("datafile %.1f MB, %d entries; peak before %.1f MB, after %.1f MB; grown %.1f MB = %.2f x the file\n",
                megabytes, session->Entries().GetCount(), before * 1024 / 1e6, after * 1024 / 1e6, grown, grown / megabytes);
    return 0;
}
