// The strong container beside the legacy encryption of the same text: the key derivation
// alone at the writing costs, then sealing and opening the text of a 100,000-entry datafile
// with the key already derived, as every save and open of a session does.
#include "BenchData.h"

#include "store/DatafileMarker.h"
#include "store/FileManager.h"
#include "store/SafeFile.h"
#include "store/StrongContainer.h"
#include "store/StrongKey.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// The number of entries in the datafile whose decrypted text every seal, open, encrypt and decrypt
// benchmark uses.
constexpr int kEntries = 100000;

// Built once, as a QString for the strong key functions; the legacy calls take kPassword as bytes.
const QString &Password()
{
    static const QString password = QString::fromLatin1(BenchData::kPassword);
    return password;
}

const QByteArray &PlainText()
{
    // The lambda runs only on the first call, so writing and decrypting the datafile stays outside
    // every timed loop. The folder is removed once the plain text is read.
    static const QByteArray text = [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bench.skx"));
        BenchData::WriteDatafile(path, kEntries);
        const std::optional<QByteArray> stored = SafeFile::ReadAll(path);
        QByteArray plain;
        // A read or decrypt failure is fatal, so no benchmark measures empty text.
        if (!stored || !FileManager(DatafileMarker()).Decrypt(*stored, BenchData::kPassword, &plain))
            qFatal("cannot read the benchmark datafile");
        return plain;
    }();
    return text;
}

const StrongKey &Key()
{
    // Derived once on first use, so its cost stays out of StrongSeal and StrongOpen. DeriveKey
    // measures it alone.
    static const StrongKey key = StrongKey::ForNewPassword(Password());
    return key;
}

void DeriveKey(benchmark::State &state)
{
    // The salt is drawn once before the loop, so its random draw is not timed.
    const StrongContainer::Salt salt = StrongContainer::RandomSalt();
    for (auto _ : state) {
        const SecretBytes key = StrongContainer::DeriveKey(Password(), salt, StrongContainer::WriteCosts());
        benchmark::DoNotOptimize(key.data());
    }
}

void StrongSeal(benchmark::State &state)
{
    const QByteArray &text = PlainText();
    const StrongKey &key = Key();
    for (auto _ : state) {
        const QByteArray file = key.Seal(text);
        benchmark::DoNotOptimize(file.data());
    }
    // Throughput counts the plain text, not the sealed output, so every benchmark here compares on
    // the same bytes.
    state.SetBytesProcessed(state.iterations() * PlainText().size());
}

void StrongOpen(benchmark::State &state)
{
    // Sealed once before the loop, so only opening is timed.
    const QByteArray file = Key().Seal(PlainText());
    for (auto _ : state) {
        const QByteArray text = Key().Open(file);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * PlainText().size());
}

void LegacyEncrypt(benchmark::State &state)
{
    const FileManager fileManager(DatafileMarker());
    for (auto _ : state) {
        // The legacy call takes the password bytes on every call; no key object is held between
        // calls.
        const QByteArray file = fileManager.Encrypt(PlainText(), BenchData::kPassword);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(state.iterations() * PlainText().size());
}

void LegacyDecrypt(benchmark::State &state)
{
    const FileManager fileManager(DatafileMarker());
    // Encrypted once before the loop, so only decryption is timed.
    const QByteArray file = fileManager.Encrypt(PlainText(), BenchData::kPassword);
    for (auto _ : state) {
        QByteArray text;
        // A failed decryption marks the run as an error instead of reporting its time.
        if (!fileManager.Decrypt(file, BenchData::kPassword, &text))
            state.SkipWithError("cannot decrypt");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * PlainText().size());
}

}

BENCHMARK(DeriveKey)->Unit(benchmark::kMillisecond);
BENCHMARK(StrongSeal)->Unit(benchmark::kMillisecond);
BENCHMARK(StrongOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(LegacyEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(LegacyDecrypt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
