// Store files of earlier versions, made with each earlier db/schema.sql of the
// repository's history and written by "that program", opened by this one:
// brought up to the current schema column by column, their rows and the
// trigger-kept sums as a store made today would hold them; stores that cannot
// be brought up (a changed type or key, a NOT NULL column without default
// missing) refused by table and column and left as they were.
#include "support/FixtureStore.h"
#include "support/QtPrint.h"
#include "support/SchemaHistory.h"

#include "platform/db/DbConnection.h"
#include "platform/db/EmbeddedStore.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using storetest::makeStoreFromSchema;
using storetest::rowsOnFile;
using storetest::schemaFixture;
using storetest::storeStructure;

// Rows every full schema of the history can take (no column added since).
const QString SeedSql = QStringLiteral(R"SQL(
INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE) VALUES ('M01', 'A01', 'Y', '01');
INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, INS_DATE)
VALUES ('M01', 1, '0001', 'PO1', 1, 1, 'L1', '2026-03-01 08:00:00');
INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM) VALUES ('0001', 'PO1', 1, 1, 'L1', 'P1');
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, IS_MAKE) VALUES ('0001', 'PO1', 'ST-100', 'Y');
INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG)
VALUES ('0001', 'PO1', 1, 1, 'BLACK', 500), ('0001', 'PO1', 1, 2, 'NAVY', 300);
INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG)
VALUES ('2026/03/01', '0001', 'PO1', 1, 1, 100), ('2026/03/02', '0001', 'PO1', 1, 1, 50.5);
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT, REAL_KG) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L1', 20.5, 20.5),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L1', 19, 19.02),
  ('A01-26030203', '2026/03/02', 'M01', 1, 'N', 'L2', 18, 18);
)SQL");

// The rows, and the sums the triggers and the upgrade keep.
const char* const Contents[] = {
    "SELECT ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT, REAL_KG FROM MK_DAYMAKE ORDER BY 1",
    "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT FROM MK_DAYMAKE_MAIN ORDER BY 1, 2, 3, 4, 5",
    "SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT FROM MK_DAYMAKE_SHIFT ORDER BY 1, 2, 3, 4",
    "SELECT COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG, OUT_KG, STYLE_NO FROM MK_LINE_BALANCE ORDER BY 1, 2, 3, 4",
    "SELECT MACH_CODE, SERL, LOT_NO, CHG_RATE, HIDE_YN FROM MK_ROLL_ORDER ORDER BY 1, 2",
    "SELECT LOT_NO, PASS_COM, SORT_SEQ, USE_YN FROM MK_LOT ORDER BY 1",
};

QStringList contentsOf(const QString& path)
{
    QStringList out;
    for (const char* sql : Contents)
        out << rowsOnFile(path, QString::fromUtf8(sql)) << QStringLiteral("--");
    return out;
}

int versionOf(const QString& path)
{
    return rowsOnFile(path, QStringLiteral("PRAGMA user_version")).value(0).toInt();
}

class StoreUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clock = std::make_shared<knit::ManualClock>(storetest::fixtureMorning());
    }

    // A store made today with the seed's rows: what every upgrade must arrive at.
    QString storeOfToday()
    {
        const QString path = dir.filePath(QStringLiteral("today-%1.db").arg(++stores));
        knit::db::createEmbeddedStore(path);
        EXPECT_EQ(storetest::runOnFile(path, SeedSql), QString());
        return path;
    }

    // An earlier store from the fixture's text after the edits (each must
    // apply), with the seed's rows written by that schema's triggers.
    QString earlierStore(const char* fixture, const std::vector<std::pair<const char*, const char*>>& edits = {},
                         const QString& seed = SeedSql)
    {
        QString schema = schemaFixture(QString::fromUtf8(fixture));
        EXPECT_FALSE(schema.isEmpty()) << fixture;
        for (const auto& [from, to] : edits) {
            EXPECT_TRUE(schema.contains(QString::fromUtf8(from))) << from;
            schema.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        }
        const QString path = dir.filePath(QStringLiteral("earlier-%1.db").arg(++stores));
        const QString error = makeStoreFromSchema(path, schema, seed);
        EXPECT_EQ(error, QString()) << fixture;
        return path;
    }

    QTemporaryDir dir;
    std::shared_ptr<knit::ManualClock> clock;
    int stores = 0;
};

TEST_F(StoreUpgrade, EveryEarlierSchemaIsBroughtUpToTodaysWithItsRowsAndSums)
{
    // v0-production-sums: the first full schema, no combo balances, no version;
    // v0-combo-balances: with the balances kept by triggers, still no version;
    // v1: the first with a version (today's tables).
    for (const char* fixture : {"v0-production-sums.sql", "v0-combo-balances.sql", "v1.sql"}) {
        SCOPED_TRACE(fixture);
        const QString today = storeOfToday();
        const QString path = earlierStore(fixture);
        {
            auto upgraded = knit::db::openEmbeddedStore(path, clock);
            EXPECT_EQ(versionOf(path), versionOf(today));
            EXPECT_EQ(storeStructure(path), storeStructure(today));
            EXPECT_EQ(contentsOf(path), contentsOf(today));

            // The triggers keep the sums from now on, as today's do.
            const QString more = QStringLiteral(
                "INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) "
                "VALUES ('2026/03/02', '0001', 'PO1', 1, 2, 30);"
                "UPDATE MK_DAYMAKE SET LOT_NO = 'L2', WEIGHT = 21 WHERE ROLL_NUM = 'A01-26030201';");
            QString error;
            ASSERT_TRUE(upgraded->execute(more, &error)) << error.toStdString();
            ASSERT_EQ(storetest::runOnFile(today, more), QString());
            EXPECT_EQ(contentsOf(path), contentsOf(today));
        }
        // Opening an up-to-date store writes nothing.
        const QStringList before = rowsOnFile(path, QStringLiteral("PRAGMA schema_version"));
        knit::db::openEmbeddedStore(path, clock);
        EXPECT_EQ(rowsOnFile(path, QStringLiteral("PRAGMA schema_version")), before);
    }
}

// The skeleton's file holds no rolls table: no store of this program, left
// as it is.
TEST_F(StoreUpgrade, AFileWithoutTheRollsTableIsOpenedAsItIs)
{
    const QString path = earlierStore("v0-skeleton.sql", {}, QString());
    const QStringList before = storeStructure(path);
    knit::db::openEmbeddedStore(path, clock);
    EXPECT_EQ(storeStructure(path), before);
    EXPECT_EQ(versionOf(path), 0);
}

// Stores of an earlier schema whose tables differ from it (as the issue's
// store lacking CHG_RATE, or one a mill's office changed): a column SQLite can
// add is added with the schema's default; any other difference refuses the
// file by table and column and leaves it as it was.
TEST_F(StoreUpgrade, ColumnsAreAddedWhereSQLiteCanAndTheStoreIsRefusedByNameWhereNot)
{
    struct Case {
        const char* name;
        const char* fixture;
        std::vector<std::pair<const char*, const char*>> edits;
        const char* refusal; // nullptr: brought up to date
    };
    const Case cases[] = {
        {"a nullable column missing", "v0-production-sums.sql", {{"    CHG_RATE    NUMERIC,\n", ""}}, nullptr},
        {"a column with a default missing", "v0-combo-balances.sql",
         {{"    USE_YN      TEXT NOT NULL DEFAULT 'Y',\n    PRIMARY KEY (COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO",
           "    PRIMARY KEY (COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO"},
          {"    HIDE_YN     TEXT DEFAULT 'N',\n", ""}},
         nullptr},
        {"a store of the current version missing a column", "v1.sql", {{"    CHG_RATE    NUMERIC,\n", ""}}, nullptr},
        {"a NOT NULL column without default missing", "v0-production-sums.sql",
         {{"    TG_NAME     TEXT NOT NULL,\n", ""}}, "table MK_TEXTILE_GROUP, column TG_NAME: missing"},
        {"a changed type", "v0-production-sums.sql", {{"CHG_RATE    NUMERIC,", "CHG_RATE    TEXT,"}},
         "table MK_ROLL_ORDER, column CHG_RATE: type TEXT"},
        {"a changed key", "v0-combo-balances.sql",
         {{"    PRIMARY KEY (MACH_CODE, SERL)\n);", "    PRIMARY KEY (MACH_CODE, SERL, COM_CODE)\n);"}},
         "table MK_ROLL_ORDER, column COM_CODE: key"},
        {"NOT NULL where the schema allows NULL", "v1.sql",
         {{"CHG_RATE    NUMERIC,", "CHG_RATE    NUMERIC NOT NULL DEFAULT 0,"}},
         "table MK_ROLL_ORDER, column CHG_RATE: nulls NOT NULL"},
        {"another default", "v0-production-sums.sql",
         {{"HIDE_YN     TEXT DEFAULT 'N',", "HIDE_YN     TEXT DEFAULT 'Y',"}},
         "table MK_ROLL_ORDER, column HIDE_YN: default default 'Y', this program needs default 'N'"},
    };
    const QString today = storeOfToday();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = earlierStore(c.fixture, c.edits);
        if (!c.refusal) {
            knit::db::openEmbeddedStore(path, clock);
            EXPECT_EQ(storeStructure(path), storeStructure(today));
            EXPECT_EQ(contentsOf(path), contentsOf(today));
            continue;
        }
        const QStringList structure = storeStructure(path);
        const QStringList contents = contentsOf(path);
        const int version = versionOf(path);
        try {
            knit::db::openEmbeddedStore(path, clock);
            ADD_FAILURE() << "opened";
        } catch (const knit::db::DbError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.refusal))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
        }
        EXPECT_EQ(storeStructure(path), structure);
        EXPECT_EQ(contentsOf(path), contents);
        EXPECT_EQ(versionOf(path), version);
    }
}

// Another process writing to the store (a second terminal's save) when the
// first open of the new program wants to upgrade it: the open fails with the
// store's message after its wait and leaves the file as it was; the next open
// upgrades it.
TEST_F(StoreUpgrade, AnUpgradeBlockedByAnotherWriterLeavesTheStoreAsItWas)
{
    const QString path = earlierStore("v1.sql");
    ASSERT_EQ(storetest::runOnFile(path, QStringLiteral("PRAGMA journal_mode=WAL")), QString());
    const QStringList structure = storeStructure(path);
    const QStringList contents = contentsOf(path);

    QProcess locker;
    locker.start(QStringLiteral(KNIT_STORE_LOCKER), {path});
    ASSERT_TRUE(locker.waitForStarted(10000));
    ASSERT_TRUE(locker.waitForReadyRead(10000)) << locker.readAllStandardError().toStdString();
    ASSERT_EQ(locker.readLine().trimmed(), QByteArray("locked"));

    knit::db::EmbeddedOptions shortWait;
    shortWait.busyTimeoutMs = 100;
    try {
        knit::db::openEmbeddedStore(path, clock, shortWait);
        ADD_FAILURE() << "upgraded while another process held the store";
    } catch (const knit::db::DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("locked"))) << e.what();
    }
    locker.write("\n");
    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished(10000));
    EXPECT_EQ(storeStructure(path), structure);
    EXPECT_EQ(contentsOf(path), contents);
    EXPECT_EQ(versionOf(path), 1);

    knit::db::openEmbeddedStore(path, clock, shortWait);
    const QString today = storeOfToday();
    EXPECT_EQ(storeStructure(path), storeStructure(today));
    EXPECT_EQ(contentsOf(path), contentsOf(today));
}

TEST_F(StoreUpgrade, AStoreOfALaterVersionIsRefusedAndLeftAlone)
{
    const QString path = earlierStore("v1.sql");
    ASSERT_EQ(storetest::runOnFile(path, QStringLiteral("PRAGMA user_version = 999")), QString());
    const QStringList structure = storeStructure(path);
    try {
        knit::db::openEmbeddedStore(path, clock);
        ADD_FAILURE() << "a store of a later version was opened";
    } catch (const knit::db::DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("newer version"))) << e.what();
    }
    EXPECT_EQ(storeStructure(path), structure);
    EXPECT_EQ(versionOf(path), 999);
}

} // namespace
