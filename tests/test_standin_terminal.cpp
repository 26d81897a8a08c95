// The floor terminal over the mill's production path: the program's start
// sequence reads a settings file naming a SQL Server ("127.0.0.1,PORT" of the
// SQL Server stand-in), opens OdbcConnection with the FreeTDS driver, and
// FRMFAC is driven by control names on the fixture mill the stand-in serves:
// machine and order touches, lot and worker picks, save and label, the shift
// list, correction and deletion after listing, reprint by number, order
// closing, the order progress window's search and lookups. Each test checks
// what the store holds afterwards and what the operator sees. Every batch the
// terminal sends is checked (BatchCheck). (The link broken during a change:
// test_link_faults.)
#include "support/BatchCheck.h"
#include "support/EntryTerminal.h"
#include "support/JournalLines.h"
#include "support/NamedControls.h"
#include "support/ScriptedFinder.h"
#include "support/SystemDirScope.h"
#include "support/standin/SqlServerStandIn.h"

#include "journal/ChangeJournal.h"
#include "journal/FileJournal.h"
#include "platform/SingleInstance.h"
#include "platform/db/OdbcConnection.h"
#include "production/OrderClosingRule.h"
#include "production/RollWeight.h"
#include "production/WeightCheck.h"
#include "query/Fzmq0107.h"
#include "query/ProgressGrid.h"
#include "query/QueryScreenHost.h"
#include "records/RollCorrection.h"
#include "records/list/ShiftListPanel.h"
#include "startup/SettingsStore.h"
#include "startup/SettingsWriter.h"
#include "startup/StartSequence.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


using entrytest::EntryTerminal;
using knit::Message;
using knit::MsgAnswer;
using knit::standin::SqlServerStandIn;
using knit::ui::PictureButton;
using knit::ui::SpreadGrid;
using knit::ui::TouchLabel;

namespace {

// Beside the fixture mill: three rolls of M01's day shift, three lots of its
// first order, a second worker of the order's team, the needle count the
// label prints, and what the order progress window lists (textile groups, a
// buyer, order dates and a shipment).
const QString StandInSeed = QStringLiteral(R"SQL(
UPDATE MK_DAY_ORDER SET CHIM_SU = 2400 WHERE MACH_CODE = 'M01' AND ORD_SERL = 1;
UPDATE MK_ROLL_ORDER SET IPT_CODE = '01', WORK_ID = 'E001' WHERE MACH_CODE = 'M01';
INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES ('E002', '이서연', '3011', '0');
INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM, SORT_SEQ) VALUES
  ('0001', 'PO1', 1, 1, 'X-1', '염색1', 1), ('0001', 'PO1', 1, 1, 'X-2', '염색2', 2),
  ('0001', 'PO1', 1, 1, 'X-3', '염색3', 3);
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG,
                        IPT_CODE, MANAGER, PASS_COM, INS_DATE, INS_SCODE) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 20.5, 20.6, '01', 'E001', 'P1', '2026-03-02 08:00:00', 'E001'),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 21, 21.1, '03', 'E001', 'P1', '2026-03-02 08:30:00', 'E001'),
  ('A01-26030203', '2026/03/02', 'M01', 2, 'D', 'L-12', 26, 1400, 19, 19, '07', 'E001', '동일염색', '2026-03-02 09:00:00', 'E001');
INSERT INTO MK_TEXTILE_GROUP (TG_CODE, TG_NAME, SORT_SEQ) VALUES ('SJ', '싱글저지', '01'), ('IL', '인터록', '02');
INSERT INTO MK_BUYER (BUY_CODE, BUY_NAME) VALUES ('B01', 'NORTHWIND');
UPDATE MK_JSTYLE SET BUY_CODE = 'B01', ORDER_DATE = '2026/02/20', MAKE_DATE = '2026/02/25';
UPDATE MK_WORKSHEET SET CHASU = 1, DUE_DATE = '2026/03/20';
INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG) VALUES
  ('2026/03/02', '0001', 'PO1', 1, 1, 50.5);
)SQL");

// unixODBC's files in a folder of this test program: the drivers registered
// on the machine copied in (so that the program finds FreeTDS), the report
// data source the start writes kept out of the machine's own odbc.ini.
// unixODBC reads ODBCSYSINI once per process, so one folder serves every test.
void keepOdbcConfigurationPrivate()
{
    static QTemporaryDir dir;
    static const bool pointed = [] {
        QFile(QDir(dir.path()).filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
        QFile::copy(QStringLiteral("/etc/odbcinst.ini"), QDir(dir.path()).filePath(QStringLiteral("odbcinst.ini")));
        qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
        qputenv("ODBCINI", QDir(dir.path()).filePath(QStringLiteral("user-odbc.ini")).toLocal8Bit());
        return true;
    }();
    Q_UNUSED(pointed);
}

// The terminal as a floor PC starts it against the mill's server: the
// settings file names the stand-in, the start sequence opens the connection
// through the FreeTDS driver and the window factory builds FRMFAC on it, with
// the order progress window behind the working date as the program wires it
// (its lookup dialog scripted). Changes are journalled in a folder of the test.
class StandInTerminal : public EntryTerminal, public NamedControls<StandInTerminal> {
public:
    QWidget* controlWindow() const { return frm.get(); }

protected:
    void SetUp() override
    {
        keepOdbcConfigurationPrivate();
        ASSERT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped
        EntryTerminal::SetUp();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
        messages.clear();
    }

    void TearDown() override
    {
        EntryTerminal::TearDown();
        host.reset();
        if (batches)
            batches->verify();
        batches.reset();
        server.stop();
    }

    QString extraSeed() const override { return StandInSeed; }

    std::unique_ptr<knit::FrmFac> makeWindow() override
    {
        server.start(storePath, clock);
        batches.emplace(server);
        systemDir = std::make_unique<SystemDirScope>(dir.path());
        knit::SettingsRecord settings;
        settings.server = server.server();
        settings.userId = QStringLiteral("floor");
        settings.password = QStringLiteral("floor");
        settings.database = QStringLiteral("KNIT");
        QString error;
        if (!knit::writeSettingsFile(knit::settingsFilePath(), settings, &error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        instance = std::make_unique<knit::SingleInstance>(QStringLiteral("knitfloor"), dir.path());
        knit::StartedProgram started = knit::runStartSequence(
            messages, *instance,
            [this](knit::ConnectionHost& connectionHost, std::unique_ptr<knit::RecordAccess>, knit::MessageService& boxes) {
                auto window = std::make_unique<knit::FrmFac>(connectionHost.Connection(), boxes, ticks);
                queryScreen = new knit::QueryScreenHost(connectionHost.Connection(), boxes, window.get(), &finder, clock);
                knit::QueryScreenHost* screen = queryScreen;
                window->setQueryScreenOpener([screen] { screen->open(); });
                window->setOtherWindowsUnloader([screen] { screen->unload(); });
                return std::unique_ptr<QWidget>(std::move(window));
            });
        if (!started.running()) {
            ADD_FAILURE() << "the terminal did not start over FreeTDS: " << ::testing::PrintToString(messages.shown());
            return nullptr;
        }
        host = std::move(started.host);
        auto* window = static_cast<knit::FrmFac*>(started.window.release());
        journalFolder = dir.filePath(QStringLiteral("journal"));
        window->setJournal(std::make_shared<knit::FileJournal>(journalFolder, [](const QString&) {}));
        return std::unique_ptr<knit::FrmFac>(window);
    }

    QString caption(const char* name) const { return control<TouchLabel>(name)->caption(); }

    // Section 01 and the machine button captioned `name`.
    void touchMachine(const QString& name)
    {
        touch("BTN_S", 1);
        for (int j = 1; j <= 70; ++j) {
            auto* b = control<PictureButton>("BTN_HO", j);
            if (!b->isHidden() && b->caption() == name) {
                touch(b);
                return;
            }
        }
        ADD_FAILURE() << "no machine button " << name.toStdString();
    }

    // The board of A01 and its order k touched: the entry panel.
    void touchOrder(int k)
    {
        touchMachine(QStringLiteral("A01"));
        touch("BTNORD", k);
    }

    // The shift list of A01's day shift, then the listed roll touched: the
    // entry panel with the correction bar.
    void openListedRoll(const QString& rollNum)
    {
        touchMachine(QStringLiteral("A01"));
        touch("BTNSNOW");
        const knit::ShiftListModel& rows = frm->shiftList().rows();
        int r = 0;
        for (int i = 1; i <= rows.size() && !r; ++i)
            if (rows.row(i).rollNum == rollNum)
                r = i;
        ASSERT_GT(r, 0) << rollNum.toStdString() << " is not listed";
        auto* grid = control<SpreadGrid>("SS1");
        grid->scrollTo(grid->model()->index(r - 1, 0));
        touchCell("SS1", r, 1);
        ASSERT_TRUE(shown("SP4"));
        ASSERT_TRUE(shown("SPUP"));
        ASSERT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    }

    bool home() const
    {
        if (!shown("SP1"))
            return false;
        for (const char* p : {"SP2", "SP3", "SP4", "SP5", "SP6", "SP7", "sspLot"})
            if (shown(p))
                return false;
        return true;
    }

    QStringList roll(const QString& number)
    {
        return committedRow(QStringLiteral("SELECT LOT_NO, PASS_COM, INS_SCODE, THIS_COUNT, WEIGHT, REAL_KG "
                                           "FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'")
                                .arg(number));
    }
    // The trigger-kept weight of a machine's lot in the day shift, "" without a row.
    QString lotSum(int serial, const QString& lot)
    {
        return committedRow(QStringLiteral("SELECT WEIGHT FROM MK_DAYMAKE_MAIN WHERE MACH_CODE = 'M01' AND "
                                           "JOB_DATE = '2026/03/02' AND DAY_GUBUN = 'D' AND ORD_SERL = %1 AND LOT_NO = '%2'")
                                .arg(serial)
                                .arg(lot))
            .value(0);
    }
    std::vector<QJsonObject> journal() const { return journaltest::journalLines(journalFolder); }
    std::vector<QJsonObject> outcomes() const { return journaltest::outcomeLines(journalFolder); }

    SqlServerStandIn server;
    std::optional<BatchCheck> batches; // of the terminal over the stand-in
    std::unique_ptr<SystemDirScope> systemDir;
    std::unique_ptr<knit::SingleInstance> instance;
    std::unique_ptr<knit::ConnectionHost> host;
    knit::test::ScriptedFinder finder;
    knit::QueryScreenHost* queryScreen = nullptr; // owned by the window
    QString journalFolder;
};

} // namespace

// ---------------------------------------------------------------------------
// The terminal's paths over FreeTDS
// ---------------------------------------------------------------------------

TEST_F(StandInTerminal, MachineAndOrderTouchesOpenTheEntryWithTheOrdersFigures)
{
    EXPECT_FALSE(caption("LBLDATE").isEmpty()); // the server's clock reached the screen
    touchMachine(QStringLiteral("A01"));
    EXPECT_TRUE(shown("SP3"));
    EXPECT_TRUE(shown("SPORD", 1));
    EXPECT_TRUE(shown("SPORD", 2));
    EXPECT_FALSE(shown("SPORD", 3));
    EXPECT_TRUE(control<PictureButton>("BTNORD", 1)->caption().contains(QStringLiteral("BLACK")));
    EXPECT_TRUE(control<PictureButton>("BTNORD", 2)->caption().contains(QStringLiteral("NAVY")));

    touch("BTNORD", 1);
    EXPECT_TRUE(shown("SP4"));
    EXPECT_TRUE(shown("SPINS"));
    // Three rolls of the day are stored: the next number is the fourth.
    EXPECT_EQ(caption("LBLROLL_NO"), QStringLiteral("A01-26030204"));
    EXPECT_EQ(caption("LBLLOT_NO"), QStringLiteral("L-11"));
    EXPECT_EQ(caption("LBLPASS_COM"), QStringLiteral("P1"));
    EXPECT_EQ(caption("LBLRPM"), QStringLiteral("24"));
    EXPECT_TRUE(caption("LBLWORKER").contains(QStringLiteral("김민수")));
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
}

// The order's usual roll weight is read over the server when the order is
// touched (two rolls are too few; a third saved makes it the median), and a
// reading far from it is asked about before anything is stored.
TEST_F(StandInTerminal, UsualWeightIsReadAtTheOrderTouchAndAFarReadingIsAsked)
{
    frm->weightCheck().setTolerance(knit::WeightTolerance::suggested());
    touchOrder(1);
    EXPECT_EQ(caption("LBLUSUAL_WEIGHT_ENG"), QString());
    scalePort->feed("ST,GS,   20.91 kg\r\n");
    touch("BTNSAVE");
    ASSERT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    ASSERT_EQ(rollCount(), 4);

    touchOrder(1); // 20.6, 20.91 and 21.1 kg stored: the median
    EXPECT_EQ(caption("LBLUSUAL_WEIGHT_ENG"), QStringLiteral("usual 20.9 kg"));
    scalePort->feed("ST,GS,   12.31 kg\r\n");
    messages.queueAnswer(MsgAnswer::No);
    touch("BTNSAVE");
    const knit::DecimalWeight reading = *knit::parseScaleReading(QStringLiteral("12.31 kg"));
    const knit::DecimalWeight usual = *knit::parseScaleReading(QStringLiteral("20.9"));
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::RollRegistration::farFromUsualMessage(reading, usual)})
        << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(rollCount(), 4);
    EXPECT_TRUE(shown("SP4"));
    EXPECT_EQ(caption("LBLWEIGHT"), QStringLiteral("12.31 kg"));
}

// The lot and the worker picked on their lists land in the order row, and
// the roll saved with them carries both.
TEST_F(StandInTerminal, LotAndWorkerPicksGoIntoTheSavedRoll)
{
    touchOrder(1);
    touch("LBLLOT_NO");
    ASSERT_TRUE(shown("sspLot"));
    touchCell("ssLot", 2, 1);
    EXPECT_TRUE(shown("SP4"));
    EXPECT_EQ(caption("LBLLOT_NO"), QStringLiteral("X-2"));
    EXPECT_EQ(caption("LBLPASS_COM"), QStringLiteral("염색2"));

    touch("LBLWORKER");
    ASSERT_TRUE(shown("SP7"));
    // In name order: 김민수 (E001), then 이서연 (E002) below it.
    EXPECT_EQ(control<SpreadGrid>("SS2")->cellText(2, 2), QStringLiteral("이서연\r\n(E002)"));
    touchCell("SS2", 2, 2);
    EXPECT_TRUE(shown("SP4"));
    EXPECT_EQ(caption("LBLWORKER"), QStringLiteral("이서연\r\n(E002)"));

    scalePort->feed("   15.00 kg\r\n");
    touch("BTNSAVE");
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    const QStringList stored = roll(QStringLiteral("A01-26030204"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.mid(0, 3), (QStringList{"X-2", "염색2", "E002"}));
}

TEST_F(StandInTerminal, SaveStoresTheRollJournalsItAndPrintsItsLabel)
{
    touchOrder(1);
    touch("LBLROLL_COUNT");
    for (int key : {1, 4, 8, 0})
        touch("BTN_NUM", key);
    EXPECT_EQ(caption("LBLROLL_COUNT"), QStringLiteral("1480"));
    scalePort->feed("ST,GS,   12.31 kg\r\n");
    EXPECT_EQ(caption("LBLWEIGHT"), QStringLiteral("12.31 kg"));

    touch("BTNSAVE");

    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(roll(QStringLiteral("A01-26030204")), (QStringList{"L-11", "P1", "E001", "1480", "12.4", "12.31"}));
    EXPECT_EQ(rollCount(), 4);
    // The server's trigger added the roll to the lot's sum (20.5 + 21 + 12.4).
    EXPECT_EQ(lotSum(1, QStringLiteral("L-11")).toDouble(), 53.9);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0].value("event").toString(), knit::JournalEntry::ChangeCommitting);
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed().front()[int(knit::LabelLine::RollNumber)], QStringLiteral("A01-26030204"));
    EXPECT_EQ(printer->printed().front()[int(knit::LabelLine::Weight)], QStringLiteral("12.4"));
    const std::vector<QJsonObject> lines = outcomes();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::RollRegistered);
    EXPECT_EQ(lines[0].value("roll").toString(), "A01-26030204");
    EXPECT_EQ(lines[0].value("time").toString().left(10), "2026-03-02"); // the server's time
    EXPECT_EQ(lines[1].value("event").toString(), knit::JournalEntry::LabelPrinted);
    EXPECT_TRUE(home());
    EXPECT_EQ(caption("LBLWEIGHT"), QStringLiteral("0.0"));
    EXPECT_EQ(state().EntryBusy, 0);
}

TEST_F(StandInTerminal, ShiftListShowsTheShiftsRollsCountAndWeight)
{
    touchMachine(QStringLiteral("A01"));
    touch("BTNSNOW");
    EXPECT_TRUE(shown("SP6"));
    EXPECT_EQ(control<SpreadGrid>("SS1")->maxRows(), 3);
    EXPECT_EQ(caption("SPCNT"), QStringLiteral("3"));
    EXPECT_EQ(caption("SPKG"), QStringLiteral("60.50  (Kg)"));
    QStringList numbers;
    for (const knit::ShiftListRow& r : frm->shiftList().rows().rows())
        numbers << r.rollNum;
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"A01-26030201", "A01-26030202", "A01-26030203"}));
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    touch("BTNBEFORE");
    EXPECT_TRUE(shown("SP3"));
}

// The list's statement ran on the same connection before the correction:
// the correction must still be stored and reported done. The running order's
// columns are read in the batch that changes them: the journal still has
// them as they were before.
TEST_F(StandInTerminal, CorrectionAfterListingStoresThePickedLot)
{
    const QString runningOrderSql = QStringLiteral(
        "SELECT IPT_CODE, LOT_NO, PASS_COM, WORK_ID FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND SERL = 1");
    const QStringList orderBefore = committedRow(runningOrderSql);
    ASSERT_EQ(orderBefore.size(), 4);
    openListedRoll(QStringLiteral("A01-26030202"));
    touch("LBLLOT_NO");
    touchCell("ssLot", 2, 1);
    touch("BTNMOD");

    EXPECT_EQ(messages.shown(), (std::vector<Message>{knit::updateQuestion(), knit::updateDoneMessage()}))
        << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(roll(QStringLiteral("A01-26030202")).mid(0, 2), (QStringList{"X-2", "염색2"}));
    EXPECT_EQ(lotSum(1, QStringLiteral("L-11")).toDouble(), 20.5);
    EXPECT_EQ(lotSum(1, QStringLiteral("X-2")).toDouble(), 21.0);
    const std::vector<QJsonObject> lines = outcomes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::RollCorrected);
    EXPECT_EQ(lines[0].value("after").toObject().value("LOT_NO").toString(), "X-2");
    const QJsonObject order = lines[0].value("running_order").toObject();
    EXPECT_EQ(journaltest::runningOrderColumns(order.value("before")), orderBefore);
    EXPECT_EQ(journaltest::runningOrderColumns(order.value("after")), committedRow(runningOrderSql));
    EXPECT_NE(committedRow(runningOrderSql), orderBefore);
}

TEST_F(StandInTerminal, DeletionAfterListingRemovesTheRoll)
{
    openListedRoll(QStringLiteral("A01-26030203"));
    touch("BTNDEL");

    EXPECT_EQ(messages.shown(), (std::vector<Message>{knit::deleteQuestion(), knit::deleteDoneMessage()}))
        << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(roll(QStringLiteral("A01-26030203")).isEmpty());
    EXPECT_EQ(rollCount(), 2);
    EXPECT_EQ(lotSum(2, QStringLiteral("L-12")).toDouble(), 0.0);
    const std::vector<QJsonObject> lines = outcomes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::RollDeleted);
    EXPECT_EQ(lines[0].value("roll").toString(), "A01-26030203");
}

TEST_F(StandInTerminal, ReprintByNumberPrintsTheStoredRollsLabel)
{
    touch("Btn_Barcode");
    ASSERT_TRUE(shown("SPBarcode"));
    control<QLineEdit>("TxtBarcode")->setText(QStringLiteral("A01-26030201"));
    touch("CmdBarCode_Ok");

    ASSERT_EQ(messages.shown().size(), 1u) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(messages.shown()[0].buttons, knit::MsgButtons::YesNo);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("Lot: L-11")));
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("중량: 20.5 kg")));
    ASSERT_EQ(printer->printed().size(), 1u);
    const knit::LabelTexts expected{"2026/03/02", "A01-26030201", "ST-100", "한빛니트", "(P1) L-11",
                                    "30/1 싱글저지", "BLACK", "20.5", "2400"};
    EXPECT_EQ(printer->printed().front(), expected);
    EXPECT_FALSE(shown("SPBarcode"));
    const std::vector<QJsonObject> lines = outcomes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::LabelPrinted);
    EXPECT_EQ(lines[0].value("path").toString(), "reprint");
    // No machine is selected: the line names the roll's own.
    EXPECT_EQ(lines[0].value("machine").toString(), "M01");
    EXPECT_EQ(lines[0].value("worker").toString(), "E001");
}

// The operator looks at the shift list, goes back to the board and closes
// the first of two orders: it is hidden and the board reloads without it.
TEST_F(StandInTerminal, OrderClosingAfterListingHidesTheOrder)
{
    frm->setAddressProvider([] { return QStringLiteral("192.168.0.5"); });
    frm->Form_Activate();
    touchMachine(QStringLiteral("A01"));
    touch("BTNSNOW");
    touch("BTNBEFORE");
    ASSERT_TRUE(shown("SP3"));
    messages.clear();

    touch("BTNEND", 1);

    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::closingQuestion()}) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(committedRow(QStringLiteral("SELECT HIDE_YN FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND SERL = 1")),
              QStringList{"Y"});
    EXPECT_EQ(committedRow(QStringLiteral("SELECT HIDE_YN FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND SERL = 2")),
              QStringList{"N"});
    EXPECT_TRUE(shown("SP3"));
    EXPECT_TRUE(shown("SPORD", 1));
    EXPECT_FALSE(shown("SPORD", 2));
    EXPECT_TRUE(control<PictureButton>("BTNORD", 1)->caption().contains(QStringLiteral("NAVY")));
    const std::vector<QJsonObject> lines = outcomes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("event").toString(), knit::JournalEntry::OrderClosed);
}

// The working date opens the order progress window on the terminal's
// connection: its search shows what the same window shows on the store
// itself, and typed names become codes through the server's lookups.
TEST_F(StandInTerminal, QueryWindowSearchAndLookups)
{
    touch("LBLDATE1");
    ASSERT_NE(queryScreen->window(), nullptr);
    knit::Fzmq0107& window = *queryScreen->window();
    const auto box = [&](const char* name) { return window.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    const auto label = [&](const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); };

    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BTNQUERY")), Qt::LeftButton);
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());

    // The same window on the embedded store itself.
    knit::RecordingMessageService embeddedMessages;
    knit::test::ScriptedFinder embeddedFinder;
    knit::Fzmq0107 embedded(store.connection, embeddedMessages, embeddedFinder, clock);
    QTest::mouseClick(embedded.findChild<QPushButton*>(QStringLiteral("BTNQUERY")), Qt::LeftButton);
    ASSERT_TRUE(embeddedMessages.shown().empty()) << ::testing::PrintToString(embeddedMessages.shown());

    const knit::ProgressGridModel& served = window.grid().rows();
    const knit::ProgressGridModel& local = embedded.grid().rows();
    ASSERT_GT(local.rowCount(), 1);
    ASSERT_EQ(served.rowCount(), local.rowCount());
    bool combos = false;
    for (int r = 1; r <= local.rowCount(); ++r) {
        combos = combos || local.cellText(r, knit::ProgressTable::Combo) == QLatin1String("BLACK");
        for (int c = 1; c <= local.columnCount(); ++c)
            EXPECT_EQ(served.cellText(r, c), local.cellText(r, c)) << "row " << r << ", column " << c;
    }
    EXPECT_TRUE(combos);
    for (const char* total : {"lblTALLOC", "lblTDCHUL", "lblTTCHUL", "lblTJAN"})
        EXPECT_EQ(label(total), embedded.findChild<QLabel*>(QString::fromLatin1(total))->text()) << total;

    // A customer prefix and Enter: the lookup dialog; its pick fills both boxes.
    window.show();
    QApplication::setActiveWindow(&window);
    box("txtCust_NAME")->setFocus(Qt::TabFocusReason);
    box("txtCust_NAME")->insert(QStringLiteral("한빛"));
    finder.pick = {{QStringLiteral("0001"), QStringLiteral("한빛니트")}};
    QTest::keyClick(box("txtCust_NAME"), Qt::Key_Return);
    ASSERT_EQ(finder.requests.size(), 1u);
    EXPECT_EQ(box("TxtCust_CODE")->text(), "0001");
    // An exact buyer name is found on the server without the dialog.
    box("TXTBUY_NAME")->setFocus(Qt::OtherFocusReason);
    box("TXTBUY_NAME")->setText(QStringLiteral("NORTHWIND"));
    QTest::keyClick(box("TXTBUY_NAME"), Qt::Key_Return);
    EXPECT_EQ(box("TXTBUY_CODE")->text(), "B01");
    EXPECT_EQ(finder.requests.size(), 1u);
    EXPECT_EQ(window.filter().customer, "0001");
    EXPECT_EQ(window.filter().buyer, "B01");
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
}
