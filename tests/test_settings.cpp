// The settings data file: its field rules, the codec, item slicing, and the
// writer whose files must read back exactly.
#include "startup/SettingsCodec.h"
#include "startup/SettingsProtection.h"
#include "startup/SettingsStore.h"
#include "startup/SettingsWriter.h"
#include "support/SystemDirScope.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <random>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace knit;

namespace {

// Points the system directory at a fresh temporary folder for one test.
class SettingsFolder : public ::testing::Test {
protected:
    // The folder must exist before any write; a failure here stops the test.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Files written to this path are the ones fnConfigItem reads while m_systemDir points the
    // system directory here.
    QString filePath() const { return m_dir.filePath(QStringLiteral("ZELCONF_VIET.DAT")); }

    // Writes bytes as they stand, past the writer's checks, so tests can place content the writer
    // would never produce.
    void writeRaw(const QByteArray& content) const
    {
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Writes through writeSettingsFile and fails the test with the writer's error text when it
    // refuses.
    void write(const SettingsRecord& record) const
    {
        QString error;
        ASSERT_TRUE(writeSettingsFile(filePath(), record, &error)) << error.toStdString();
    }

    // Every item as the terminal reads it back.
    static SettingsRecord readBack()
    {
        SettingsRecord r;
        r.flag = fnConfigItem(ConfigItem::Flag);
        r.server = fnConfigItem(ConfigItem::Server);
        r.userId = fnConfigItem(ConfigItem::UserId);
        r.password = fnConfigItem(ConfigItem::Password);
        r.database = fnConfigItem(ConfigItem::Database);
        r.exitCode = fnConfigItem(ConfigItem::ExitCode);
        return r;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir so the folder exists when the scope is built from its path.
    SystemDirScope m_systemDir{m_dir.path()};
};

// A one-line form of a record for failure messages: the six items joined by |.
std::string show(const SettingsRecord& r)
{
    return QStringList{r.flag, r.server, r.userId, r.password, r.database, r.exitCode}
        .join(QStringLiteral("|"))
        .toStdString();
}

void expectSame(const SettingsRecord& expected, const SettingsRecord& actual)
{
    EXPECT_EQ(actual.flag, expected.flag) << show(expected);
    EXPECT_EQ(actual.server, expected.server) << show(expected);
    EXPECT_EQ(actual.userId, expected.userId) << show(expected);
    EXPECT_EQ(actual.password, expected.password) << show(expected);
    EXPECT_EQ(actual.database, expected.database) << show(expected);
    EXPECT_EQ(actual.exitCode, expected.exitCode) << show(expected);
}

// Encoded text as file content, written independently of the writer: a tab
// before, between and after all characters keeps every field edge away from
// blanks and quotes, and the decoder drops the tabs.
QByteArray tabbed(const QString& encoded)
{
    // For the encoded text "ab" the content is "\ta\tb\t". Each QChar is narrowed to one byte, so
    // this suits only single-byte encoded text.
    QByteArray out = "\t";
    for (const QChar ch : encoded) {
        out.append(static_cast<char>(ch.unicode()));
        out.append('\t');
    }
    return out;
}

QString joined(const QByteArray& content)
{
    // Runs the field splitter and rejoins the fields with commas. GeneratedRecordsRoundTrip uses
    // this as the reader's first step before decoding.
    return joinConfigFields(readConfigFields(content));
}

} // namespace

// ---------------------------------------------------------------- field rules

TEST(SettingsFields, SplitTrimAndJoinLikeTheDelimitedFieldFormat)
{
    struct Case {
        const char* name;
        QByteArray content;
        QString expected;
    };
    const QString x255(255, QLatin1Char('x'));
    const Case cases[] = {
        {"one field", "abc", "abc"},
        {"comma separates", "ab,cd", "ab,cd"},
        {"CR LF separates", "ab\r\ncd", "ab,cd"},
        {"LF separates", "ab\ncd", "ab,cd"},
        {"CR separates", "ab\rcd", "ab,cd"},
        {"blanks around fields are trimmed", "  ab  ,  cd  ", "ab,cd"},
        {"quoted field keeps its comma", "\"a,b\",c", "a,b,c"},
        {"quoted field is trimmed too", "\" ab \"", "ab"},
        {"text after the closing quote is dropped", "\"ab\"xyz,cd", "ab,cd"},
        {"quote inside an unquoted field is kept", "a\"b,c", "a\"b,c"},
        {"unterminated quote runs to the end", "\"abc", "abc"},
        {"empty middle field keeps its comma", "ab,,cd", "ab,,cd"},
        {"blank line is an empty field", "ab\r\n\r\ncd", "ab,,cd"},
        {"leading empty field adds no comma", ",ab", "ab"},
        {"trailing line end starts no field", "ab\r\n", "ab"},
        {"trailing comma starts no field", "ab,", "ab"},
        {"tabs are not blanks", "\tab\t, cd", "\tab\t,cd"},
        {"long field is cut to 255", QByteArray(300, 'x') + ",y", x255 + ",y"},
        {"cut comes before trimming", QByteArray(254, 'x') + "  z", QString(254, QLatin1Char('x'))},
        {"empty content", "", ""},
    };
    // Since fields are rejoined with commas, a quoted comma looks the same as a separator:
    // "\"a,b\",c" gives "a,b,c". Cut before trim: 254 x, two blanks and z are cut to 255
    // characters (254 x and one blank), then trimmed to 254 x. The remaining " z" starts no field.
    for (const Case& c : cases)
        EXPECT_EQ(joined(c.content), c.expected) << c.name;
}

// ---------------------------------------------------------------- codec

// A file written today must read on every later version and platform: the
// codec (key, seed constants, alphabet, generator) is pinned here.
TEST(SettingsCodec, IsStableAcrossVersions)
{
    EXPECT_EQ(fnCodecSeed(QString::fromLatin1(codec::Key)), 62449902u);
    EXPECT_EQ(encodeText(QStringLiteral("Xmill-sql01 knit")), QStringLiteral("2V:u(c_;:UP3RSeH"));
}

TEST(SettingsCodec, GeneratorRestartsFromItsFixedState)
{
    // Every value must lie in [0, 1). After reset, the same seed must replay the same 100 values
    // exactly.
    CodecRandom a;
    a.seed(12345);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) {
        const double r = a.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        first.push_back(r);
    }
    a.reset();
    a.seed(12345);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.next(), first[static_cast<size_t>(i)]);
}

TEST(SettingsCodec, CharactersOutsideTheAlphabetAreSkippedWithoutUsingAValue)
{
    const QString plain = QStringLiteral("Server,\"x\" ~ 1433");
    const QString encoded = encodeText(plain);
    // The plain round trip must hold before the insertion checks can mean anything.
    ASSERT_EQ(fnDecodeText(encoded), plain);

    const QString outside[] = {QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral("\x7f"),
                               QStringLiteral("\x01"), QString(QChar(0xE9)), QStringLiteral("한글")};
    // Each outside piece is inserted at the start, after the first character, in the middle and at
    // the end, and the decode must not change. That holds only if a skipped character takes no
    // generator value from the characters after it.
    for (const QString& o : outside) {
        for (qsizetype at : {qsizetype(0), qsizetype(1), encoded.size() / 2, encoded.size()}) {
            QString mixed = encoded;
            mixed.insert(at, o);
            EXPECT_EQ(fnDecodeText(mixed), plain) << "inserted at " << at;
        }
    }
}

// ---------------------------------------------------------------- items

TEST(SettingsItems, SlicesAndTrimsTheDecodedRecord)
{
    // Layout: item 0 is one character, and items 1 to 4 take 30 characters each from offsets 1,
    // 31, 61 and 91. Item 5 is the rest from offset 121, here "  42".
    const QString full = QStringLiteral(" ") + QStringLiteral("  srv  ").leftJustified(30) + QString(30, QLatin1Char('u'))
                         + QStringLiteral("p w").leftJustified(30) + QStringLiteral("db").leftJustified(30)
                         + QStringLiteral("  42");
    struct Case {
        const char* name;
        QString record;
        int item;
        QString expected;
    };
    // For "Xserver", item 1 is cut to the six characters left, and item 2 starts at offset 31,
    // past the end, so it is empty. Item numbers outside 0 to 5 give empty text.
    const Case cases[] = {
        {"item 0 is not trimmed", full, 0, QStringLiteral(" ")},
        {"server trimmed", full, 1, QStringLiteral("srv")},
        {"full 30-character item", full, 2, QString(30, QLatin1Char('u'))},
        {"inner blank kept", full, 3, QStringLiteral("p w")},
        {"database", full, 4, QStringLiteral("db")},
        {"short last item", full, 5, QStringLiteral("42")},
        {"item past the end is empty", QStringLiteral("Xserver"), 2, QString()},
        {"slice cut by the end", QStringLiteral("Xserver"), 1, QStringLiteral("server")},
        {"empty record", QString(), 0, QString()},
        {"other item numbers", full, 6, QString()},
        {"negative item number", full, -1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(configItemOf(c.record, c.item), c.expected) << c.name;
}

TEST_F(SettingsFolder, ExitCodeDefaultsWhenItemFiveIsEmptyOrMissing)
{
    SettingsRecord r;
    r.server = QStringLiteral("srv");
    // Only the server is set, so item 5 is empty and the default 3817 comes back.
    write(r);
    EXPECT_EQ(configuredExitCode(), QStringLiteral("3817"));

    r.exitCode = QStringLiteral("A-1.2,3");
    write(r);
    EXPECT_EQ(configuredExitCode(), QStringLiteral("A-1.2,3"));

    // A file of the four connection items only (121 characters).
    writeRaw(tabbed(encodeText(QStringLiteral("1") + QStringLiteral("srv").leftJustified(30) + QString(90, QLatin1Char(' ')))));
    EXPECT_EQ(fnConfigItem(ConfigItem::Server), QStringLiteral("srv"));
    EXPECT_EQ(configuredExitCode(), QStringLiteral("3817"));
}

// The window's exit code is read once at start: a settings file that goes or
// changes while the terminal runs must not lock the operator in.
TEST_F(SettingsFolder, ExitCodeIsReadOnceAtStart)
{
    SettingsRecord r;
    r.server = QStringLiteral("srv");
    r.exitCode = QStringLiteral("2468");
    write(r);
    // The returned function holds the code read at this call. Rewriting the file or removing it
    // afterwards leaves its answer at 2468.
    const std::function<QString()> exitCode = exitCodeReadAtStart();
    r.exitCode = QStringLiteral("1111");
    write(r);
    EXPECT_EQ(exitCode(), QStringLiteral("2468"));
    ASSERT_TRUE(QFile::remove(filePath()));
    EXPECT_EQ(exitCode(), QStringLiteral("2468"));

    // Nothing to read at start: the default code, never an error.
    EXPECT_EQ(exitCodeReadAtStart()(), QStringLiteral("3817"));
    r.exitCode.clear();
    write(r);
    EXPECT_EQ(exitCodeReadAtStart()(), QStringLiteral("3817"));
}

// Each fnConfigItem call reads the file again; no earlier value is kept between calls.
TEST_F(SettingsFolder, EveryReadSeesTheFileAsItIsNow)
{
    SettingsRecord r;
    r.server = QStringLiteral("first");
    write(r);
    EXPECT_EQ(fnConfigItem(ConfigItem::Server), QStringLiteral("first"));
    r.server = QStringLiteral("second");
    write(r);
    EXPECT_EQ(fnConfigItem(ConfigItem::Server), QStringLiteral("second"));
}

TEST_F(SettingsFolder, MissingFileThrowsNamingIt)
{
    // The SettingsError message must contain the full file path.
    try {
        fnConfigItem(ConfigItem::Server);
        FAIL() << "no error for a missing file";
    } catch (const SettingsError& e) {
        EXPECT_TRUE(e.message().contains(filePath())) << e.message().toStdString();
    }
    EXPECT_THROW(configuredExitCode(), SettingsError);
    EXPECT_THROW(fnConfigItem(7), SettingsError); // the file is read even for an unknown item
}

TEST_F(SettingsFolder, SystemDirectoryIsNeverCut)
{
    const QString longDir = m_dir.filePath(QStringLiteral("a-folder-name-well-beyond-twenty-nine-characters/and-deeper"));
    // Set directly in the environment. The long path must come back whole, and so must the
    // settings path built from it.
    qputenv("KNITFLOOR_SYSTEM_DIR", longDir.toLocal8Bit());
    EXPECT_EQ(fnSystemDir(), longDir);
    EXPECT_EQ(settingsFilePath(), QDir(longDir).filePath(QStringLiteral("ZELCONF_VIET.DAT")));
    // With the variable unset, the folder is /etc/knitfloor.
    qunsetenv("KNITFLOOR_SYSTEM_DIR");
    EXPECT_EQ(fnSystemDir(), QStringLiteral("/etc/knitfloor"));
}

// ---------------------------------------------------------------- writer

TEST_F(SettingsFolder, HandPickedRecordsReadBackExactly)
{
    const QString full30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    SettingsRecord empty;
    // Every item at its limit: 30-character connection items, and a password of punctuation that
    // includes a quote, a backslash and a comma.
    SettingsRecord fullItems{QStringLiteral("~"), full30, full30, QStringLiteral("~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',"),
                             full30, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")};
    SettingsRecord embedded{QStringLiteral(" "), QStringLiteral("(embedded)"), QStringLiteral("demo"), QString(),
                            QStringLiteral("demo.db"), QString()};
    // Quotes, commas and repeated commas inside items, plus empty items.
    SettingsRecord awkward{QStringLiteral("\""), QStringLiteral("sql,01"), QStringLiteral("\"knit\""),
                           QStringLiteral("a b,c\"d  e"), QStringLiteral(",,"), QStringLiteral("1,2")};
    // Each record overwrites the same file and is read back item by item through fnConfigItem.
    for (const SettingsRecord& r : {empty, fullItems, embedded, awkward}) {
        write(r);
        expectSame(r, readBack());
    }
}

TEST_F(SettingsFolder, WriterRefusesWhatCannotReadBack)
{
    struct Case {
        const char* name;
        SettingsRecord record;
        const char* mentions;
    };
    // Builds a record that is accepted except for one change, so each row's problem comes from
    // that change alone.
    const auto with = [](auto set) {
        SettingsRecord r;
        r.server = QStringLiteral("srv");
        set(r);
        return r;
    };
    const Case cases[] = {
        {"Korean server", with([](SettingsRecord& r) { r.server = QStringLiteral("공장서버"); }), "server name"},
        {"31 characters", with([](SettingsRecord& r) { r.database = QString(31, QLatin1Char('d')); }), "31 characters"},
        {"leading blank", with([](SettingsRecord& r) { r.userId = QStringLiteral(" sa"); }), "blank"},
        {"trailing blank", with([](SettingsRecord& r) { r.password = QStringLiteral("pw "); }), "blank"},
        {"tab", with([](SettingsRecord& r) { r.database = QStringLiteral("a\tb"); }), "database name"},
        {"exit code in small letters", with([](SettingsRecord& r) { r.exitCode = QStringLiteral("abc"); }), "keypad"},
        {"exit code ending in a comma", with([](SettingsRecord& r) { r.exitCode = QStringLiteral("12,"); }), "keypad"},
        {"two-character flag", with([](SettingsRecord& r) { r.flag = QStringLiteral("ab"); }), "flag"},
    };
    // For each refused record: a problem naming the field, a false write with an error text, and
    // no file created.
    for (const Case& c : cases) {
        const QStringList problems = settingsRecordProblems(c.record);
        ASSERT_FALSE(problems.isEmpty()) << c.name;
        EXPECT_TRUE(problems.join(QLatin1Char(' ')).contains(QString::fromUtf8(c.mentions))) << c.name << ": "
                                                                                           << problems.join(' ').toStdString();
        QString error;
        EXPECT_FALSE(writeSettingsFile(filePath(), c.record, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(filePath())) << c.name;
    }

    // A refused password is not repeated in the message.
    SettingsRecord secret = with([](SettingsRecord& r) { r.password = QStringLiteral("비밀pw"); });
    // The problem message names the password field but must not echo the refused value; the test
    // checks one of its characters.
    const QString message = settingsRecordProblems(secret).join(QLatin1Char(' '));
    EXPECT_TRUE(message.contains(QStringLiteral("password")));
    EXPECT_FALSE(message.contains(QStringLiteral("비"))) << message.toStdString();
}

TEST_F(SettingsFolder, RefusedRecordLeavesTheOldFile)
{
    // A refused write must leave the existing file alone, so the good server name is still read.
    SettingsRecord good;
    good.server = QStringLiteral("good");
    write(good);
    SettingsRecord bad = good;
    bad.server = QStringLiteral("서버");
    QString error;
    EXPECT_FALSE(writeSettingsFile(filePath(), bad, &error));
    EXPECT_EQ(fnConfigItem(ConfigItem::Server), QStringLiteral("good"));
}

// ---------------------------------------------------------------- who may read the file

#ifdef Q_OS_UNIX
namespace {

// Fails the calling test without aborting it when stat fails, then returns the zero-filled struct.
struct stat statOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

unsigned modeOf(const QString& path)
{
    // Keeps the permission bits plus setuid, setgid and sticky, and drops the file-type bits.
    return statOf(path).st_mode & 07777;
}

SettingsRecord recordWithPassword(const char* password)
{
    SettingsRecord r;
    r.server = QStringLiteral("mill-sql01");
    r.userId = QStringLiteral("floor");
    r.password = QString::fromLatin1(password);
    r.database = QStringLiteral("MILLDB");
    return r;
}

} // namespace

// A new file is closed to others whatever the umask would leave; a rewritten
// one loses what others could do and keeps bits that were stricter. The new
// content always arrives as a file of its own renamed over the old one: a
// reader that holds the old file still has it whole, and no temporary file
// stays behind.
TEST_F(SettingsFolder, WrittenFileIsClosedToOtherAccounts)
{
    // Each expected mode equals the old mode ANDed with 0640: 0644 and 0666 give 0640, 0660 gives
    // 0640, and 0600 and 0400 stay. A new file gets 0640.
    struct Case {
        const char* name;
        std::optional<unsigned> before;
        unsigned after;
    };
    const Case cases[] = {
        {"new file", std::nullopt, 0640},     {"rewritten, was 0644", 0644, 0640},
        {"rewritten, was 0666", 0666, 0640},  {"rewritten, was 0640", 0640, 0640},
        {"rewritten, was 0660", 0660, 0640},  {"rewritten, was 0600", 0600, 0600},
        {"rewritten, was 0400", 0400, 0400},
    };
    const SettingsRecord oldRecord = recordWithPassword("old-pw");
    const SettingsRecord newRecord = recordWithPassword("new-pw");
    // A hard link to the old file keeps the old content after the rewrite only if the writer puts
    // a new file under the name rather than writing in place.
    const QString held = m_dir.filePath(QStringLiteral("held-by-a-reader"));
    for (const Case& c : cases) {
        QFile::remove(filePath());
        if (c.before) {
            write(oldRecord);
            ASSERT_EQ(::chmod(QFile::encodeName(filePath()).constData(), *c.before), 0) << c.name;
            ASSERT_EQ(::link(QFile::encodeName(filePath()).constData(), QFile::encodeName(held).constData()), 0);
        }
        write(newRecord);
        EXPECT_EQ(modeOf(filePath()), c.after) << c.name << ": mode 0" << std::oct << modeOf(filePath());
        expectSame(newRecord, readBack());
        if (c.before) {
            QFile old(held);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), settingsFileContent(oldRecord)) << c.name;
            old.close();
            ASSERT_TRUE(QFile::remove(held));
        }
        // Only the settings file remains, hidden files included, so no temporary file is left
        // behind; held was removed just before.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ZELCONF_VIET.DAT")})
            << c.name;
    }
}

// A rewritten file keeps its owner and group, so the terminal's group can
// still read it. An account that cannot give the new file that owner and
// group writes nothing: the old file stays as it was.
TEST_F(SettingsFolder, RewrittenFileKeepsItsOwnerAndGroupOrStaysAsItWas)
{
    // Changing a file's owner needs root, so the test skips otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of another owner need root to make";
    constexpr unsigned Nobody = 65534;
    // A folder that another account may write in, inside the test's own.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                        | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const QString shared = m_dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString file = QDir(shared).filePath(QStringLiteral("ZELCONF_VIET.DAT"));

    // Written by root for the account "nobody": root may give any owner.
    QString error;
    ASSERT_TRUE(writeSettingsFile(file, recordWithPassword("first-pw"), &error)) << error.toStdString();
    // The file is now owned by nobody. A second write by root must keep that owner and group and
    // give mode 0640.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), Nobody, Nobody), 0);
    ASSERT_TRUE(writeSettingsFile(file, recordWithPassword("second-pw"), &error)) << error.toStdString();
    struct stat st = statOf(file);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_gid, Nobody);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Rewritten by the tool running as "nobody", who may write the file
    // through its group but cannot give a new file the owner root.
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 0, Nobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
    const QByteArray before = settingsFileContent(recordWithPassword("second-pw"));
    QProcess tool;
    // setpriv runs the settings tool with uid and gid 65534 and no supplementary groups.
    // KNITFLOOR_SETTINGS_EXE is the tool's path given at build time.
    tool.start(QStringLiteral("setpriv"),
               {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral(KNITFLOOR_SETTINGS_EXE), QStringLiteral("--server"), QStringLiteral("mill-sql01"),
                QStringLiteral("--database"), QStringLiteral("MILLDB"), QStringLiteral("--output"), file});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    // The tool must fail with code 1 and name the owner and group it could not give. Content,
    // owner, group and folder must stay as before.
    EXPECT_EQ(tool.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("root:nogroup"))) << said.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    st = statOf(file);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, Nobody);
    EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ZELCONF_VIET.DAT")});
}
#endif

// Others' bits set: the warning names the file, its mode and the command that
// mends it; the terminal's account keeps its own way to the file.
TEST(SettingsProtection, WarningNamesTheFileItsModeAndTheMend)
{
    const QString etc = QStringLiteral("/etc/knitfloor/ZELCONF_VIET.DAT");
    // A path with a blank and a single quote, which the mend must quote for the shell.
    const QString odd = QStringLiteral("/srv/mill 1/it's/ZELCONF_VIET.DAT");
    struct Case {
        const char* name;
        QString path;
        unsigned mode;
        bool reachedAsOwnerOrGroup;
        const char* mend; // null: no warning
    };
    // No warning while others have no bits. With others' bits set, the mend is chmod o-rwx when
    // the terminal reaches the file as owner or group. When it reaches the file only as other, the
    // mend gives the file group knitfloor and mode 0640 and adds the named account (floor) to that
    // group. The odd path is single-quoted, with each inner quote written as '\''.
    const Case cases[] = {
        {"0640", etc, 0640, true, nullptr},
        {"0600, reached only as other", etc, 0600, false, nullptr},
        {"0660", etc, 0660, true, nullptr},
        {"0644", etc, 0644, true, "chmod o-rwx /etc/knitfloor/ZELCONF_VIET.DAT"},
        {"0604", etc, 0604, true, "chmod o-rwx /etc/knitfloor/ZELCONF_VIET.DAT"},
        {"0642, others may write", etc, 0642, true, "chmod o-rwx /etc/knitfloor/ZELCONF_VIET.DAT"},
        {"0644, the terminal reads it only as other", etc, 0644, false,
         "sudo chgrp knitfloor /etc/knitfloor/ZELCONF_VIET.DAT && sudo chmod 0640 /etc/knitfloor/ZELCONF_VIET.DAT"
         " && sudo usermod -aG knitfloor floor"},
        {"a path the shell would split", odd, 0666, true, "chmod o-rwx '/srv/mill 1/it'\\''s/ZELCONF_VIET.DAT'"},
    };
    for (const Case& c : cases) {
        const QString warning = settingsAccessWarning(c.path, c.mode, c.reachedAsOwnerOrGroup, QStringLiteral("floor"));
        if (!c.mend) {
            EXPECT_TRUE(warning.isEmpty()) << c.name << ": " << warning.toStdString();
            continue;
        }
        // The warning is one line: it names the path, shows the mode in octal such as "(mode
        // 0644)", and ends with the mend after "mend it with: ".
        EXPECT_FALSE(warning.contains(QLatin1Char('\n'))) << c.name;
        EXPECT_TRUE(warning.contains(c.path)) << c.name << ": " << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("(mode 0%1)").arg(c.mode, 0, 8))) << c.name << ": " << warning.toStdString();
        EXPECT_TRUE(warning.endsWith(QStringLiteral("mend it with: ") + QString::fromUtf8(c.mend)))
            << c.name << ": " << warning.toStdString();
    }
}

// Many generated records of printable text, each written and read back.
// The run must also meet every awkward place the writer guards: encoded
// pieces that begin with a blank or a double quote, end with a blank, or are
// empty (consecutive commas, or a comma at the record's edge).
TEST_F(SettingsFolder, GeneratedRecordsRoundTrip)
{
    // A fixed seed makes the 5000 records the same on every run, so a failure can be replayed.
    std::mt19937 gen(20240611u);
    // below(n) gives 0 to n-1 by taking the generator's output modulo n.
    const auto below = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    const auto printable = [&](int maxLength) {
        QString s;
        const int length = below(maxLength + 1);
        // Characters 32 to 126, the printable ASCII range, for a length of 0 to maxLength.
        for (int i = 0; i < length; ++i)
            s.append(QChar(32 + below(95)));
        // Values never begin or end with a blank (the reader trims items).
        if (!s.isEmpty() && s.front() == QLatin1Char(' '))
            s.front() = QLatin1Char('_');
        if (!s.isEmpty() && s.back() == QLatin1Char(' '))
            s.back() = QLatin1Char('_');
        return s;
    };
    const QString keypad = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.,");

    int blankFirst = 0, quoteFirst = 0, blankLast = 0, emptyPiece = 0;
    for (int i = 0; i < 5000; ++i) {
        SettingsRecord r;
        // The flag is one printable character, blank included, since item 0 is not trimmed.
        r.flag = QString(QChar(32 + below(95)));
        r.server = printable(30);
        r.userId = printable(30);
        r.password = printable(30);
        r.database = printable(30);
        // An exit code of 0 to 30 keypad characters. A trailing comma is turned into 0 because the
        // writer refuses an exit code ending in a comma.
        for (int n = below(31); n > 0; --n)
            r.exitCode.append(keypad[below(static_cast<int>(keypad.size()))]);
        if (r.exitCode.endsWith(QLatin1Char(',')))
            r.exitCode.back() = QLatin1Char('0');

        // Counts the awkward shapes among the comma-separated pieces of the encoded text, to show
        // the run met each one.
        for (const QString& piece : encodeText(settingsRecordText(r)).split(QLatin1Char(','))) {
            emptyPiece += piece.isEmpty();
            blankFirst += piece.startsWith(QLatin1Char(' '));
            quoteFirst += piece.startsWith(QLatin1Char('"'));
            blankLast += piece.endsWith(QLatin1Char(' '));
        }
        // The reader's own steps on the content (fnConfigItem minus the file),
        // and the whole way through a file for a share of the records.
        if (i % 100 == 0) {
            // One record in 100 (50 in all) goes through a real file. The rest decode the content
            // in memory and slice the six items.
            writeRaw(settingsFileContent(r));
            expectSame(r, readBack());
        } else {
            const QString decoded = fnDecodeText(joined(settingsFileContent(r)));
            expectSame(r, {configItemOf(decoded, 0), configItemOf(decoded, 1), configItemOf(decoded, 2),
                           configItemOf(decoded, 3), configItemOf(decoded, 4), configItemOf(decoded, 5)});
        }
        // Stops at the first failing record so one broken case does not print thousands of
        // failures.
        if (HasFailure())
            return;
    }
    // Each shape must have appeared at least once, or the run tells nothing about it.
    EXPECT_GT(blankFirst, 0);
    EXPECT_GT(quoteFirst, 0);
    EXPECT_GT(blankLast, 0);
    EXPECT_GT(emptyPiece, 0);
}

TEST_F(SettingsFolder, FieldsSplitOverLinesReadLikeOneLine)
{
    SettingsRecord r{QStringLiteral("1"), QStringLiteral("mill,sql"), QStringLiteral("knit"), QStringLiteral("p,w,d"),
                     QStringLiteral("PROD"), QStringLiteral("3817")};
    const QByteArray oneLine = settingsFileContent(r);
    // Every comma in the content becomes a line break, since the reader treats CR LF and LF like a
    // comma.
    const QByteArray linesCrLf = QByteArray(oneLine).replace(',', "\r\n");
    const QByteArray linesLf = QByteArray(linesCrLf).replace("\r\n", "\n");
    for (const QByteArray& file : {oneLine, linesCrLf, linesLf}) {
        // Each line must stay under ConfigFieldLimit, so the reader's cut of long fields never
        // applies.
        for (const QByteArray& l : file.split('\n'))
            ASSERT_LT(l.size(), ConfigFieldLimit);
        writeRaw(file);
        expectSame(r, readBack());
    }
}

// ---------------------------------------------------------------- the tool

TEST_F(SettingsFolder, ToolWritesTheItemsItIsGivenAndRefusesWhatDoesNotFit)
{
    QProcess tool;
    // The password comes on standard input with its line end, and no flag is given.
    tool.start(QStringLiteral(KNITFLOOR_SETTINGS_EXE),
               {QStringLiteral("--server"), QStringLiteral("mill-sql01"), QStringLiteral("--user"), QStringLiteral("floor"),
                QStringLiteral("--database"), QStringLiteral("MILLDB"), QStringLiteral("--exit-code"),
                QStringLiteral("9246"), QStringLiteral("--password-stdin"), QStringLiteral("--output"), filePath()});
    tool.write("pa ss,\"word\"\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The trailing newline is not part of the password, and the flag that was not given is written
    // as one blank.
    expectSame({QStringLiteral(" "), QStringLiteral("mill-sql01"), QStringLiteral("floor"), QStringLiteral("pa ss,\"word\""),
                QStringLiteral("MILLDB"), QStringLiteral("9246")},
               readBack());
#ifdef Q_OS_UNIX
    EXPECT_EQ(modeOf(filePath()), 0640u);
#endif

    const QString other = m_dir.filePath(QStringLiteral("other.DAT"));
    // A non-ASCII server name is refused: exit code 1, the problem on standard error, and no
    // output file.
    tool.start(QStringLiteral(KNITFLOOR_SETTINGS_EXE), {QStringLiteral("--server"), QStringLiteral("공장서버"),
                                                        QStringLiteral("--database"), QStringLiteral("MILLDB"),
                                                        QStringLiteral("--output"), other});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("server name")));
    EXPECT_FALSE(QFile::exists(other));
}
