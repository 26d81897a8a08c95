// The reliability suite: the floor terminal's real save path (the window
// FRMFAC in a process of its own, knit_roll_saver) under the faults a mill
// meets. After each fault the store is checked: the file's integrity, no
// partial row, the trigger-kept sums equal to the sums recomputed from
// MK_DAYMAKE, one row per roll number, and every roll reported saved stored.
//
// Short form (the test command): a few rounds of each, well inside the test
// time limit. Long form: KNITFLOOR_RELIABILITY=long (scripts/reliability.sh
// --long), with the figures written at the end of each test.
#include "platform/db/EmbeddedStore.h"
#include "startup/RecordAccess.h"
#include "support/EntryTerminal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

#ifndef KNIT_ROLL_SAVER
#error "KNIT_ROLL_SAVER must name the roll saver program"
#endif

namespace {

bool longForm() { return qEnvironmentVariable("KNITFLOOR_RELIABILITY") == QLatin1String("long"); }

// One saving process and what it reported, line by line.
class Saver {
public:
    Saver(const QString& store, const QString& machine, int rolls, bool step = false)
    {
        QStringList args{store, machine, QString::number(rolls)};
        if (step)
            args << QStringLiteral("--step");
        start(QStringLiteral(KNIT_ROLL_SAVER), args);
    }
    // A saver started through another program (the full-disk wrapper).
    Saver(const QString& program, const QStringList& args) { start(program, args); }
    ~Saver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Reads lines until one starts with `prefix` (true) or the process ends.
    bool waitFor(const QString& prefix, int count = 1)
    {
        const QDeadlineTimer deadline(50000);
        for (;;) {
            int seen = 0;
            for (const QString& l : std::as_const(lines))
                if (l.startsWith(prefix))
                    ++seen;
            if (seen >= count)
                return true;
            if (!readLine(deadline))
                return false;
        }
    }
    // Reads every line until the process ends; its exit code.
    int finish()
    {
        const QDeadlineTimer deadline(longForm() ? 3'600'000 : 50'000);
        while (readLine(deadline)) {
        }
        m_process.waitForFinished(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    void kill()
    {
        m_process.kill(); // SIGKILL: no handler, no clean-up
        m_process.waitForFinished(10000);
        while (m_process.canReadLine())
            lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void send(const QByteArray& line) { m_process.write(line + '\n'); m_process.waitForBytesWritten(10000); }

    // "saved <roll> <weight>": roll -> weight.
    QHash<QString, QString> saved() const
    {
        QHash<QString, QString> out;
        for (const QString& l : lines) {
            const QStringList p = l.split(QLatin1Char(' '));
            if (p.size() == 3 && p[0] == QLatin1String("saved"))
                out.insert(p[1], p[2]);
        }
        return out;
    }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& l : lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

    QStringList lines;

private:
    void start(const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.start(program, args);
    }
    bool readLine(const QDeadlineTimer& deadline)
    {
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired())
                return false;
            if (!m_process.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 1000)))
                && m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
                return false;
        }
        lines << QString::fromUtf8(m_process.readLine()).trimmed();
        return true;
    }

    QProcess m_process;
};

// What a check of the store found.
struct Findings {
    QString integrity;
    int rows = 0;
    int partialRows = 0;
    int duplicated = 0;      // roll numbers stored more than once per machine and date
    int sumMismatches = 0;   // trigger-kept sums that differ from the recomputed ones
    int notStored = 0;       // reported saved, not stored (or stored with another weight)
    QSet<QString> stored;
};

// The store read with SQLite itself, not through the program's data access,
// so that the checks do not share what they check.
class StoreReader {
public:
    explicit StoreReader(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~StoreReader() { sqlite3_close_v2(m_db); }
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    std::vector<QStringList> rows(const char* sql)
    {
        std::vector<QStringList> out;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
            out.push_back(row);
        }
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
        return out;
    }
    QString scalar(const char* sql)
    {
        const std::vector<QStringList> r = rows(sql);
        return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
    }

private:
    sqlite3* m_db = nullptr;
};

Findings check(const QString& store, const QHash<QString, QString>& reportedSaved)
{
    Findings f;
    StoreReader db(store);
    f.integrity = db.scalar("PRAGMA integrity_check");
    f.rows = db.scalar("SELECT COUNT(*) FROM MK_DAYMAKE").toInt();
    f.partialRows = db.scalar(
        "SELECT COUNT(*) FROM MK_DAYMAKE WHERE IFNULL(ROLL_NUM, '') = '' OR IFNULL(JOB_DATE, '') = '' "
        "OR IFNULL(MACH_CODE, '') = '' OR ORD_SERL IS NULL OR IFNULL(DAY_GUBUN, '') = '' OR IFNULL(LOT_NO, '') = '' "
        "OR RPM IS NULL OR THIS_COUNT IS NULL OR WEIGHT IS NULL OR REAL_KG IS NULL OR IFNULL(IPT_CODE, '') = '' "
        "OR IFNULL(MANAGER, '') = '' OR INS_DATE IS NULL").toInt();
    f.duplicated = db.scalar("SELECT COUNT(*) FROM (SELECT ROLL_NUM FROM MK_DAYMAKE "
                             "GROUP BY MACH_CODE, JOB_DATE, ROLL_NUM HAVING COUNT(*) > 1)").toInt();
    // Both directions of each comparison: a sum missing on either side counts.
    f.sumMismatches = db.scalar(
        "WITH R AS (SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, ROUND(SUM(WEIGHT), 3) W FROM MK_DAYMAKE"
        "           GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO),"
        "     M AS (SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, ROUND(WEIGHT, 3) W FROM MK_DAYMAKE_MAIN),"
        "     RS AS (SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROUND(SUM(WEIGHT), 3) W FROM MK_DAYMAKE"
        "            GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN),"
        "     S AS (SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROUND(WEIGHT, 3) W FROM MK_DAYMAKE_SHIFT)"
        " SELECT (SELECT COUNT(*) FROM (SELECT * FROM R EXCEPT SELECT * FROM M))"
        "      + (SELECT COUNT(*) FROM (SELECT * FROM M EXCEPT SELECT * FROM R))"
        "      + (SELECT COUNT(*) FROM (SELECT * FROM RS EXCEPT SELECT * FROM S))"
        "      + (SELECT COUNT(*) FROM (SELECT * FROM S EXCEPT SELECT * FROM RS))").toInt();
    QHash<QString, double> weights;
    for (const QStringList& row : db.rows("SELECT ROLL_NUM, WEIGHT FROM MK_DAYMAKE")) {
        f.stored.insert(row[0]);
        weights.insert(row[0], row[1].toDouble());
    }
    for (auto it = reportedSaved.cbegin(); it != reportedSaved.cend(); ++it)
        if (!weights.contains(it.key()) || qAbs(weights.value(it.key()) - it.value().toDouble()) > 1e-6)
            ++f.notStored;
    return f;
}

void expectSound(const Findings& f, const char* when)
{
    EXPECT_EQ(f.integrity, QStringLiteral("ok")) << when;
    EXPECT_EQ(f.partialRows, 0) << when;
    EXPECT_EQ(f.duplicated, 0) << when;
    EXPECT_EQ(f.sumMismatches, 0) << when;
    EXPECT_EQ(f.notStored, 0) << when;
}

// A fixture mill whose orders can take any number of rolls.
class Reliability : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = dir.filePath(QStringLiteral("mill.db"));
        knit::db::createEmbeddedStore(store);
        auto connection = knit::db::openEmbeddedStore(store, std::make_shared<knit::SystemClock>());
        QString error;
        ASSERT_TRUE(connection->execute(entrytest::fixtureMill()
                                            + QStringLiteral("UPDATE MK_WS_PATTERN SET ORDER_KG = 10000000; UPDATE MK_DAY_ORDER SET ORDER_KG = 10000000;"),
                                        &error))
            << error.toStdString();
    }

    static void figures(const char* test, const QString& text)
    {
        std::printf("reliability figures, %s: %s\n", test, qPrintable(text));
        std::fflush(stdout);
    }

    QTemporaryDir dir;
    QString store;
};

} // namespace

// kill -9 at random moments of a saving run, then the checks; the next
// run continues on the same store.
TEST_F(Reliability, KilledWhileSaving)
{
    const int rounds = longForm() ? 40 : 4;
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    QHash<QString, QString> reported;
    QSet<QString> before;
    int lost = 0;
    for (int round = 1; round <= rounds; ++round) {
        Saver saver(store, QStringLiteral("M01"), 100000);
        // After 1 to 6 saves the kill lands somewhere in the next one.
        ASSERT_TRUE(saver.waitFor(QStringLiteral("saved"), random.bounded(1, 7))) << saver.lines.join(u'\n').toStdString()
                                                                                  << saver.errors().toStdString();
        saver.kill();
        const QHash<QString, QString> saved = saver.saved();
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            reported.insert(it.key(), it.value());
        EXPECT_EQ(saver.count(QStringLiteral("refused")) + saver.count(QStringLiteral("box")), 0)
            << saver.lines.join(u'\n').toStdString();
        const Findings f = check(store, reported);
        expectSound(f, "after a kill");
        for (const QString& roll : std::as_const(before))
            lost += f.stored.contains(roll) ? 0 : 1;
        before = f.stored;
    }
    EXPECT_EQ(lost, 0);
    figures("kill -9 while saving", QStringLiteral("%1 kills, %2 rolls reported saved, %3 stored, %4 lost, "
                                                   "%5 reported saved but not stored")
                                        .arg(rounds).arg(reported.size()).arg(before.size()).arg(lost)
                                        .arg(check(store, reported).notStored));
}

// Two terminals saving on the same machine at the same time: every roll is
// stored under a number of its own, none is refused.
TEST_F(Reliability, TwoProcessesSaveOnOneMachine)
{
    const int each = longForm() ? 500 : 40;
    Saver first(store, QStringLiteral("M01"), each);
    Saver second(store, QStringLiteral("M01"), each);
    EXPECT_EQ(first.finish(), 0) << first.errors().toStdString();
    EXPECT_EQ(second.finish(), 0) << second.errors().toStdString();

    QHash<QString, QString> reported = first.saved();
    const QHash<QString, QString> other = second.saved();
    int sharedNumbers = 0;
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        sharedNumbers += reported.contains(it.key()) ? 1 : 0;
        reported.insert(it.key(), it.value());
    }
    const int refused = first.count(QStringLiteral("refused")) + second.count(QStringLiteral("refused"));
    EXPECT_EQ(refused, 0) << first.errors().toStdString() << "\n--\n" << second.errors().toStdString();
    EXPECT_EQ(sharedNumbers, 0);
    EXPECT_EQ(reported.size(), 2 * each);
    const Findings f = check(store, reported);
    expectSound(f, "after two processes");
    EXPECT_EQ(f.rows, 2 * each);
    figures("two processes on one machine",
            QStringLiteral("%1 rolls saved, %2 stored, %3 distinct numbers, %4 refused, %5 numbers reported twice")
                .arg(first.saved().size() + other.size()).arg(f.rows).arg(f.stored.size()).arg(refused).arg(sharedNumbers));
}

// The store (file and journal) moved away mid-shift: the save after the move
// is refused and stores nothing anywhere, the next clock read ends the
// program, and every roll saved before is in the moved store.
TEST_F(Reliability, StoreMovedMidShift)
{
    Saver saver(store, QStringLiteral("M01"), 5, true);
    ASSERT_TRUE(saver.waitFor(QStringLiteral("ready"))) << saver.errors().toStdString();
    saver.send("go");
    ASSERT_TRUE(saver.waitFor(QStringLiteral("ready"), 2)) << saver.lines.join(u'\n').toStdString();
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("moved"))));
    const QString moved = dir.filePath(QStringLiteral("moved/mill.db"));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (QFile::exists(store + QLatin1String(suffix))) {
            ASSERT_TRUE(QFile::rename(store + QLatin1String(suffix), moved + QLatin1String(suffix)));
        }
    }
    saver.send("go");
    EXPECT_EQ(saver.finish(), 3) << saver.lines.join(u'\n').toStdString();
    EXPECT_EQ(saver.count(QStringLiteral("saved")), 1) << saver.lines.join(u'\n').toStdString();
    EXPECT_EQ(saver.count(QStringLiteral("refused")), 1) << saver.lines.join(u'\n').toStdString();
    EXPECT_EQ(saver.count(QStringLiteral("ended")), 1) << saver.lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(store));

    const Findings f = check(moved, saver.saved());
    expectSound(f, "after the move");
    EXPECT_EQ(f.rows, 1);
}

// A disk that fills up while rolls are saved (a small tmpfs of a private
// mount namespace): saves are refused once it is full, nothing half-written
// stays, every roll reported saved is stored.
TEST_F(Reliability, FullDisk)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -rm): the full-disk case needs a small tmpfs";
    const QString mountPoint = dir.filePath(QStringLiteral("small"));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    ASSERT_TRUE(QDir().mkpath(out));
    const qint64 size = QFileInfo(store).size() + 96 * 1024;
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=%1 tmpfs \"$1\" || exit 90; cp \"$2\" \"$1/mill.db\" || exit 91; "
        "\"$3\" \"$1/mill.db\" M01 %2; rc=$?; cp \"$1\"/mill.db* \"$4\"/; exit $rc")
                               .arg(size).arg(longForm() ? 400 : 150);
    Saver saver(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
                          mountPoint, store, QStringLiteral(KNIT_ROLL_SAVER), out});
    const int rc = saver.finish();
    if (rc == 90 || rc == 91)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << saver.errors().toStdString();
    EXPECT_EQ(rc, 0) << saver.lines.join(u'\n').toStdString() << saver.errors().toStdString();
    const int refused = saver.count(QStringLiteral("refused"));
    EXPECT_GT(refused, 0) << "the disk never filled up";
    EXPECT_GT(saver.count(QStringLiteral("saved")), 0);
    const Findings f = check(QDir(out).filePath(QStringLiteral("mill.db")), saver.saved());
    expectSound(f, "after the disk filled up");
    EXPECT_EQ(f.rows, saver.saved().size());
    figures("full disk", QStringLiteral("%1 rolls saved, %2 refused on the full disk, %3 stored, %4 reported saved "
                                        "but not stored")
                             .arg(saver.saved().size()).arg(refused).arg(f.rows).arg(f.notStored));
}
