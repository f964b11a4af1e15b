// Open, save and sort of large datafiles, each beside the floor it cannot beat: the bare
// read and XOR of the same bytes, or the bare write and fsync of them (SaveFloorAtomic adds
// what every safe save needs: a new file, its rename into place and the folder's flush).
#include "BenchData.h"

#include "store/Cryptography.h"
#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

QString DatafileOf(int count)
{
    const QString path = Folder().filePath(QStringLiteral("bench-%1.skx").arg(count));
    if (!QFile::exists(path))
        BenchData::WriteDatafile(path, count);
    return path;
}

void Open(benchmark::State &state)
{
    const QString path = DatafileOf(int(state.range(0)));
    for (auto _ : state) {
        auto opened = DatafileSession::Open(path, BenchData::LegacyKey(), DatafileSession::Access::ReadOnly);
        benchmark::DoNotOptimize(opened.session->Entries().GetCount());
        state.PauseTiming(); // dropping the list is not part of opening it
        opened.session.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void OpenFloor(benchmark::State &state)
{
    const QString path = DatafileOf(int(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read");
        QByteArray bytes = file.readAll();
        const Cryptography cryptography(BenchData::kPassword);
        for (qsizetype offset = 0; offset < bytes.size(); offset += Cryptography::kBufferSize)
            cryptography.DecryptBuffer(qMin(Cryptography::kBufferSize, bytes.size() - offset), bytes.data() + offset);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void Save(benchmark::State &state)
{
    const QString source = DatafileOf(int(state.range(0)));
    const QString path = Folder().filePath(QStringLiteral("saved.skx"));
    QFile::remove(path);
    QFile::copy(source, path);
    const auto opened = DatafileSession::Open(path, BenchData::LegacyKey(), DatafileSession::Access::ReadWrite);
    if (!opened.session)
        qFatal("cannot open the benchmark datafile");
    for (auto _ : state) {
        if (!opened.session->Save().Ok())
            state.SkipWithError("cannot save");
    }
    state.SetBytesProcessed(state.iterations() * QFile(source).size());
}

void SaveFloor(benchmark::State &state)
{
    const qint64 size = QFile(DatafileOf(int(state.range(0)))).size();
    const QByteArray bytes(size, 'x');
    const QString path = Folder().filePath(QStringLiteral("floor.bin"));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != size || !file.flush()
            || ::fsync(file.handle()) != 0)
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// What an atomic save cannot do without: create a new file beside the datafile, write the
// same number of bytes, flush it, rename it over the datafile and flush the folder.
void SaveFloorAtomic(benchmark::State &state)
{
    const qint64 size = QFile(DatafileOf(int(state.range(0)))).size();
    const QByteArray bytes(size, 'x');
    const QByteArray path = QFile::encodeName(Folder().filePath(QStringLiteral("floor-atomic.bin")));
    const QByteArray temporary = path + ".tmp";
    const QByteArray folder = QFile::encodeName(Folder().path());
    for (auto _ : state) {
        const int file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool written = file >= 0 && ::write(file, bytes.constData(), size_t(size)) == size
                             && ::fsync(file) == 0;
        if (file >= 0)
            ::close(file);
        const int directory = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!written || ::rename(temporary.constData(), path.constData()) != 0 || directory < 0
            || ::fsync(directory) != 0)
            state.SkipWithError("cannot write");
        if (directory >= 0)
            ::close(directory);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void Sort(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::unique_ptr<PasswordDataHolder> holder;
    for (auto _ : state) {
        state.PauseTiming(); // building the unsorted list and dropping the last one are not the sort
        holder = std::make_unique<PasswordDataHolder>();
        for (int i = 0; i < count; ++i)
            holder->Add(PasswordData(BenchData::ShuffledDescription(i), "u", "p", " ", -1, false, 3,
                                     QByteArrayList{}));
        state.ResumeTiming();
        holder->Sort(true);
        benchmark::DoNotOptimize(holder->Get(0));
    }
}

}

BENCHMARK(Open)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveFloorAtomic)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sort)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
