// The roll number's lock on the SQL Server stand-in, through the FreeTDS
// driver, with two sessions as two terminals running the save's own
// statements: the lock covers one machine and job date, so a save on one
// machine settles its number without waiting for an open save on another,
// while two saves on one machine take turns and get distinct numbers, and a
// lock request that closes a cycle of waits is told apart as a deadlock.
// Every batch the saves send is checked (BatchCheck).

#include "platform/db/OdbcConnection.h"
#include "production/RollInsert.h"
#include "production/RollNumber.h"
#include "startup/RecordAccess.h"
#include "support/BatchCheck.h"
#include "support/FixtureStore.h"
#include "support/QtPrint.h"
#include "support/standin/SqlServerStandIn.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

using knit::RecordAccess;

namespace {

const QString jobDate = QStringLiteral("2026/03/02");

class RollNumberLockStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(knit::standin::SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped
        QString error;
        ASSERT_TRUE(store.build({}, &error)) << error.toStdString();
        server.start(store.path, store.clock);
        batches.emplace(server);
        knit::db::OdbcOptions options;
        options.statementTimeoutSeconds = 10; // a wait that never ends fails the test, it does not hang it
        first.SetConnection(knit::db::openOdbc(server.connectionString(), options));
        second.SetConnection(knit::db::openOdbc(server.connectionString(), options));
    }

    void TearDown() override
    {
        if (batches)
            batches->verify();
    }

    static QString scalar(RecordAccess& db, const QString& sql)
    {
        if (!db.OpenRecordset(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << db.lastError().toStdString();
            return {};
        }
        const QString value = db.FieldText(0);
        db.CloseRecordset();
        return value;
    }
    static QString lockAnswer(RecordAccess& db, const QString& machine)
    {
        return scalar(db, knit::rollNumberLockStatement(machine, jobDate).sql());
    }
    static QString prefix(const QString& machine) { return knit::rollNumberPrefix(machine, jobDate); }

    // Settles the roll's number in db's open transaction and stores the roll.
    static QString saveRoll(RecordAccess& db, const QString& machine)
    {
        knit::RollRow roll{jobDate, machine, "1", "D", "", "L1", "24.5", "120", "12.4", "12.31", 1, "E01", "PC"};
        roll.rollNumber = knit::settleRollNumber(db, machine, jobDate, prefix(machine), QString());
        EXPECT_TRUE(db.Execute(knit::rollInsertStatement(roll))) << db.lastError().toStdString();
        return roll.rollNumber;
    }

    storetest::FixtureStore store;
    knit::standin::SqlServerStandIn server;
    std::optional<BatchCheck> batches;
    RecordAccess first;  // the terminal at machine M01
    RecordAccess second; // another terminal
};

} // namespace

// While a save on M02 is open (its lock held, its roll stored, not yet
// committed), the lock of M01 is granted at once (0; 1 would be after a
// wait) and the save on M01 settles its number without waiting: any wait
// of that session ends after 1 s (LOCK_TIMEOUT). What is shown is the
// number's lock and read, not the insert after them: the stand-in's store
// lets one transaction write at a time (SQLite), so the insert on M01 would
// wait for the commit on M02 here, where SQL Server's row locks let it go.
TEST_F(RollNumberLockStandIn, NumberOnOneMachineIsSettledWithoutWaitingForAnOpenSaveOnAnother)
{
    second.BeginTrans();
    EXPECT_EQ(saveRoll(second, "M02"), prefix("M02") + "01");

    ASSERT_TRUE(first.Execute(QStringLiteral("SET LOCK_TIMEOUT 1000"))) << first.lastError().toStdString();
    first.BeginTrans();
    EXPECT_EQ(lockAnswer(first, "M01"), "0");
    try {
        EXPECT_EQ(knit::settleRollNumber(first, "M01", jobDate, prefix("M01"), QString()), prefix("M01") + "01");
    } catch (const knit::RollNumberQueryFailed& e) {
        ADD_FAILURE() << "the save on M01 waited for the one on M02: " << e.what() << " "
                      << first.lastError().toStdString();
    }
    first.RollbackTrans();
    second.CommitTrans();
}

// Two saves on one machine: the second waits for the first one's commit
// (its lock is granted after the wait: 1) and then reads the number the
// first one stored, so it takes the next one.
TEST_F(RollNumberLockStandIn, TwoSavesOnOneMachineTakeTurnsAndGetDistinctNumbers)
{
    second.BeginTrans();
    const QString earlier = saveRoll(second, "M01");
    EXPECT_EQ(earlier, prefix("M01") + "01");

    std::future<std::pair<QString, QString>> waiting = std::async(std::launch::async, [&] {
        first.BeginTrans();
        const QString answer = lockAnswer(first, "M01");
        return std::make_pair(answer, saveRoll(first, "M01"));
    });
    // The lock request of the save on M01 is parked at the server.
    ASSERT_TRUE(server.waitForWaiting(1, 20000)) << "the second save on M01 did not wait for the first one";
    second.CommitTrans();

    const auto [answer, later] = waiting.get();
    EXPECT_EQ(answer, "1") << "granted after waiting";
    EXPECT_EQ(later, prefix("M01") + "02");
    first.CommitTrans();
    EXPECT_EQ(scalar(first, QStringLiteral("SELECT COUNT(DISTINCT ROLL_NUM) FROM MK_DAYMAKE WHERE MACH_CODE = 'M01'")),
              "2");
}

// A lock request that would close a cycle of waits is refused with -3; the
// save reads that as a deadlock victim, to be tried again as a whole.
TEST_F(RollNumberLockStandIn, DeadlockVictimIsToldApart)
{
    first.BeginTrans();
    second.BeginTrans();
    ASSERT_EQ(lockAnswer(first, "M01"), "0");
    ASSERT_EQ(lockAnswer(second, "M02"), "0");
    std::future<QString> waiting = std::async(std::launch::async, [&] { return lockAnswer(first, "M02"); });
    ASSERT_TRUE(server.waitForWaiting(1, 20000));

    const QString answer = lockAnswer(second, "M01"); // closes the cycle: the newest waiter is the victim
    EXPECT_EQ(answer, "-3");
    try {
        knit::checkRollNumberLockAnswer(answer, "M01", jobDate);
        ADD_FAILURE() << "a deadlock victim's lock was taken as granted";
    } catch (const knit::RollNumberQueryFailed& e) {
        EXPECT_TRUE(e.deadlockVictim());
    }
    second.RollbackTrans();
    EXPECT_EQ(waiting.get(), "1");
    first.RollbackTrans();
}
