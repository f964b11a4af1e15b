// Arbitrary bytes as an encrypted datafile and as decrypted datafile text. Besides not
// crashing, whatever loads must save and load again to the very same entries.
#include "store/DatafileMarker.h"
#include "store/DatafileParser.h"
#include "store/FileError.h"
#include "store/FileManager.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool SameEntries(const ParsedDatafile &a, const ParsedDatafile &b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const PasswordData &x = a.entries[i];
        const PasswordData &y = b.entries[i];
        if (x.GetDescription() != y.GetDescription() || x.GetUserName() != y.GetUserName()
            || x.GetPassword() != y.GetPassword() || x.GetModificationText() != y.GetModificationText()
            || x.GetExpiryDay() != y.GetExpiryDay() || x.IsReported() != y.IsReported()
            || x.GetWarningPeriod() != y.GetWarningPeriod() || x.GetInfoLines() != y.GetInfoLines())
            return false;
    }
    return true;
}

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_datafile_loader: %s\n", what);
    std::abort();
}

void ParseAndRoundTrip(const QByteArray &plain)
{
    const QByteArray marker = DatafileMarker();
    ParsedDatafile parsed;
    try {
        parsed = DatafileText::Parse(plain, marker);
    } catch (const FileError &) {
        return; // a clean refusal
    }
    const QByteArray saved = DatafileText::Serialize(marker, parsed.entries);
    try {
        const ParsedDatafile reloaded = DatafileText::Parse(saved, marker);
        if (reloaded.layout != ParsedDatafile::Layout::Current)
            Fail("a saved file is not in the current layout");
        if (!SameEntries(parsed, reloaded))
            Fail("saving and loading again changed the entries");
        if (DatafileText::Serialize(marker, reloaded.entries) != saved)
            Fail("saving twice gave different text");
    } catch (const FileError &) {
        Fail("a saved file does not load");
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    // The passwords of the fixtures that seed the corpus, so that mutated datafiles decrypt.
    static const QByteArray kPasswords[] = {"secret", "kestrel-42", "oldtimer", "letmein", "", "chunky-bacon",
                                            QByteArray::fromHex("4772fcdf65a780")};
    const FileManager fileManager(DatafileMarker());
    for (const QByteArray &password : kPasswords) {
        QByteArray plain;
        if (fileManager.Decrypt(input, password, &plain)) {
            if (fileManager.Encrypt(plain, password).mid(38) != input.mid(38))
                Fail("encrypting the decrypted text did not give the file back");
            ParseAndRoundTrip(plain);
        }
    }

    // The same bytes as decrypted text, as they stand and behind a marker line.
    ParseAndRoundTrip(input);
    ParseAndRoundTrip(DatafileMarker() + "\r\n" + input);
    return 0;
}
