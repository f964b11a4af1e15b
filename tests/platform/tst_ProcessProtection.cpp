/*
 * Checks that ProtectProcessMemory makes the process non-dumpable and sets both core-file limits
 * to zero, starting from the loosest core limit the process may set.
 */
#include "platform/ProcessProtection.h"

#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>

class TestProcessProtection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noCoreFileAndNoDebuggerOfTheSameUser()
    {
        rlimit allowed{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &allowed), 0);
        allowed.rlim_cur = allowed.rlim_max; // as `ulimit -c unlimited` would, where allowed
        QCOMPARE(setrlimit(RLIMIT_CORE, &allowed), 0);
        // Dumpable is 1 before the call, so the later 0 can only come from ProtectProcessMemory.
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);

        ProtectProcessMemory();

        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        rlimit core{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &core), 0);
        QCOMPARE(core.rlim_cur, rlim_t(0));
        QCOMPARE(core.rlim_max, rlim_t(0));
    }
};

QTEST_GUILESS_MAIN(TestProcessProtection)
#include "tst_ProcessProtection.moc"
