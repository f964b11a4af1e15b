/*
 * Carries out the command-line tool's commands from a table that maps each command name to a
 * description, positional arguments, options and a run function. Run looks the name up and builds
 * a QCommandLineParser from that entry plus the shared help and --password-stdin options. It then
 * checks the positional count and passes a Command to the run function. Command wraps the parser,
 * the environment and the password reader, and sends every open through DatafileSession, so all
 * commands map their failures onto the same exit statuses. Messages go to standard error through
 * Fail; listings and exports go to standard output.
 */
#include "cli/CliCommands.h"

#include "cli/EntryExchange.h"
#include "cli/PasswordInput.h"
#include "cli/StderrNotifier.h"
#include "cli/TerminalText.h"
#include "store/DatafileSession.h"
#include "store/ExpiryDay.h"
#include "store/KeyMaterial.h"
#include "store/ModificationStamp.h"
#include "store/PasswordDataHolder.h"
#include "store/SafeFile.h"
#include "store/StrongContainer.h"
#include "store/StrongError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <map>
#include <memory>

namespace Cli {
namespace {

// These are function-local statics: each stream is made on first use and shared by all commands.
// The commands that print flush Out themselves, and Err is flushed by each Qt::endl.
QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

// Puts the tool's name before each message on standard error and returns `status`, so a caller can
// write `return Fail(...)` or `*status = Fail(...)` in one step.
int Fail(int status, const QString &message)
{
    Err() << "sekrova-cli: " << message << Qt::endl;
    return status;
}

// The protection of the datafile at `path`, by its first bytes; nullopt when they cannot be read.
std::optional<KeyMaterial::Protection> ProtectionOf(const QString &path, QString *error)
{
    // Any readable head that StrongContainer does not recognise as strong counts as legacy. Only a
    // failed read gives nullopt, with `error` passed on to ReadHead.
    const auto head = SafeFile::ReadHead(path, StrongContainer::kHeaderSize, error);
    if (!head)
        return std::nullopt;
    return StrongContainer::IsStrong(*head) ? KeyMaterial::Protection::Strong : KeyMaterial::Protection::Legacy;
}

// One invocation: its parsed options and the passwords it reads.
class Command
{
public:
    // The parser and the environment are held by reference and must outlive the Command. The
    // password reader is told here, once, whether passwords come from standard input.
    Command(const QCommandLineParser &parser, const Environment &environment)
        : m_parser(parser)
        , m_environment(environment)
        , m_passwords(parser.isSet(QStringLiteral("password-stdin")))
    {
    }

    // QStringList::value gives an empty string for an index past the end. Run has already checked
    // the positional count before any command runs.
    QString Argument(int index) const { return m_parser.positionalArguments().value(index); }
    QString Option(const QString &name) const { return m_parser.value(name); }
    bool IsSet(const QString &name) const { return m_parser.isSet(name); }
    const Environment &Env() const { return m_environment; }

    // Reads a password; nullopt after reporting.
    std::optional<QString> Password(const QString &prompt, bool isNew, int *status)
    {
        QString error;
        // A new password goes through ReadNew, which on a terminal asks twice and compares the two
        // answers.
        auto text = isNew ? m_passwords.ReadNew(prompt, &error) : m_passwords.Read(prompt, &error);
        if (!text)
            *status = Fail(kUsage, error);
        return text;
    }

    // The key of a new password with `protection`; nullopt after reporting.
    std::optional<KeyMaterial> NewKey(const QString &typed, KeyMaterial::Protection protection, int *status)
    {
        QString error;
        auto key = KeyMaterial::ForNewPassword(typed, protection, &error);
        if (!key)
            *status = Fail(kUsage, QStringLiteral("the new password cannot be used: ") + error);
        return key;
    }

    // Opens the datafile; a writing command converts an older layout as the window does and
    // keeps the file locked until it is done.
    std::unique_ptr<DatafileSession> Open(const QString &typed, DatafileSession::Access access, int *status)
    {
        DatafileSession::OpenResult opened = DatafileSession::Open(Argument(0), typed, access, &m_notifier);
        switch (opened.status) {
        case DatafileSession::OpenResult::Status::Opened:
            break;
        // Told already through the notifier.
        case DatafileSession::OpenResult::Status::WrongPassword:
            *status = kWrongPassword;
            // The wrong-password status stays set whatever the check below finds.
            NameWhatTheProtectionCannotHold(typed);
            return nullptr;
        case DatafileSession::OpenResult::Status::Malformed:
            *status = kMalformed;
            return nullptr;
        case DatafileSession::OpenResult::Status::Unavailable:
            *status = Fail(kFileError, opened.error);
            return nullptr;
        }
        // A rename problem is only reported: the status Fail returns is dropped, and the command
        // carries on with the opened session.
        if (!opened.renameError.isEmpty())
            Fail(kFileError, opened.renameError);
        return std::move(opened.session);
    }

    // After a wrong password: a character that no legacy password holds is named, since no
    // retyping of the rest can help.
    void NameWhatTheProtectionCannotHold(const QString &typed) const
    {
        QString unused;
        // The head is read a second time only to learn the protection. A read error here is
        // ignored and simply names nothing.
        const auto protection = ProtectionOf(Argument(0), &unused);
        const QString problem = protection ? KeyMaterial::PasswordProblem(typed, *protection) : QString();
        if (!problem.isEmpty())
            Fail(kWrongPassword, problem);
    }

    // Reads the password and opens the datafile for reading only.
    std::unique_ptr<DatafileSession> OpenToRead(int *status)
    {
        // A failed read leaves the status that Password set and opens nothing.
        const auto typed = Password(QStringLiteral("Password: "), false, status);
        return typed ? Open(*typed, DatafileSession::Access::ReadOnly, status) : nullptr;
    }

    // Turns a save's result into the exit status, with the session's path in the message.
    int Written(const DatafileSession::WriteResult &result, const DatafileSession &session)
    {
        if (!result.Ok())
            return Fail(kFileError, QStringLiteral("could not write \"%1\": %2").arg(session.Path(), result.error));
        return kSuccess;
    }

private:
    const QCommandLineParser &m_parser;
    const Environment &m_environment;
    PasswordInput m_passwords;
    StderrNotifier m_notifier;
};

// Prints one line per entry: the index, a tab, then the escaped description, for example
// "0\tMail". That index is the one show expects.
int List(Command &command)
{
    int status = kSuccess;
    const auto session = command.OpenToRead(&status);
    if (!session)
        return status;
    const PasswordDataHolder &holder = session->Entries();
    for (int i = 0; i < holder.GetCount(); ++i)
        Out() << i << '\t' << TerminalText::Escaped(holder.Get(i)->Description()) << '\n';
    Out().flush();
    return kSuccess;
}

// Prints the stored day number followed by its calendar date in ISO form in brackets, as "N
// (YYYY-MM-DD)". An entry without an expiry date prints "none".
QString ExpiryText(const PasswordData &entry)
{
    if (!entry.HasExpiryDate())
        return QStringLiteral("none");
    return QStringLiteral("%1 (%2)").arg(entry.GetExpiryDay()).arg(DateFromExpiryDay(entry.GetExpiryDay()).toString(Qt::ISODate));
}

int Show(Command &command)
{
    // The index is checked before the password is asked, so a bad argument fails without a prompt.
    bool isNumber = false;
    const int index = command.Argument(1).toInt(&isNumber);
    if (!isNumber)
        return Fail(kUsage, QStringLiteral("the index must be a whole number"));
    int status = kSuccess;
    const auto session = command.OpenToRead(&status);
    if (!session)
        return status;
    const PasswordDataHolder &holder = session->Entries();
    const PasswordData *entry = holder.Get(index);
    // When Get gives null, the message also gives the count. For example, index 5 in a file of 3
    // entries reports "there is no entry 5; the datafile has 3 entries".
    if (!entry)
        return Fail(kUsage, QStringLiteral("there is no entry %1; the datafile has %2 entries")
                                .arg(index)
                                .arg(holder.GetCount()));
    Out() << "Description: " << TerminalText::Escaped(entry->Description()) << '\n'
          << "User name: " << TerminalText::Escaped(entry->UserName()) << '\n'
          << "Password: " << TerminalText::Escaped(entry->Password()) << '\n'
          << "Modification: " << TerminalText::Escaped(entry->ModificationText()) << '\n'
          << "Expiry day: " << ExpiryText(*entry) << '\n'
          << "Reported: " << (entry->IsReported() ? "TRUE" : "FALSE") << '\n'
          << "Warning period: " << entry->GetWarningPeriod() << '\n'
          << "Info:" << '\n';
    // Each info line is printed on its own line, indented by four spaces.
    for (const QString &line : entry->InfoLines())
        Out() << "    " << TerminalText::Escaped(line) << '\n';
    Out().flush();
    return kSuccess;
}

int Export(Command &command)
{
    // The option table gives --format the default "json", so leaving the option out means JSON.
    const QString format = command.Option(QStringLiteral("format"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return Fail(kUsage, QStringLiteral("the format is json or csv"));
    int status = kSuccess;
    const auto session = command.OpenToRead(&status);
    if (!session)
        return status;
    const PasswordDataHolder &holder = session->Entries();
    // Only the JSON records the key's protection; the CSV holds the entries alone.
    const QByteArray bytes = format == QLatin1String("json") ? EntryExchange::ToJson(holder, session->Key().GetProtection())
                                                             : EntryExchange::ToCsv(holder);
    // The bytes go to standard output through fwrite, exactly as produced, not through the Out
    // text stream.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return kSuccess;
}

int Import(Command &command)
{
    // The JSON is read and fully checked before any password is asked or the datafile is locked,
    // so a bad input file fails without touching the datafile.
    QString readError;
    const auto json = SafeFile::ReadAll(command.Argument(1), &readError);
    if (!json)
        return Fail(kFileError, QStringLiteral("could not read \"%1\": %2").arg(command.Argument(1), readError));
    // An entry that leaves out "modified" gets a stamp of the current time. One without "period"
    // gets the warning period from the environment's setting.
    const EntryExchange::ImportDefaults defaults{ModificationStamp(QDateTime::currentDateTime()),
                                                 command.Env().warningPeriodSetting()};
    QString error;
    auto entries = EntryExchange::FromJson(*json, defaults, &error);
    if (!entries)
        return Fail(kUsage, QStringLiteral("nothing imported: ") + error);

    int status = kSuccess;
    const auto typed = command.Password(QStringLiteral("Password: "), false, &status);
    if (!typed)
        return status;
    // The Exclusive session keeps the file locked until `session` is destroyed when the function
    // returns.
    const auto session = command.Open(*typed, DatafileSession::Access::Exclusive, &status);
    if (!session)
        return status;
    const auto imported = entries->size();
    for (auto &entry : *entries)
        session->Entries().Add(std::move(entry));
    // All entries are added in memory first and then saved in one write; a failed save gives
    // kFileError.
    status = command.Written(session->Save(), *session);
    if (status == kSuccess)
        Err() << "Imported " << imported << " entries into " << session->Path() << Qt::endl;
    return status;
}

int Create(Command &command)
{
    const QString path = command.Argument(0);
    // An existing path is refused before any password is read.
    if (QFileInfo::exists(path))
        return Fail(kFileError, QStringLiteral("\"%1\" exists already; it is not replaced").arg(path));
    int status = kSuccess;
    const auto typed = command.Password(QStringLiteral("New password: "), true, &status);
    if (!typed)
        return status;
    const auto protection = command.IsSet(QStringLiteral("legacy")) ? KeyMaterial::Protection::Legacy
                                                                    : KeyMaterial::Protection::Strong;
    // The new password is checked against the chosen protection before any file exists; a refused
    // password gives kUsage.
    const auto key = command.NewKey(*typed, protection, &status);
    if (!key)
        return status;
    // The returned session is not kept: it ends when `created` goes out of scope, once the file
    // has been made.
    const DatafileSession::OpenResult created = DatafileSession::Create(path, *key);
    if (!created.session)
        return Fail(kFileError, QStringLiteral("could not create \"%1\": %2").arg(path, created.error));
    return kSuccess;
}

// The protection passwd writes: the one asked for, else the one the file has; nullopt after
// reporting a file that cannot be read.
std::optional<KeyMaterial::Protection> ProtectionToWrite(const Command &command, int *status)
{
    // --strong is tested first, but ChangePassword has already refused the case where both flags
    // are set.
    if (command.IsSet(QStringLiteral("strong")))
        return KeyMaterial::Protection::Strong;
    if (command.IsSet(QStringLiteral("legacy")))
        return KeyMaterial::Protection::Legacy;
    QString error;
    // With neither flag set, the protection comes from the file's current head, so passwd keeps
    // whatever the file already has.
    const auto protection = ProtectionOf(command.Argument(0), &error);
    if (!protection)
        *status = Fail(kFileError, QStringLiteral("could not read \"%1\": %2").arg(command.Argument(0), error));
    return protection;
}

int ChangePassword(Command &command)
{
    if (command.IsSet(QStringLiteral("strong")) && command.IsSet(QStringLiteral("legacy")))
        return Fail(kUsage, QStringLiteral("--strong and --legacy exclude each other"));
    // Both passwords are read, and the new key made, before anything is written, an older
    // layout's conversion included.
    int status = kSuccess;
    const auto current = command.Password(QStringLiteral("Password: "), false, &status);
    if (!current)
        return status;
    const auto replacement = command.Password(QStringLiteral("New password: "), true, &status);
    if (!replacement)
        return status;
    // The protection must be known before the new key can be made for it, so it is settled before
    // the file is opened.
    const auto protection = ProtectionToWrite(command, &status);
    if (!protection)
        return status;
    const auto key = command.NewKey(*replacement, *protection, &status);
    if (!key)
        return status;
    // A wrong current password stops the command here, before ChangeKey is reached.
    const auto session = command.Open(*current, DatafileSession::Access::Exclusive, &status);
    if (!session)
        return status;
    return command.Written(session->ChangeKey(*key), *session);
}

int Info(Command &command)
{
    const QString path = command.Argument(0);
    QString error;
    // Describe receives the header plus the tag bytes after it, more than ProtectionOf reads. No
    // password is involved.
    const auto head = SafeFile::ReadHead(path, StrongContainer::kHeaderSize + StrongContainer::kTagSize, &error);
    if (!head)
        return Fail(kFileError, QStringLiteral("could not read \"%1\": %2").arg(path, error));
    try {
        const StrongContainer::Protection protection = StrongContainer::Describe(*head);
        if (protection.kind == StrongContainer::Protection::Kind::Legacy) {
            Out() << "protection: legacy" << Qt::endl;
        } else {
            Out() << "protection: strong\npasses: " << protection.costs.passes << "\nmemory: "
                  << protection.costs.memoryKiB << " KiB" << Qt::endl;
        }
        return kSuccess;
    } catch (const StrongError &refusal) {
        return Fail(kMalformed, refusal.GetMessage());
    }
}

struct CommandInfo
{
    QString description;
    // A flat list in which even positions hold names and odd positions hold their descriptions;
    // Run and ArgumentNames both rely on this pairing.
    QStringList arguments; // name, description pairs
    int (*run)(Command &);
    // Every command also gets --help and --password-stdin from Run, whatever this list holds.
    QList<QCommandLineOption> options = {};

    // Takes every even position; for show this gives "FILE INDEX".
    QString ArgumentNames() const
    {
        QStringList names;
        for (qsizetype i = 0; i < arguments.size(); i += 2)
            names.append(arguments[i]);
        return names.join(QLatin1Char(' '));
    }
};

const std::map<QString, CommandInfo> &Commands()
{
    // The table is built once, on the first call. std::map keeps the names sorted, so the general
    // help lists the commands as create, export, import, info, list, passwd, show.
    static const std::map<QString, CommandInfo> commands{
        {QStringLiteral("list"),
         {QStringLiteral("Lists the entries of a datafile: index and description."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile")}, &List}},
        {QStringLiteral("show"),
         {QStringLiteral("Shows every field of one entry."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile"), QStringLiteral("INDEX"),
           QStringLiteral("the entry's index, as list gives it")},
          &Show}},
        {QStringLiteral("export"),
         {QStringLiteral("Writes the whole list to standard output."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile")},
          &Export,
          {{QStringLiteral("format"), QStringLiteral("json (the default) or csv."), QStringLiteral("format"),
            QStringLiteral("json")}}}},
        {QStringLiteral("import"),
         {QStringLiteral("Appends the entries of a JSON file (as export writes it) and saves."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile"), QStringLiteral("INPUT.json"),
           QStringLiteral("the entries to append")},
          &Import}},
        {QStringLiteral("create"),
         {QStringLiteral("Creates a new, empty datafile, strongly protected unless --legacy is given; an "
                         "existing file is never replaced."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile to create")},
          &Create,
          {{QStringLiteral("legacy"), QStringLiteral("Use the legacy protection, which older programs read.")}}}},
        {QStringLiteral("passwd"),
         {QStringLiteral("Changes the master password of a datafile, and its protection when asked to."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile")},
          &ChangePassword,
          {{QStringLiteral("strong"), QStringLiteral("Protect the datafile strongly from now on.")},
           {QStringLiteral("legacy"), QStringLiteral("Use the legacy protection from now on, which older programs "
                                                     "read.")}}}},
        {QStringLiteral("info"),
         {QStringLiteral("Shows how a datafile is protected; needs no password."),
          {QStringLiteral("FILE"), QStringLiteral("the datafile")}, &Info}},
    };
    return commands;
}

QString GeneralHelp()
{
    QString help = QStringLiteral("Usage: sekrova-cli COMMAND [options] ARGUMENTS\n\n"
                                  "Works on Sekrova datafiles from the command line.\n\nCommands:\n");
    for (const auto &[name, info] : Commands())
        help += QStringLiteral("  %1  %2\n").arg(name, -7).arg(info.description);
    help += QStringLiteral(
        "\nThe master password is read from the terminal without echo, or with --password-stdin one\n"
        "password per line from standard input (for create the new one; for passwd the current one,\n"
        "then the new one), as UTF-8 text. A legacy datafile's password holds Windows-1252 characters\n"
        "only.\n\n"
        "New datafiles are protected strongly (Argon2id and XChaCha20-Poly1305); the legacy\n"
        "protection stays readable and writable. Writing commands keep a datafile's protection.\n\n"
        "Exit status: 0 success, 1 usage, 2 wrong password (for a strong datafile: or a damaged one),\n"
        "3 malformed datafile or unknown version, 4 a file that cannot be read or written.\n\n"
        "sekrova-cli COMMAND --help explains a command.\n");
    return help;
}

}

int Run(const QStringList &arguments, const Environment &environment)
{
    const QString name = arguments.value(0);
    // Giving no command at all is a usage error, so the help goes to standard error with status 1.
    // An explicit --help sends it to standard output with status 0.
    if (name.isEmpty()) {
        Err() << GeneralHelp() << Qt::flush;
        return kUsage;
    }
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        Out() << GeneralHelp() << Qt::flush;
        return kSuccess;
    }
    const auto found = Commands().find(name);
    if (found == Commands().end())
        return Fail(kUsage, QStringLiteral("unknown command \"%1\"; see sekrova-cli --help").arg(name));
    const CommandInfo &info = found->second;

    QCommandLineParser parser;
    parser.setApplicationDescription(info.description);
    parser.addHelpOption();
    parser.addOption({QStringLiteral("password-stdin"), QStringLiteral("Read passwords from standard input, one per line.")});
    parser.addOptions(info.options);
    // Only complete name/description pairs become positional arguments.
    for (qsizetype i = 0; i + 1 < info.arguments.size(); i += 2)
        parser.addPositionalArgument(info.arguments[i], info.arguments[i + 1]);

    QStringList parserArguments = arguments;
    // QCommandLineParser treats the first element as the program name and skips it when parsing.
    // The element exists because `name` was not empty.
    parserArguments[0] = QStringLiteral("sekrova-cli ") + name;
    if (!parser.parse(parserArguments))
        return Fail(kUsage, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QString help = parser.helpText();
        // Qt's help names the running program by its path from QCoreApplication::arguments(). That
        // path is replaced with the tool and command name.
        help.replace(QCoreApplication::arguments().value(0), QStringLiteral("sekrova-cli ") + name);
        Out() << help << Qt::flush;
        return kSuccess;
    }
    // The count must match the number of pairs in the table exactly: show, with four strings,
    // needs two positional arguments.
    if (parser.positionalArguments().size() != info.arguments.size() / 2)
        return Fail(kUsage, QStringLiteral("usage: sekrova-cli %1 [options] %2; see sekrova-cli %1 --help")
                                .arg(name, info.ArgumentNames()));

    Command command(parser, environment);
    return info.run(command);
}

}
