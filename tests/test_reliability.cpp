// The reliability suite: the floor terminal's real save path (the window
// FRMFAC in a process of its own, knit_roll_saver) under the faults a mill
// meets. After each fault the store is checked: the file's integrity, no
// partial row, the trigger-kept sums equal to the sums recomputed from
// MK_DAYMAKE, one row per roll number, and every roll reported saved stored.
// Over SQL Server (the stand-in through the FreeTDS driver), three terminals
// save through a link broken at random points by a fault proxy: every roll
// ends saved, not saved or in doubt, and once what was in doubt is settled,
// none is stored twice, none reported saved is missing, none reported not
// saved is stored, and every stored roll is labelled or its label pending.
//
// Short form (the test command): a few rounds of each, well inside the test
// time limit. Long form: KNITFLOOR_RELIABILITY=long (scripts/reliability.sh
// --long), with the figures written at the end of each test.
#include "journal/FileJournal.h"
#include "platform/db/EmbeddedStore.h"
#include "startup/RecordAccess.h"
#include "support/EntryTerminal.h"
#include "support/FaultProxy.h"
#include "support/JournalLines.h"
#include "support/ManualClock.h"
#include "support/standin/SqlServerStandIn.h"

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
    bool waitFor(const QString& prefix, int count = 1, qint64 timeoutMs = 50000)
    {
        const QDeadlineTimer deadline(timeoutMs);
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
    // The lines that start with `prefix`, split at their blanks.
    std::vector<QStringList> fields(const QString& prefix) const
    {
        std::vector<QStringList> out;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                out.push_back(l.split(QLatin1Char(' ')));
        return out;
    }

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

namespace {

// One attempt of a soak terminal and how it ended, first as the terminal
// reported it, then as the journal settled it.
struct Attempt {
    int count = 0;      // its revolution count: the attempt's mark in the store
    QString reported;   // saved, refused, doubt, box
    QString roll;       // saved or doubt: the number
    QString settled;    // doubt: stored or missing (from the journal), "" while unsettled
};

// What the journal of a soak terminal says of its changes in doubt, by the
// attempt's mark (the revolution count of the roll it was committing): the
// outcome line written when each was looked up.
QHash<int, QString> doubtOutcomes(const QString& folder)
{
    QHash<QString, int> markOfChange;
    QHash<int, QString> outcome; // mark -> stored | missing
    for (const QJsonObject& line : journaltest::journalLines(folder)) {
        const QString event = line.value("event").toString();
        const QString change = line.value("change").toString();
        if (event == knit::JournalEntry::ChangeCommitting)
            markOfChange.insert(change, int(line.value("entry").toObject().value("row").toObject()
                                                .value("THIS_COUNT").toString().toDouble()));
        else if (!line.value("settled_at").toString().isEmpty() && markOfChange.contains(change))
            outcome.insert(markOfChange.value(change),
                           event == knit::JournalEntry::ChangeNotStored ? QStringLiteral("missing")
                                                                        : QStringLiteral("stored"));
    }
    return outcome;
}

QSet<QString> labelledRolls(const QString& folder)
{
    QSet<QString> rolls;
    for (const QJsonObject& line : journaltest::journalLines(folder))
        if (line.value("event").toString() == knit::JournalEntry::LabelPrinted)
            rolls.insert(line.value("roll").toString());
    for (const knit::PendingLabel& p : knit::FileJournal(folder).pendingLabels())
        rolls.insert(p.roll);
    return rolls;
}

} // namespace

// Three terminals save on the two machines of a section at once, over
// FreeTDS to the stand-in through a fault proxy that breaks each connection
// at a random point (a delay past the time limit, a stall, a reset, a cut;
// either way). A terminal whose link is gone ends and is started again on a
// new connection, as the kiosk session does. Once the link is whole again
// each terminal settles what it has in doubt. Then every attempt is looked up
// in the store by its mark. Two of the terminals use batch text, one the
// driver's calls.
TEST_F(Reliability, SqlServerLinkThroughRandomFaults)
{
    ASSERT_EQ(knit::standin::SqlServerStandIn::freeTdsDriverMissing(), QString());
    const int attempts = longForm() ? 150 : 8;
    // KNITFLOOR_SOAK_SEED replays the faults of a run (its figures name the seed).
    bool seeded = false;
    const quint32 given = qEnvironmentVariable("KNITFLOOR_SOAK_SEED").toUInt(&seeded);
    const quint32 seed = seeded ? given : QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    knit::standin::SqlServerStandIn server;
    server.start(store, std::make_shared<knit::ManualClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30))));
    knit::test::FaultProxy proxy;
    proxy.start(server.port());
    // Every connection meets one fault within its first 12 KB that way:
    // about one attempt's worth of requests (a board, an order, a save).
    proxy.randomFaults(seed, 1.0, 12 * 1024, 1500);

    constexpr int terminals = 3;
    std::vector<std::unique_ptr<Saver>> savers;
    for (int i = 0; i < terminals; ++i) {
        QStringList args{QStringLiteral("--server"), proxy.server(), QStringLiteral("--journal"),
                         dir.filePath(QStringLiteral("journal-%1").arg(i)), QStringLiteral("--machines"),
                         i == 1 ? QStringLiteral("M02,M01") : QStringLiteral("M01,M02"), QStringLiteral("--attempts"),
                         QString::number(attempts), QStringLiteral("--first-count"), QString::number(10000 * (i + 1))};
        if (i == 2)
            args << QStringLiteral("--driver-calls");
        savers.push_back(std::make_unique<Saver>(QStringLiteral(KNIT_ROLL_SAVER), args));
    }
    for (auto& saver : savers)
        ASSERT_TRUE(saver->waitFor(QStringLiteral("attempts done"), 1, longForm() ? 3'600'000 : 100'000))
            << saver->lines.join(u'\n').toStdString()
                                                                      << saver->errors().toStdString();
    const int faults = proxy.faultsStruck();
    const int connections = proxy.connections();
    proxy.randomFaults(0, 0, 0, 0);
    for (auto& saver : savers)
        saver->send("settle");
    QStringList errors; // what the savers said on standard error, for a failure's message
    for (auto& saver : savers) {
        EXPECT_EQ(saver->finish(), 0) << saver->lines.join(u'\n').toStdString();
        EXPECT_EQ(saver->count(QStringLiteral("settled")), 1) << saver->lines.join(u'\n').toStdString();
        errors << saver->errors();
    }

    // Each attempt as reported and as settled.
    std::vector<Attempt> all;
    QHash<QString, QString> reportedSaved; // roll -> weight, for the store's checks
    QSet<QString> labelled;
    for (int i = 0; i < terminals; ++i) {
        const QString journal = dir.filePath(QStringLiteral("journal-%1").arg(i));
        const QHash<int, QString> settled = doubtOutcomes(journal);
        labelled.unite(labelledRolls(journal));
        for (const QStringList& f : savers[size_t(i)]->fields(QStringLiteral("attempt "))) {
            Attempt a;
            a.count = 10000 * (i + 1) + f.value(1).toInt() - 1;
            a.reported = f.value(2);
            a.roll = f.value(3);
            if (a.reported == QLatin1String("saved"))
                reportedSaved.insert(a.roll, f.value(4));
            if (a.reported == QLatin1String("doubt"))
                a.settled = settled.value(a.count);
            all.push_back(a);
        }
    }

    // The store, by each attempt's mark.
    StoreReader db(store);
    QHash<int, QStringList> storedByCount; // count -> roll numbers
    for (const QStringList& row : db.rows("SELECT THIS_COUNT, ROLL_NUM FROM MK_DAYMAKE WHERE THIS_COUNT >= 10000"))
        storedByCount[int(row[0].toDouble())] << row[1];
    int saved = 0, notSaved = 0, inDoubt = 0, doubtStored = 0, doubtMissing = 0, unsettled = 0, boxes = 0;
    int doubled = 0, lost = 0, falselyRefused = 0, unlabelled = 0;
    for (const Attempt& a : all) {
        const QStringList rolls = storedByCount.value(a.count);
        doubled += rolls.size() > 1 ? 1 : 0;
        const bool toldStored =
            a.reported == QLatin1String("saved") || (a.reported == QLatin1String("doubt") && a.settled == QLatin1String("stored"));
        const bool toldNotStored = a.reported == QLatin1String("refused")
            || (a.reported == QLatin1String("doubt") && a.settled == QLatin1String("missing"));
        saved += a.reported == QLatin1String("saved") ? 1 : 0;
        notSaved += a.reported == QLatin1String("refused") ? 1 : 0;
        boxes += a.reported == QLatin1String("box") ? 1 : 0;
        if (a.reported == QLatin1String("doubt")) {
            ++inDoubt;
            doubtStored += a.settled == QLatin1String("stored") ? 1 : 0;
            doubtMissing += a.settled == QLatin1String("missing") ? 1 : 0;
            unsettled += a.settled.isEmpty() ? 1 : 0;
        }
        if (toldStored && (rolls.isEmpty() || (!a.roll.isEmpty() && !rolls.contains(a.roll)))) {
            ++lost;
            ADD_FAILURE() << "attempt " << a.count << " reported " << a.reported.toStdString() << " "
                          << a.roll.toStdString() << " " << a.settled.toStdString() << " and stored as \""
                          << rolls.join(u' ').toStdString() << "\"\n" << errors.join(u'\n').toStdString();
        }
        if (toldNotStored && !rolls.isEmpty()) {
            ++falselyRefused;
            ADD_FAILURE() << "attempt " << a.count << " reported " << a.reported.toStdString() << " "
                          << a.settled.toStdString() << " and stored as " << rolls.join(u' ').toStdString() << "\n"
                          << errors.join(u'\n').toStdString();
        }
        for (const QString& roll : rolls)
            unlabelled += labelled.contains(roll) ? 0 : 1;
    }
    EXPECT_EQ(int(all.size()), terminals * attempts);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(unsettled, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(falselyRefused, 0);
    EXPECT_EQ(unlabelled, 0);
    const Findings f = check(store, reportedSaved);
    expectSound(f, "after the link's faults");
    figures("SQL Server link through random faults",
            QStringLiteral("%1 attempts on %2 terminals: %3 saved, %4 not saved, %5 in doubt (%6 found stored, %7 not "
                           "stored), %8 doubled, %9 lost, %10 falsely refused, %11 stored without label or pending; "
                           "%12 faults on %13 connections (seed %14)")
                .arg(all.size()).arg(terminals).arg(saved).arg(notSaved).arg(inDoubt).arg(doubtStored)
                .arg(doubtMissing).arg(doubled).arg(lost).arg(falselyRefused).arg(unlabelled).arg(faults)
                .arg(connections).arg(seed));
}
