/*
 * Runs the command-line tool as a child process against copies of fixture datafiles, feeding
 * passwords on standard input. It then checks the exit status, the output and what is left on
 * disk. All tests share one temporary folder, and Run() points XDG_CONFIG_HOME into it, so
 * settings come only from files a test writes there. Copy() replaces any earlier copy, so a
 * datafile starts as shipped; generated files such as a converted .skx stay unless a test removes
 * them. A JSON file beside each fixture holds its password and expected entries.
 */
#include "store/DatafileMarker.h"
#include "store/FileManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Result
{
    // The exit code after a normal exit, else -1 (see Run).
    int status = -1;
    QByteArray out;
    QByteArray err;
};

QByteArray ReadFile(const QString &path)
{
    // Empty when the file cannot be opened, so a missing file compares equal to an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper; the failure is recorded, but the calling test goes
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QJsonObject FixtureDescription(const QString &name)
{
    // The folder macro is joined with "/" at compile time; a missing or invalid JSON file yields
    // an empty object.
    return QJsonDocument::fromJson(ReadFile(QStringLiteral(SEKROVA_FIXTURES_DIR "/") + name + QStringLiteral(".json")))
        .object();
}

}

class TestCli : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files from one test are still there in the next.
    QTemporaryDir m_dir;

    QString Copy(const QString &fixture)
    {
        const QString target = m_dir.filePath(fixture);
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        QFile::copy(QStringLiteral(SEKROVA_FIXTURES_DIR "/") + fixture, target);
        // Owner read and write only, whatever the fixture's own permissions are.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

    Result Run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        // Relative paths such as those in the exitStatus rows resolve against the temporary
        // folder.
        process.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(SEKROVA_CLI_PATH), arguments);
        // All input is written up front and the channel is closed, so a read beyond it meets end
        // of input; the "no password given" row relies on this.
        process.write(input);
        process.closeWriteChannel();
        // Waits up to 30 seconds; the results are read afterwards whether or not the tool
        // finished.
        process.waitForFinished(30000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // `list`, or `show` of the entry at `index`.
    Result ListOrShow(const QString &path, const QByteArray &password, int index = -1)
    {
        // show takes the index between the path and the option, hence the insert at position 2.
        QStringList arguments{index < 0 ? QStringLiteral("list") : QStringLiteral("show"), path,
                              QStringLiteral("--password-stdin")};
        if (index >= 0)
            arguments.insert(2, QString::number(index));
        // The password followed by a newline, as one typed line.
        return Run(arguments, password + '\n');
    }

    QJsonObject Export(const QString &path, const QByteArray &password)
    {
        const Result result = Run({QStringLiteral("export"), path, QStringLiteral("--password-stdin")}, password + '\n');
        // Output that is not a JSON object yields an empty object, whose fields then compare as
        // missing.
        return QJsonDocument::fromJson(result.out).object();
    }

private Q_SLOTS:
    void exportGivesTheFixtureEntriesAndWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("layout");
        QTest::newRow("2.5") << "basic" << "2.5";
        QTest::newRow("2.0") << "legacy" << "2.0";
        QTest::newRow("oldest") << "old" << "oldest";
        QTest::newRow("windows-1252") << "charset" << "2.5";
        QTest::newRow("empty password") << "nopass" << "2.5";
        QTest::newRow("six chunks") << "big" << "2.5";
    }
    void exportGivesTheFixtureEntriesAndWritesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, layout);
        const QJsonObject fixture = FixtureDescription(name);
        const QString path = Copy(name + QStringLiteral(".dat"));
        const QByteArray before = ReadFile(path);

        const QJsonObject exported = Export(path, fixture.value(QStringLiteral("password")).toString().toUtf8());

        QCOMPARE(exported.value(QStringLiteral("layout")).toString(), layout);
        QCOMPARE(exported.value(QStringLiteral("entries")).toArray(), fixture.value(QStringLiteral("entries")).toArray());
        // Export must only read: the bytes stay equal and no converted .skx appears beside the
        // copy.
        QCOMPARE(ReadFile(path), before);
        QVERIFY(!QFile::exists(m_dir.filePath(name + QStringLiteral(".skx"))));
    }

    void listAndShow()
    {
        const QString path = Copy(QStringLiteral("basic.dat"));
        const Result list = ListOrShow(path, "kestrel-42");
        QCOMPARE(list.status, 0);
        // One line per entry: its index, a tab and its description.
        QCOMPARE(list.out, QByteArray("0\tWebmail\n1\tOnline banking\n2\tHome router\n"));

        const Result show = ListOrShow(path, "kestrel-42", 1);
        QCOMPARE(show.status, 0);
        QVERIFY(show.out.contains("Password: pa55-w0rd\n"));
        QVERIFY(show.out.contains("Expiry day: 37894 (2003-09-30)\n"));
        QVERIFY(show.out.contains("    PIN letter arrived 30.05.2003\n"));
    }

    // A datafile must not drive the terminal that lists it.
    void listAndShowEscapeControlCharacters()
    {
        const QString path = m_dir.filePath(QStringLiteral("controls.dat"));
        // The plain text is encrypted directly, so the entry can hold control characters: escape
        // sequences and a bell in the description, a C1 byte in the user name, a tab in the
        // password and an escape in an info line. The literal is split after \x1b because a hex
        // escape would otherwise take the following b as a digit.
        WriteFile(path, FileManager(DatafileMarker())
                            .Encrypt(DatafileMarker() + "\r\nVersion:2.5\r\nevil\x1b]0;owned\x07\x1b[2J\r\n"
                                                        "u\x9d\r\np\tq\r\n \r\n-1\r\nFALSE\r\n3\r\n1\r\na\x1b" "b\r\n",
                                     "pw"));
        // Each control byte is printed as a backslash, an x and two hex digits instead of itself.
        QCOMPARE(ListOrShow(path, "pw").out, QByteArray("0\tevil\\x1b]0;owned\\x07\\x1b[2J\n"));

        const Result show = ListOrShow(path, "pw", 0);
        QCOMPARE(show.status, 0);
        QVERIFY(show.out.contains("User name: u\\x9d\n"));
        // A tab is printed as is, not escaped.
        QVERIFY(show.out.contains("Password: p\tq\n"));
        QVERIFY(show.out.contains("    a\\x1b" "b\n"));
        // No raw escape byte may reach the output anywhere.
        QVERIFY(!show.out.contains('\x1b'));
    }

    // Ctrl+C at the password prompt ends the program with the terminal's echo back on.
    void interruptedPromptRestoresEcho()
    {
        // A pseudo-terminal pair gives the tool a real terminal as standard input, whose echo flag
        // the test can read from its own end.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        termios settings{};
        QCOMPARE(::tcgetattr(terminal, &settings), 0);
        // Echo starts on, so finding it off later is the tool's doing.
        QVERIFY(settings.c_lflag & ECHO);

        QProcess process;
        // Only standard input becomes the terminal; output and error stay pipes to the test.
        process.setChildProcessModifier([terminal] { ::dup2(terminal, STDIN_FILENO); });
        // Without --password-stdin, the tool prompts on the terminal.
        process.start(QStringLiteral(SEKROVA_CLI_PATH), {QStringLiteral("list"), Copy(QStringLiteral("basic.dat"))});
        process.setReadChannel(QProcess::StandardError);
        QByteArray prompt;
        // Reads standard error until the prompt appears or 10 seconds pass with no new output.
        while (!prompt.contains("Password: ") && process.waitForReadyRead(10000))
            prompt += process.readAllStandardError();
        // Nothing else may be written before the prompt.
        QCOMPARE(prompt, QByteArray("Password: "));
        QCOMPARE(::tcgetattr(terminal, &settings), 0);
        QVERIFY2(!(settings.c_lflag & ECHO), "echo is off while the password is typed");

        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(10000));
        // SIGINT ends the tool through the signal, which QProcess reports as a crash exit.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(::tcgetattr(terminal, &settings), 0);
        // Echo must be back on after the tool has died.
        QVERIFY(settings.c_lflag & ECHO);
        ::close(terminal);
        ::close(master);
    }

    void csvQuotesFieldsThatNeedIt()
    {
        const QString path = Copy(QStringLiteral("legacy.dat"));
        const Result result = Run({QStringLiteral("export"), path, QStringLiteral("--format"), QStringLiteral("csv"),
                                   QStringLiteral("--password-stdin")},
                                  "oldtimer\n");
        QCOMPARE(result.status, 0);
        QVERIFY(result.out.startsWith("description,username,password,modified,expiry,reported,period,info\r\n"));
        // A field holding a line break is quoted with the CRLF inside the quotes, and each record
        // ends in CRLF.
        QVERIFY(result.out.contains("FTP server,upload,ftp#2002, ,-1,true,-1,\"ftp://files.example.com\r\nPort 21\"\r\n"));
    }

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        const QString pass = QStringLiteral("--password-stdin");
        // Expected statuses are 1 for usage and input errors, 2 for a wrong password, 3 for a file
        // that cannot be read as a datafile, 4 for a file missing, already there or not a file,
        // and 0 for help.
        QTest::newRow("no command") << QStringList{} << QByteArray() << 1;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << QByteArray() << 1;
        QTest::newRow("missing argument") << QStringList{QStringLiteral("show"), QStringLiteral("basic.dat"), pass}
                                          << QByteArray("kestrel-42\n") << 1;
        QTest::newRow("index out of range")
            << QStringList{QStringLiteral("show"), QStringLiteral("basic.dat"), QStringLiteral("3"), pass}
            << QByteArray("kestrel-42\n") << 1;
        QTest::newRow("unknown format")
            << QStringList{QStringLiteral("export"), QStringLiteral("basic.dat"), QStringLiteral("--format=xml"), pass}
            << QByteArray("kestrel-42\n") << 1;
        // Empty input: not even a password line.
        QTest::newRow("no password given") << QStringList{QStringLiteral("list"), QStringLiteral("basic.dat"), pass}
                                           << QByteArray() << 1;
        QTest::newRow("wrong password") << QStringList{QStringLiteral("list"), QStringLiteral("basic.dat"), pass}
                                        << QByteArray("wrong\n") << 2;
        QTest::newRow("malformed") << QStringList{QStringLiteral("list"), QStringLiteral("malformed.dat"), pass}
                                   << QByteArray("pw\n") << 3;
        QTest::newRow("unknown version") << QStringList{QStringLiteral("list"), QStringLiteral("v3.dat"), pass}
                                         << QByteArray("pw\n") << 3;
        QTest::newRow("cut off") << QStringList{QStringLiteral("list"), QStringLiteral("cut.dat"), pass}
                                 << QByteArray("kestrel-42\n") << 3;
        QTest::newRow("missing file") << QStringList{QStringLiteral("list"), QStringLiteral("absent.dat"), pass}
                                      << QByteArray("pw\n") << 4;
        // create refuses an existing file.
        QTest::newRow("create over a file") << QStringList{QStringLiteral("create"), QStringLiteral("basic.dat"), pass}
                                            << QByteArray("pw\n") << 4;
        QTest::newRow("help") << QStringList{QStringLiteral("passwd"), QStringLiteral("--help")} << QByteArray() << 0;
        // The password differs from the strong fixture's by one character.
        QTest::newRow("strong, wrong password")
            << QStringList{QStringLiteral("list"), QStringLiteral("strong.skx"), pass} << QByteArray("Starke 2026\n") << 2;
        QTest::newRow("strong, unknown version")
            << QStringList{QStringLiteral("list"), QStringLiteral("v2.skx"), pass} << QByteArray("Stärke 2026\n") << 3;
        // info needs no password and still reports status 3 for the altered file.
        QTest::newRow("info, unknown version") << QStringList{QStringLiteral("info"), QStringLiteral("v2.skx")}
                                               << QByteArray() << 3;
        QTest::newRow("info, a folder") << QStringList{QStringLiteral("info"), QStringLiteral(".")} << QByteArray() << 4;
        QTest::newRow("info, missing file") << QStringList{QStringLiteral("info"), QStringLiteral("absent.dat")}
                                            << QByteArray() << 4;
        // Asking for both protections at once is a usage error.
        QTest::newRow("both protections")
            << QStringList{QStringLiteral("passwd"), QStringLiteral("basic.dat"), QStringLiteral("--strong"),
                           QStringLiteral("--legacy"), pass}
            << QByteArray("kestrel-42\nnew\n") << 1;
    }
    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        // Each row rebuilds its files in the shared folder, so earlier rows leave nothing behind
        // that matters.
        const QString basic = Copy(QStringLiteral("basic.dat"));
        const FileManager files(DatafileMarker());
        // An encrypted datafile whose body holds only two lines after the version line.
        WriteFile(m_dir.filePath(QStringLiteral("malformed.dat")),
                  files.Encrypt(DatafileMarker() + "\r\nVersion:2.5\r\nonly\r\ntwo\r\n", "pw"));
        WriteFile(m_dir.filePath(QStringLiteral("v3.dat")), files.Encrypt(DatafileMarker() + "\r\nVersion:3.0\r\n", "pw"));
        // basic.dat cut to its first 60 bytes.
        WriteFile(m_dir.filePath(QStringLiteral("cut.dat")), ReadFile(basic).left(60));
        Copy(QStringLiteral("strong.skx"));
        // A copy of the strong fixture with the byte at offset 8 set to 2; the rows expect it to
        // be refused as an unknown version.
        WriteFile(m_dir.filePath(QStringLiteral("v2.skx")), ReadFile(m_dir.filePath(QStringLiteral("strong.skx"))).replace(8, 1, "\x02"));
        const QByteArray before = ReadFile(basic);

        const Result result = Run(arguments, input);

        QCOMPARE(result.status, status);
        // No row may change basic.dat, not even a create or passwd aimed at it.
        QCOMPARE(ReadFile(basic), before);
        // Every failure must explain itself on standard error.
        if (status != 0)
            QVERIFY2(!result.err.isEmpty(), "a failure says why");
    }

    void createMakesAnEmptyDatafile()
    {
        const QString path = m_dir.filePath(QStringLiteral("new.skx"));
        QCOMPARE(Run({QStringLiteral("create"), path, QStringLiteral("--legacy"), QStringLiteral("--password-stdin")},
                     "fresh\n")
                     .status,
                 0);
        QCOMPARE(ReadFile(path).size(), 91); // marker line and version line, encrypted
        // Neither group nor others may read the new file.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QJsonObject exported = Export(path, "fresh");
        // A new legacy datafile uses the 2.5 layout and holds no entries.
        QCOMPARE(exported.value(QStringLiteral("layout")).toString(), QStringLiteral("2.5"));
        QVERIFY(exported.value(QStringLiteral("entries")).toArray().isEmpty());
    }

    void protectionIsKeptUnlessChanged()
    {
        const QString path = Copy(QStringLiteral("strong.skx"));
        const QJsonArray entries = FixtureDescription(QStringLiteral("strong")).value(QStringLiteral("entries")).toArray();
        const auto passwd = [&](const QString &protection, const QByteArray &passwords) {
            return Run({QStringLiteral("passwd"), path, protection, QStringLiteral("--password-stdin")}, passwords).status;
        };
        const auto info = [&] { return Run({QStringLiteral("info"), path}).out; };

        // For a strong file, info prints the protection and its cost parameters: one pass and 8192
        // KiB as the fixture was written.
        QCOMPARE(info(), QByteArray("protection: strong\npasses: 1\nmemory: 8192 KiB\n"));
        QJsonObject exported = Export(path, "Stärke 2026");
        QCOMPARE(exported.value(QStringLiteral("protection")).toString(), QStringLiteral("strong"));
        QCOMPARE(exported.value(QStringLiteral("entries")).toArray(), entries);

        // Input is the current password line, then the new one.
        QCOMPARE(passwd(QStringLiteral("--legacy"), "Stärke 2026\nkestrel-42\n"), 0);
        QCOMPARE(info(), QByteArray("protection: legacy\n"));
        // The test expects a legacy rewrite with the basic fixture's password to reproduce
        // basic.dat byte for byte.
        QCOMPARE(ReadFile(path), ReadFile(QStringLiteral(SEKROVA_FIXTURES_DIR "/basic.dat")));
        exported = Export(path, "kestrel-42");
        QCOMPARE(exported.value(QStringLiteral("protection")).toString(), QStringLiteral("legacy"));
        QCOMPARE(exported.value(QStringLiteral("entries")).toArray(), entries);

        // Strong at the writing costs, and a password no legacy datafile could hold.
        QCOMPARE(passwd(QStringLiteral("--strong"), "kestrel-42\nkey \u2603\n"), 0);
        // The new strong file carries the tool's own cost settings, not the fixture's.
        QCOMPARE(info(), QByteArray("protection: strong\npasses: 3\nmemory: 262144 KiB\n"));
        // A character outside Windows-1252 works as part of a strong password.
        QCOMPARE(ListOrShow(path, "key \u2603").status, 0);
    }

    void createIsStrongByDefault()
    {
        const QString path = m_dir.filePath(QStringLiteral("strong-new.skx"));
        QCOMPARE(Run({QStringLiteral("create"), path, QStringLiteral("--password-stdin")}, "fresh\n").status, 0);
        // Only the first line, 19 bytes, is compared, since the cost lines follow it.
        QCOMPARE(Run({QStringLiteral("info"), path}).out.left(19), QByteArray("protection: strong\n"));
    }

    void passwdReplacesThePassword()
    {
        const QString path = Copy(QStringLiteral("basic.dat"));
        const QJsonArray entries = Export(path, "kestrel-42").value(QStringLiteral("entries")).toArray();
        // The current password, then the new one with characters beyond ASCII.
        QCOMPARE(Run({QStringLiteral("passwd"), path, QStringLiteral("--password-stdin")}, "kestrel-42\nGrüße€\n").status,
                 0);
        // The old password now fails with status 2.
        QCOMPARE(Run({QStringLiteral("list"), path, QStringLiteral("--password-stdin")}, "kestrel-42\n").status, 2);
        QCOMPARE(Export(path, "Grüße€").value(QStringLiteral("entries")).toArray(), entries);
    }

    void writingCommandConvertsAnOlderDatafile()
    {
        const QString path = Copy(QStringLiteral("old.dat"));
        // passwd on an old-format file keeps the same password here, but writes old.skx in place
        // of old.dat.
        QCOMPARE(Run({QStringLiteral("passwd"), path, QStringLiteral("--password-stdin")}, "letmein\nletmein\n").status, 0);
        const QString converted = m_dir.filePath(QStringLiteral("old.skx"));
        QVERIFY(!QFile::exists(path));
        const QJsonObject exported = Export(converted, "letmein");
        QCOMPARE(exported.value(QStringLiteral("layout")).toString(), QStringLiteral("2.5"));
        QCOMPARE(exported.value(QStringLiteral("entries")).toArray(),
                 FixtureDescription(QStringLiteral("old")).value(QStringLiteral("entries")).toArray());
        // Removed, so that a later test on old.dat can check that no old.skx appears.
        QFile::remove(converted);
    }

    // A password is refused, saying why, where it could not be taken exactly as typed.
    void passwordsThatCannotBeTakenAsTyped_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("said");
        // The expected text names the refused character and its code point.
        const QByteArray legacy = "The character \"\u2713\" (U+2713) cannot be part of a password of the legacy "
                                  "encryption";
        // Reading an existing legacy file with such a password gives status 2, while setting it as
        // a new password gives 1.
        QTest::newRow("legacy datafile, beyond Windows-1252")
            << QStringLiteral("basic.dat") << QStringList{QStringLiteral("list")} << QByteArray("kestrel-42\u2713\n")
            << 2 << legacy;
        QTest::newRow("new legacy password, beyond Windows-1252")
            << QStringLiteral("basic.dat") << QStringList{QStringLiteral("passwd"), QStringLiteral("--legacy")}
            << QByteArray("kestrel-42\nneu \u2713\n") << 1 << legacy;
        // Latin-1 bytes would each have become U+FFFD, making different passwords one.
        QTest::newRow("not UTF-8, legacy") << QStringLiteral("basic.dat") << QStringList{QStringLiteral("list")}
                                           << QByteArray("kestrel-\xE9\n") << 1 << QByteArray("not UTF-8");
        // The same refusal holds for a strong datafile.
        QTest::newRow("not UTF-8, strong") << QStringLiteral("strong.skx") << QStringList{QStringLiteral("list")}
                                           << QByteArray("St\xE4rke 2026\n") << 1 << QByteArray("not UTF-8");
    }
    void passwordsThatCannotBeTakenAsTyped()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, command);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QByteArray, said);
        const QString path = Copy(fixture);
        const QByteArray before = ReadFile(path);

        const Result result = Run(command + QStringList{path, QStringLiteral("--password-stdin")}, input);

        QCOMPARE(result.status, status);
        // Standard error is shown as the failure message.
        QVERIFY2(result.err.contains(said), result.err.constData());
        // No refusal may touch the datafile.
        QCOMPARE(ReadFile(path), before);
    }

    void passwdWithoutANewPasswordWritesNothing()
    {
        const QString path = Copy(QStringLiteral("old.dat"));
        const QByteArray before = ReadFile(path);

        // Only the current password is given, so the read of a new one meets end of input.
        const Result result = Run({QStringLiteral("passwd"), path, QStringLiteral("--password-stdin")}, "letmein\n");

        QCOMPARE(result.status, 1);
        QCOMPARE(ReadFile(path), before);
        // Nothing was converted either.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("old.skx"))));
    }

    void importsAtTheSameTimeAllLand()
    {
        const QString path = Copy(QStringLiteral("empty.dat"));
        const QStringList writers{QStringLiteral("a"), QStringLiteral("b")};
        // Two shells run 30 imports each at the same time against one datafile, 60 in all.
        const int imports = 30;
        for (const QString &writer : writers) {
            for (int i = 0; i < imports; ++i) {
                const QString name = QStringLiteral("%1-%2").arg(writer).arg(i);
                // Each import file holds one entry whose description is its own name and whose
                // password is derived from it, so each stored entry can be traced to the import
                // that wrote it.
                WriteFile(m_dir.filePath(name + QStringLiteral(".json")),
                          QStringLiteral(R"([{"description": "%1", "username": "u", "password": "pw-%1"}])")
                              .arg(name)
                              .toUtf8());
            }
        }
        // Each writer runs its imports one after the other and names those that succeeded.
        const QString script = QStringLiteral(
            "i=0; while [ $i -lt %1 ]; do printf 'secret\\n' | \"$0\" import \"$1\" \"$2-$i.json\" --password-stdin "
            ">/dev/null 2>&1 && echo \"$2-$i\"; i=$((i+1)); done").arg(imports);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString &writer : writers) {
            auto &process = processes.emplace_back(std::make_unique<QProcess>());
            process->setWorkingDirectory(m_dir.path());
            // With sh -c, the words after the script become $0, $1 and $2: the tool, the datafile
            // and the writer's name.
            process->start(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), script, QStringLiteral(SEKROVA_CLI_PATH), path, writer});
        }
        QStringList succeeded;
        for (const auto &process : processes) {
            QVERIFY(process->waitForFinished(100000));
            // Each shell prints the name of every import that exited with 0.
            succeeded += QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }

        const QJsonArray entries = Export(path, "secret").value(QStringLiteral("entries")).toArray();
        QStringList stored;
        for (const QJsonValue &entry : entries) {
            const QString description = entry.toObject().value(QStringLiteral("description")).toString();
            // Every stored password must match its own description, so no entry mixes two imports.
            QCOMPARE(entry.toObject().value(QStringLiteral("password")).toString(), QStringLiteral("pw-") + description);
            stored << description;
        }
        // At least one import must have succeeded.
        QVERIFY(!succeeded.isEmpty());
        succeeded.sort();
        stored.sort();
        // The sorted lists must be equal. No import reported as done is lost, none that failed
        // left an entry, and none landed twice.
        QCOMPARE(stored, succeeded);
    }

    void importAppendsWithDefaults()
    {
        const QString path = Copy(QStringLiteral("basic.dat"));
        // The object form with an "entries" array; other tests use a bare array.
        WriteFile(m_dir.filePath(QStringLiteral("in.json")),
                  R"({"entries": [{"description": "Café", "username": "me", "password": "p€ss",
                       "info": ["see www.example.com"]},
                      {"description": "Full", "username": "u", "password": "p", "modified": "Modified: x",
                       "expiry": 40000, "reported": true, "period": 9, "info": []}]})");
        const Result result = Run({QStringLiteral("import"), path, QStringLiteral("in.json"), QStringLiteral("--password-stdin")},
                                  "kestrel-42\n");
        QCOMPARE(result.status, 0);

        const QJsonArray entries = Export(path, "kestrel-42").value(QStringLiteral("entries")).toArray();
        // Three fixture entries, then the two imported ones, appended in input order.
        QCOMPARE(entries.size(), 5);
        const QJsonObject added = entries[3].toObject();
        QCOMPARE(added.value(QStringLiteral("description")).toString(), QStringLiteral("Café"));
        QCOMPARE(added.value(QStringLiteral("password")).toString(), QStringLiteral("p€ss"));
        // Fields left out get defaults: a generated modification text, expiry -1, not reported,
        // period 3.
        QVERIFY(added.value(QStringLiteral("modified")).toString().startsWith(QStringLiteral("Modified: ")));
        QCOMPARE(added.value(QStringLiteral("expiry")).toInt(), -1);
        QCOMPARE(added.value(QStringLiteral("reported")).toBool(), false);
        QCOMPARE(added.value(QStringLiteral("period")).toInt(), 3);
        QCOMPARE(added.value(QStringLiteral("info")).toArray(), QJsonArray{QStringLiteral("see www.example.com")});
        const QJsonObject full = entries[4].toObject();
        // Fields that are given are kept as written.
        QCOMPARE(full.value(QStringLiteral("modified")).toString(), QStringLiteral("Modified: x"));
        QCOMPARE(full.value(QStringLiteral("expiry")).toInt(), 40000);
        QCOMPARE(full.value(QStringLiteral("reported")).toBool(), true);
        QCOMPARE(full.value(QStringLiteral("period")).toInt(), 9);
    }

    void importTakesTheWarningPeriodFromTheSettings()
    {
        // A settings file in the config folder that Run() points XDG_CONFIG_HOME to; its period of
        // 9 replaces the default of 3.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("config/Tolvane Software")));
        WriteFile(m_dir.filePath(QStringLiteral("config/Tolvane Software/Sekrova.conf")),
                  "[ExpiryDatePeriodEntry]\nValue=9\n");
        const QString path = Copy(QStringLiteral("empty.dat"));
        WriteFile(m_dir.filePath(QStringLiteral("one.json")), R"([{"description": "d", "username": "u", "password": "p"}])");

        QCOMPARE(Run({QStringLiteral("import"), path, QStringLiteral("one.json"), QStringLiteral("--password-stdin")},
                     "secret\n")
                     .status,
                 0);

        const QJsonArray entries = Export(path, "secret").value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.first().toObject().value(QStringLiteral("period")).toInt(), 9);
        // Removed, so that later imports fall back to the default period.
        QFile::remove(m_dir.filePath(QStringLiteral("config/Tolvane Software/Sekrova.conf")));
    }

    void importRefusesBadInputAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        // Each row's message is a fragment of the expected error; it names the entry index and the
        // field where one is at fault.
        QTest::newRow("not json") << QByteArray("{") << QByteArray("not valid JSON");
        QTest::newRow("no entries") << QByteArray("{}") << QByteArray("no \"entries\"");
        QTest::newRow("missing password")
            << QByteArray(R"([{"description": "d", "username": "u"}])") << QByteArray("entry 0, \"password\"");
        QTest::newRow("not windows-1252")
            << QByteArray(R"([{"description": "ok", "username": "u", "password": "p"},
                              {"description": "✓", "username": "u", "password": "p"}])")
            << QByteArray("entry 1, \"description\": The character \"\u2713\" (U+2713)");
        QTest::newRow("line break") << QByteArray(R"([{"description": "a\nb", "username": "u", "password": "p"}])")
                                    << QByteArray("line break");
        QTest::newRow("zero character") << QByteArray(R"([{"description": "a\u0000b", "username": "u", "password": "p"}])")
                                        << QByteArray("zero character");
        QTest::newRow("escape character")
            << QByteArray("[{\"description\": \"d\", \"username\": \"u\", \"password\": \"p\", \"info\": [\"\\u001b\"]}]")
            << QByteArray("entry 0, \"info\": The control character U+001B cannot be stored.");
        // 1e300 is valid JSON but far beyond any day number, and it is refused with the same
        // message as a fraction.
        QTest::newRow("day out of range")
            << QByteArray(R"([{"description": "d", "username": "u", "password": "p", "expiry": 1e300}])")
            << QByteArray("\"expiry\": must be a whole number");
        QTest::newRow("fractional day")
            << QByteArray(R"([{"description": "d", "username": "u", "password": "p", "expiry": 1.5}])")
            << QByteArray("\"expiry\": must be a whole number");
    }
    void importRefusesBadInputAndChangesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        const QString path = Copy(QStringLiteral("basic.dat"));
        const QByteArray before = ReadFile(path);
        WriteFile(m_dir.filePath(QStringLiteral("bad.json")), json);

        const Result result = Run({QStringLiteral("import"), path, QStringLiteral("bad.json"), QStringLiteral("--password-stdin")},
                                  "kestrel-42\n");

        // Every refusal gives status 1 and leaves the datafile byte for byte as it was, so not
        // even the valid entries before a bad one are written.
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(message), result.err.constData());
        QCOMPARE(ReadFile(path), before);
    }
};

// A QCoreApplication main without a GUI is enough, as the tests only start processes.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_Cli.moc"
