// A save killed at any moment leaves the datafile complete, old or new, and never puts
// plain text on the disk.
#include "StoreTestSupport.h"

#include "store/DatafileMarker.h"
#include "store/DatafileSession.h"
#include "store/PasswordDataHolder.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// The saver gets this same text as its password argument, so both processes derive the same legacy
// key.
const QByteArray kPassword("crash test");

// The generation the file holds, or -1 with a reason when it is not one complete generation.
qint64 CompleteGeneration(const QString &path, QString *problem)
{
    // The file is opened read-only so that the check never rewrites it between kills. A refusal
    // with an empty error text gets a generic reason.
    const DatafileSession::OpenResult opened = OpenDatafile(path, kPassword, DatafileSession::Access::ReadOnly);
    if (!opened.session) {
        *problem = opened.error.isEmpty() ? QStringLiteral("refused as damaged or of another password") : opened.error;
        return -1;
    }
    const PasswordDataHolder &holder = opened.session->Entries();
    const PasswordData *first = holder.Get(0);
    // The saver stores a generation's entry count in every entry's warning period, so a full file
    // holds as many entries as the first entry's period says. For example, generation 7 holds 200
    // + 7 = 207 entries. A null first entry means the list is empty.
    if (!first || holder.GetCount() != first->GetWarningPeriod()) {
        *problem = QStringLiteral("wrong number of entries");
        return -1;
    }
    for (int i = 0; i < holder.GetCount(); ++i) {
        const PasswordData *entry = holder.Get(i);
        // Each entry must carry the first entry's generation as its expiry day and its own index
        // in the user name. This catches a file that mixes two saves or lacks entries in the
        // middle.
        if (entry->GetExpiryDay() != first->GetExpiryDay()
            || entry->GetUserName() != "item " + QByteArray::number(i)) {
            *problem = QStringLiteral("entries of different generations");
            return -1;
        }
    }
    return first->GetExpiryDay();
}

}

class TestCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSaving();
};

void TestCrashSafety::killedWhileSaving()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.skx"));
    {
        // Seeds generation 0 in the saver's format: expiry 0, period 1 for a single entry, user
        // "item 0". The saver reads the first entry's expiry day to choose its next generation, so
        // it needs this entry.
        const auto session = DatafileSession::Create(path, LegacyKey(kPassword)).session;
        QVERIFY(session);
        session->Entries().Add(PasswordData("generation 0", "item 0", "secret", " ", 0, false, 1, QByteArrayList{}));
        QVERIFY(session->Save().Ok());
    }

    // A fixed seed repeats the same kill delays on every run.
    QRandomGenerator random(20240601);
    qint64 lastGeneration = 0;
    int killsAfterProgress = 0;
    for (int kill = 0; kill < 120; ++kill) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(QStringLiteral(SEKROVA_CRASH_SAVER), {path, QString::fromLatin1(kPassword)});
        QVERIFY(saver.waitForStarted());
        // Waits 5 to 64 ms. A true return would mean the endless saver exited, for instance after
        // a failed open or save.
        QVERIFY2(!saver.waitForFinished(5 + random.bounded(60)), "the saver stopped by itself");
        saver.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(saver.waitForFinished());

        QString problem;
        const qint64 generation = CompleteGeneration(path, &problem);
        // A broken file yields -1 and fails here, because lastGeneration never drops below 0. The
        // generation may stay the same when no save completed since the last kill, but it may
        // never go back.
        QVERIFY2(generation >= lastGeneration, qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(problem)));
        if (generation > lastGeneration)
            ++killsAfterProgress;
        lastGeneration = generation;

        const QStringList names = FileNames(dir.path());
        QVERIFY2(names.size() <= 2, qPrintable(names.join(u' '))); // the datafile and perhaps its .tmp
        // The marker and the text "generation " occur in every plain text the saver builds.
        // Finding either in any file, the temporary one included, would mean unencrypted content
        // reached the disk.
        QVERIFY(!AnyFileContains(dir.path(), DatafileMarker()));
        QVERIFY(!AnyFileContains(dir.path(), "generation "));
    }
    // The kills landed while saves were under way, not only before the first one.
    qInfo("%d of the kills came after new saves; the last file holds generation %lld", killsAfterProgress,
          lastGeneration);
    // At least 10 of the 120 kills must come after a completed new save, so the check covers a
    // saver that kept making progress.
    QVERIFY(killsAfterProgress >= 10);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_CrashSafety.moc"
