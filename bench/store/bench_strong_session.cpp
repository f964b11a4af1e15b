// A whole session over a 100,000-entry datafile, strong beside legacy, with the key already
// held (the derivation alone is bench_strong's DeriveKey): opening (read, decrypt, parse) and
// saving (check the file is unchanged, serialize, encrypt, write, flush, rename). Compare the
// saves with bench_store's SaveFloor/100000 and SaveFloorAtomic/100000.
#include "BenchData.h"

#include "store/DatafileSession.h"
#include "store/KeyMaterial.h"
#include "store/PasswordDataHolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 100000;

struct Datafile
{
    QString path;
    KeyMaterial key;
};

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The same entries under either protection; range 0 is legacy, 1 strong.
const Datafile &DatafileOf(bool strong)
{
    static const Datafile legacy = [] {
        const QString path = Folder().filePath(QStringLiteral("legacy.skx"));
        BenchData::WriteDatafile(path, kEntries);
        return Datafile{path, BenchData::LegacyKey()};
    }();
    static const Datafile strongFile = [] {
        const QString path = Folder().filePath(QStringLiteral("strong.skx"));
        QFile::copy(legacy.path, path);
        const KeyMaterial key =
            KeyMaterial::ForNewPassword(QString::fromLatin1(BenchData::kPassword), KeyMaterial::Protection::Strong)
                .value();
        const auto opened = DatafileSession::Open(path, legacy.key, DatafileSession::Access::ReadWrite);
        if (!opened.session || !opened.session->ChangeKey(key).Ok())
            qFatal("cannot write the strong benchmark datafile");
        return Datafile{path, key};
    }();
    return strong ? strongFile : legacy;
}

void Open(benchmark::State &state)
{
    const Datafile &file = DatafileOf(state.range(0) != 0);
    for (auto _ : state) {
        auto opened = DatafileSession::Open(file.path, file.key, DatafileSession::Access::ReadOnly);
        benchmark::DoNotOptimize(opened.session->Entries().GetCount());
        state.PauseTiming(); // dropping the list is not part of opening it
        opened.session.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(file.path).size());
}

void Save(benchmark::State &state)
{
    const Datafile &file = DatafileOf(state.range(0) != 0);
    const auto opened = DatafileSession::Open(file.path, file.key, DatafileSession::Access::ReadWrite);
    for (auto _ : state) {
        if (!opened.session->Save().Ok())
            state.SkipWithError("cannot save");
    }
    state.SetBytesProcessed(state.iterations() * QFile(file.path).size());
}

}

BENCHMARK(Open)->ArgName("strong")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->ArgName("strong")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
