// The start sequence: in process with a recording message service, and as the
// real program (started with QProcess) in a temporary system directory.
#include "platform/MessageLog.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"
#include "platform/db/EmbeddedStore.h"
#include "startup/SettingsProtection.h"
#include "startup/SettingsStore.h"
#include "startup/SettingsWriter.h"
#include "startup/StartSequence.h"
#include "support/ProgramRun.h"
#include "support/RecordingMessageService.h"
#include "support/SystemDirScope.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace knit;

namespace {

std::string listed(const std::vector<Message>& shown)
{
    std::string out;
    for (const Message& m : shown)
        out += MessageLogService::toLine(m).toStdString() + "\n";
    return out;
}

// In process, the start writes the report data source: unixODBC's files go
// to a folder of this test program, never to the machine's own. unixODBC
// reads ODBCSYSINI once per process, so one folder serves every test.
void keepOdbcConfigurationInATemporaryFolder()
{
    static QTemporaryDir dir;
    static const bool pointed = [] {
        QFile(QDir(dir.path()).filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
        qputenv("ODBCINI", QDir(dir.path()).filePath(QStringLiteral("user-odbc.ini")).toLocal8Bit());
        return true;
    }();
    Q_UNUSED(pointed);
}

// Points the settings at a folder for one in-process test, unixODBC's files
// kept in this program's temporary folder.
class StartDirScope : public SystemDirScope {
public:
    explicit StartDirScope(const QString& dir) : SystemDirScope(dir) { keepOdbcConfigurationInATemporaryFolder(); }
};

} // namespace

// ---------------------------------------------------------------- messages

TEST(StartMessages, TextsTitlesAndIcons)
{
    EXPECT_EQ(alreadyRunningMessage(),
              (Message{QStringLiteral("Warning"),
                       QStringLiteral("프로그램이 이미 실행중입니다.     \r\n\r\nThe program is already running.     "),
                       MsgIcon::Information, MsgButtons::Ok}));
    EXPECT_EQ(initFailureMessage(),
              (Message{QStringLiteral("에러"),
                       QStringLiteral("프로그램 초기화에 실패하여 강제종료됩니다.\n프로그램 종료후 다시 시도해 주십시요."),
                       MsgIcon::Exclamation, MsgButtons::Ok}));
}

TEST(StartMessages, MessageLogLinesKeepEveryCharacter)
{
    const Message m{QStringLiteral("T\\itle\t"), QStringLiteral("a\r\n\r\nb\\n\tc     "), MsgIcon::Critical,
                    MsgButtons::YesNo};
    const QString line = MessageLogService::toLine(m);
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    EXPECT_EQ(MessageLogService::fromLine(line), m);
}

// A stray log setting must never confirm a question by itself: questions take
// the explicit answers in order and No after them or without any; OK boxes
// stay OK. Every box is logged either way.
TEST(StartMessages, MessageLogAnswersQuestionsOnlyFromItsList)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("messages.log"));
    const Message question{QStringLiteral("Message"), QStringLiteral("Close the order?"), MsgIcon::Question,
                           MsgButtons::YesNo};
    const Message notice{QStringLiteral("Save"), QStringLiteral("Saved."), MsgIcon::Information, MsgButtons::Ok};

    MessageLogService unanswered(log);
    EXPECT_EQ(unanswered.show(question), MsgAnswer::No);
    EXPECT_EQ(unanswered.show(notice), MsgAnswer::Ok);

    MessageLogService answered(log, MessageLogService::answersFromText(QStringLiteral("yes, No ,YES,maybe")));
    EXPECT_EQ(answered.show(notice), MsgAnswer::Ok); // an OK box takes no answer of the list
    EXPECT_EQ(answered.show(question), MsgAnswer::Yes);
    EXPECT_EQ(answered.show(question), MsgAnswer::No);
    EXPECT_EQ(answered.show(question), MsgAnswer::Yes);
    EXPECT_EQ(answered.show(question), MsgAnswer::No); // an unknown word is no Yes
    EXPECT_EQ(answered.show(question), MsgAnswer::No); // the list is used up

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count(QLatin1Char('\n')), 8);
}

// ---------------------------------------------------------------- in process

TEST(StartSequence, SecondCopyShowsOnlyTheWarning)
{
    QTemporaryDir dir;
    StartDirScope scope(dir.path()); // no settings file: a read would fail
    SingleInstance first(QStringLiteral("knitfloor"), dir.path());
    ASSERT_TRUE(first.tryAcquire());

    SingleInstance second(QStringLiteral("knitfloor"), dir.path());
    RecordingMessageService messages;
    bool windowMade = false;
    StartedProgram started = runStartSequence(messages, second, [&](auto&&...) {
        windowMade = true;
        return std::make_unique<QWidget>();
    });
    EXPECT_FALSE(started.running());
    EXPECT_EQ(started.exitStatus, ExitAlreadyRunning);
    EXPECT_FALSE(windowMade);
    EXPECT_EQ(messages.shown(), std::vector<Message>{alreadyRunningMessage()});
}

// A lock that cannot be made is no second copy: the start ends with the
// reason, never with "already running".
TEST(StartSequence, ALockFileThatCannotBeCreatedIsNamedAsSuch)
{
    QTemporaryDir dir;
    StartDirScope scope(dir.path());
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        const char* what;
        QString folder;
        const char* reason;
    };
    const Case cases[] = {
        // sysfs takes no new files, not even from root.
        {"folder not writable", QStringLiteral("/sys"), "cannot be written"},
        {"folder missing", dir.filePath(QStringLiteral("gone/away")), "does not exist"},
        {"a file where the folder should be", plain.fileName(), "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance instance(QStringLiteral("knitfloor"), c.folder);
        RecordingMessageService messages;
        bool windowMade = false;
        StartedProgram started = runStartSequence(messages, instance, [&](auto&&...) {
            windowMade = true;
            return std::make_unique<QWidget>();
        });
        EXPECT_EQ(started.exitStatus, ExitStartFailed);
        EXPECT_FALSE(windowMade);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0], startFailureMessage(instance.failure()));
        EXPECT_TRUE(instance.failure().contains(QLatin1String(c.reason))) << instance.failure().toStdString();
        EXPECT_TRUE(instance.failure().contains(instance.lockFilePath())) << instance.failure().toStdString();
    }
}

TEST(StartSequence, StartsWithDbAttachedAndTheWindowFromTheFactory)
{
    StartFolder folder;
    folder.writeEmbeddedSettingsAndStore();
    StartDirScope scope(folder.path());
    {
        auto host = std::make_unique<ConnectionHost>();
        RecordAccess seed;
        host->setServer(ConnectionHost::EmbeddedServer);
        host->setDatabase(folder.path(StoreFile));
        host->OpenConnection();
        seed.SetConnection(host->Connection());
        ASSERT_TRUE(seed.Execute(QStringLiteral("INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, FT_CODE) VALUES ('M01', 'A-01', '01')")));
    }

    SingleInstance instance(QStringLiteral("knitfloor"), folder.path());
    RecordingMessageService messages;
    StartedProgram started = runStartSequence(
        messages, instance, [&](ConnectionHost& host, std::unique_ptr<RecordAccess> db, MessageService&) {
            EXPECT_EQ(host.server(), ConnectionHost::EmbeddedServer);
            // Db reaches the shared connection: the window reads through it.
            EXPECT_TRUE(db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM MK_MACHINE")));
            return std::make_unique<QLabel>(db->FieldText(0));
        });
    ASSERT_TRUE(started.running()) << listed(messages.shown());
    EXPECT_TRUE(messages.shown().empty()) << listed(messages.shown());
    auto* window = qobject_cast<QLabel*>(started.window.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(), QStringLiteral("1"));
}

TEST(StartSequence, FailureAfterTheConnectionEndsWithItsReason)
{
    StartFolder folder;
    folder.writeEmbeddedSettingsAndStore();
    StartDirScope scope(folder.path());
    SingleInstance instance(QStringLiteral("knitfloor"), folder.path());
    RecordingMessageService messages;
    StartedProgram started = runStartSequence(messages, instance, [](auto&&...) -> std::unique_ptr<QWidget> {
        throw std::runtime_error("The panels could not be built.");
    });
    EXPECT_FALSE(started.running());
    EXPECT_EQ(started.exitStatus, ExitStartFailed);
    EXPECT_EQ(messages.shown(), std::vector<Message>{startFailureMessage(QStringLiteral("The panels could not be built."))});
}

// ---------------------------------------------------------------- real program

TEST(ProgramStart, SecondStartShowsTheWarningAndTheFirstKeepsRunning)
{
    StartFolder folder;
    folder.writeEmbeddedSettingsAndStore();
    Program first(folder);
    ASSERT_TRUE(first.waitUntilRunning()) << first.standardError().toStdString() << listed(folder.shownMessages());

    Program second(folder);
    EXPECT_EQ(second.waitForExit(), ExitAlreadyRunning);
    EXPECT_FALSE(second.standardError().contains(RunningLine));
    EXPECT_EQ(folder.shownMessages(), std::vector<Message>{alreadyRunningMessage()});
    EXPECT_EQ(first.process().state(), QProcess::Running);
    // The lock is the account's own, not one in the shared temporary folder.
    EXPECT_TRUE(QFile::exists(folder.runtimeDir(QStringLiteral("knitfloor.lock"))));
    EXPECT_FALSE(QFile::exists(folder.tempDir(QStringLiteral("knitfloor.lock"))));
}

// Any account can create files in the shared temporary folder, so a lock
// there could be taken by another account first and keep the terminal from
// starting. A held lock is planted there; the terminal's lock lives in the
// account's runtime folder, or in the one Qt makes for the account (closed to
// others) when the session names none, and the terminal starts.
TEST(ProgramStart, LockHeldInTheSharedTemporaryFolderDoesNotBlockTheStart)
{
    struct Case {
        const char* name;
        bool sessionNamesRuntimeFolder;
    };
    const Case cases[] = {{"XDG_RUNTIME_DIR set", true}, {"XDG_RUNTIME_DIR not set", false}};
    for (const Case& c : cases) {
        StartFolder folder;
        folder.writeEmbeddedSettingsAndStore();
        QLockFile planted(folder.tempDir(QStringLiteral("knitfloor.lock")));
        ASSERT_TRUE(planted.tryLock(0));
        ASSERT_FALSE(SingleInstance(QStringLiteral("knitfloor"), folder.tempDir()).tryAcquire())
            << "a lock in the temporary folder would refuse the start";

        QProcessEnvironment environment = folder.environment();
        if (!c.sessionNamesRuntimeFolder)
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        Program program(folder, environment);
        EXPECT_TRUE(program.waitUntilRunning()) << c.name << "\n"
                                                << program.standardError().toStdString() << listed(folder.shownMessages());
        EXPECT_TRUE(folder.shownMessages().empty()) << c.name << "\n" << listed(folder.shownMessages());
    }
}

#ifdef Q_OS_UNIX
// A settings file that other accounts can read is named on standard error,
// once, with the command that mends it; the start goes on either way.
TEST(ProgramStart, SettingsFileOpenToOthersIsNamedAndTheStartGoesOn)
{
    struct Case {
        unsigned mode;
        bool named;
    };
    for (const Case c : {Case{0644, true}, Case{0640, false}}) {
        StartFolder folder;
        folder.writeEmbeddedSettingsAndStore();
        ASSERT_EQ(::chmod(QFile::encodeName(folder.settingsFile()).constData(), c.mode), 0);
        Program program(folder);
        ASSERT_TRUE(program.waitUntilRunning()) << c.mode << "\n" << program.standardError().toStdString();
        const QString said = QString::fromLocal8Bit(program.standardError());
        // The test's account owns the file: taking the others' bits away mends it.
        const QString line = QStringLiteral("knitfloor: warning: ")
                             + settingsAccessWarning(folder.settingsFile(), 0644, true, QString()) + QLatin1Char('\n');
        EXPECT_EQ(said.count(line), c.named ? 1 : 0) << std::oct << c.mode << "\n" << said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("knitfloor: warning:")), c.named ? 1 : 0) << said.toStdString();
    }
}
#endif

TEST(ProgramStart, KilledCopyDoesNotBlockTheNextStart)
{
    StartFolder folder;
    folder.writeEmbeddedSettingsAndStore();
    {
        Program first(folder);
        ASSERT_TRUE(first.waitUntilRunning()) << first.standardError().toStdString();
        first.process().kill();
        ASSERT_TRUE(first.process().waitForFinished(10000));
    }
    Program next(folder);
    EXPECT_TRUE(next.waitUntilRunning()) << next.standardError().toStdString() << listed(folder.shownMessages());
    EXPECT_TRUE(folder.shownMessages().empty()) << listed(folder.shownMessages());
}

TEST(ProgramStart, StartRegistersTheReportDataSourceWithoutPassword)
{
    StartFolder folder;
    folder.writeEmbeddedSettingsAndStore();
    Program program(folder);
    ASSERT_TRUE(program.waitUntilRunning()) << program.standardError().toStdString();

    QFile ini(folder.odbcIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[ZELCONF_VIET]")) << text.toStdString();
    EXPECT_TRUE(text.contains(("Database=" + QDir(folder.path()).absoluteFilePath(StoreFile)).toUtf8())) << text.toStdString();
    EXPECT_TRUE(text.contains("ZELCONF_VIET=SQLite3")) << text.toStdString();
    EXPECT_FALSE(text.contains("S3cret-pw"));
}

// A failed initialisation shows only the "에러" box, opens no window and ends;
// its lock goes with it, so the next start fails the same way rather than
// finding a copy "already running".
TEST(ProgramStart, FailedInitialisationEndsWithTheErrorBoxAndNoWindow)
{
    struct Case {
        const char* name;
        std::function<void(StartFolder&)> prepare;
    };
    const Case cases[] = {
        {"missing settings file", [](StartFolder&) {}},
        {"embedded store missing", [](StartFolder& f) { f.writeSettings(ConnectionHost::EmbeddedServer, StoreFile); }},
        {"SQL Server not reachable", [](StartFolder& f) { f.writeSettings(QStringLiteral("127.0.0.1"), QStringLiteral("MILLDB")); }},
    };
    for (const Case& c : cases) {
        StartFolder folder;
        c.prepare(folder);
        for (int run = 1; run <= 2; ++run) {
            Program program(folder);
            EXPECT_EQ(program.waitForExit(), ExitInitFailed) << c.name;
            EXPECT_FALSE(program.standardError().contains(RunningLine)) << c.name;
        }
        EXPECT_EQ(folder.shownMessages(), (std::vector<Message>{initFailureMessage(), initFailureMessage()}))
            << c.name << "\n" << listed(folder.shownMessages());
        QFile ini(folder.odbcIni());
        EXPECT_EQ(ini.size(), 0) << c.name << ": no data source without a connection";
    }
}

// A damaged, empty or cut settings file ends the start with the "에러" box and
// a reason on standard error that sends IT staff to the file: no crash, no
// window, and never a misleading reason such as a missing ODBC driver.
TEST(ProgramStart, DamagedSettingsFileEndsWithAClearReason)
{
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray& valid)> content;
        const char* reason; // on standard error
    };
    const auto noise = [](qsizetype size) {
        QByteArray bytes(size, '\0');
        quint32 x = 0x2545F491u; // fixed seed: the same bytes on every run
        for (char& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<char>(x & 0xFF);
        }
        return bytes;
    };
    const Case cases[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }, "The server item of the settings file is empty"},
        {"garbage", [&](const QByteArray&) { return noise(4096); }, "The server item of the settings file cannot be read"},
        {"10 MB of garbage", [&](const QByteArray&) { return noise(10 * 1024 * 1024); },
         "The server item of the settings file cannot be read"},
        {"cut inside the database item", [](const QByteArray& valid) { return valid.left(96); },
         "cannot be used: the file does not exist"},
    };
    for (const Case& c : cases) {
        StartFolder folder;
        folder.writeEmbeddedSettingsAndStore();
        const QString file = folder.path(QStringLiteral("ZELCONF_VIET.DAT"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray valid = f.readAll();
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content(valid));
        f.close();

        Program program(folder);
        EXPECT_EQ(program.waitForExit(), ExitInitFailed) << c.name;
        EXPECT_TRUE(program.standardError().contains(c.reason)) << c.name << ": " << program.standardError().toStdString();
        EXPECT_FALSE(program.standardError().contains("ODBC driver")) << c.name;
        EXPECT_EQ(folder.shownMessages(), std::vector<Message>{initFailureMessage()}) << c.name;
    }
}
