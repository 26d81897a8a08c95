// The floor terminal over FreeTDS to the SQL Server stand-in through a TCP
// fault proxy, in both forms of transaction control (batch text, as on
// FreeTDS; the driver's calls, as on Microsoft's drivers). Each fault is cut
// into the link at one point and pins one outcome:
//  - the link cut while the save reads the roll's number: not saved, and the
//    next save goes through on a connection opened afresh;
//  - the commit lost on its way to the server: in doubt, then found not
//    stored, and the operator is told to register the roll again;
//  - the commit's answer lost after the server committed: in doubt, then
//    found stored, journalled, and its label offered and printed, in the
//    same run or at the next start;
//  - a rollback that never gets an answer: the connection is opened afresh
//    and the next save is stored, visible to another session;
//  - a correction, a deletion and an order's closing whose answer is lost:
//    in doubt, then found done;
//  - a link that stops answering without closing: the clock's read notices
//    it within its own short limit and the terminal ends.
#include "support/BatchCheck.h"
#include "support/EntryTerminal.h"
#include "support/FaultProxy.h"
#include "support/JournalLines.h"
#include "support/standin/SqlServerStandIn.h"

#include "journal/FileJournal.h"
#include "platform/ErrorTrap.h"
#include "platform/db/OdbcConnection.h"
#include "production/ChangeSettlement.h"
#include "production/OrderClosing.h"
#include "production/OrderClosingRule.h"
#include "records/RecordCorrection.h"
#include "records/RollCorrection.h"
#include "records/list/ShiftListPanel.h"
#include "terminal/PendingLabelOffer.h"

#include <gtest/gtest.h>

using entrytest::EntryTerminal;
using entrytest::touch;
using knit::Message;
using knit::MsgAnswer;
using knit::db::TransactionControl;
using knit::standin::SqlServerStandIn;
using knit::test::FaultProxy;
using knit::test::LinkFault;
using knit::test::Toward;

namespace {

// Three rolls of M01's day shift for the list, and a trigger that refuses a
// roll of the lot "REFUSED" as a mill's own rule might.
const QString LinkSeed = QStringLiteral(R"SQL(
UPDATE MK_ROLL_ORDER SET IPT_CODE = '01', WORK_ID = 'E001' WHERE MACH_CODE = 'M01';
INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, WEIGHT, REAL_KG,
                        IPT_CODE, MANAGER, PASS_COM, INS_DATE, INS_SCODE) VALUES
  ('A01-26030201', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 20.5, 20.6, '01', 'E001', 'P1', '2026-03-02 08:00:00', 'E001'),
  ('A01-26030202', '2026/03/02', 'M01', 1, 'D', 'L-11', 24, 1500, 21, 21.1, '03', 'E001', 'P1', '2026-03-02 08:30:00', 'E001');
CREATE TRIGGER TR_TEST_REFUSED BEFORE INSERT ON MK_DAYMAKE WHEN NEW.LOT_NO = 'REFUSED'
BEGIN SELECT RAISE(ABORT, 'The mill refuses this lot.'); END;
)SQL");

const QString NextRoll = QStringLiteral("A01-26030203");

using Request = std::function<bool(const QByteArray&)>;

Request sqlText(const char* text)
{
    return [t = QString::fromUtf8(text)](const QByteArray& sent) { return knit::test::holdsSqlText(sent, t); };
}

Request transactionRequest(int type)
{
    return [type](const QByteArray& sent) { return knit::test::holdsTransactionRequest(sent, type); };
}

std::string formName(TransactionControl control)
{
    return control == TransactionControl::BatchText ? "BatchText" : "DriverCalls";
}

// The terminal on a connection through the proxy, in the form of the test's
// parameter, with a journal in a folder of the test and short time limits.
class LinkFaults : public EntryTerminal, public ::testing::WithParamInterface<TransactionControl> {
protected:
    QString extraSeed() const override { return LinkSeed; }

    std::shared_ptr<knit::db::DbConnection> backend() override
    {
        EXPECT_EQ(SqlServerStandIn::freeTdsDriverMissing(), QString()); // never skipped
        server.start(store.path, store.clock);
        batches.emplace(server);
        proxy.start(server.port());
        knit::db::OdbcOptions options;
        options.statementTimeoutSeconds = statementTimeout();
        options.transactions = GetParam();
        return knit::db::openOdbc(knit::db::sqlServerConnectionString(QStringLiteral("FreeTDS"), proxy.server(),
                                                                      QStringLiteral("KNIT"), QStringLiteral("floor"),
                                                                      QStringLiteral("floor"), options),
                                  options);
    }

    std::unique_ptr<knit::FrmFac> makeWindow() override
    {
        auto window = EntryTerminal::makeWindow();
        journalFolder = dir.filePath(QStringLiteral("journal"));
        window->setJournal(std::make_shared<knit::FileJournal>(journalFolder, [](const QString&) {}));
        return window;
    }

    void TearDown() override
    {
        EntryTerminal::TearDown();
        // Every batch sent, the lookups of changes in doubt among them.
        if (batches)
            batches->verify();
        batches.reset();
        proxy.stop();
        server.stop();
    }

    // Seconds a request may wait: a stalled request times out within it.
    virtual int statementTimeout() const { return 2; }

    bool batchText() const { return GetParam() == TransactionControl::BatchText; }
    // The request that commits a change of several requests.
    Request commitRequest() const { return batchText() ? sqlText("COMMIT TRANSACTION") : transactionRequest(7); }

    void readyToSave(const QString& lot = QString())
    {
        chooseOrder(1);
        if (!lot.isEmpty())
            entry().LBLLOT_NO->setCaption(lot);
        entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
        entry().LBLWEIGHT->setCaption(QStringLiteral("12.31 kg"));
        messages.clear();
    }
    void save() { touch(frm->registration().BTNSAVE); }

    bool home() const { return !frm->shell().SP1->isHidden() && frm->shell().SP4->isHidden(); }
    QStringList roll(const QString& number)
    {
        return committedRow(QStringLiteral("SELECT LOT_NO, WEIGHT, REAL_KG FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(number));
    }
    std::vector<QJsonObject> journal() const { return journaltest::journalLines(journalFolder); }
    QStringList events() const
    {
        QStringList out;
        for (const QJsonObject& line : journal())
            out << line.value(QStringLiteral("event")).toString();
        return out;
    }

    // The clock's next tick: the server answers again, and what is in doubt
    // is looked up.
    void tick()
    {
        messages.clear();
        ticks.tick();
        QCoreApplication::processEvents();
    }

    SqlServerStandIn server;
    std::optional<BatchCheck> batches;
    FaultProxy proxy;
    QString journalFolder;
};

std::string paramName(const ::testing::TestParamInfo<TransactionControl>& info)
{
    return formName(info.param);
}

const auto BothForms = ::testing::Values(TransactionControl::BatchText, TransactionControl::DriverCalls);

} // namespace

// The link is cut while the save reads its number: the transaction went with
// it before any commit was sent, so the roll is not saved and the operator
// hears so. The next tick opens the connection afresh and the terminal goes
// on: the next save is stored.
TEST_P(LinkFaults, CutBeforeTheInsertIsNotSaved)
{
    readyToSave();
    proxy.arm({.kind = LinkFault::Kind::Cut, .request = sqlText("sp_getapplock")});

    save();

    EXPECT_TRUE(proxy.struck());
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::RollRegistration::notSavedMessage()});
    EXPECT_TRUE(roll(NextRoll).isEmpty());
    EXPECT_TRUE(printer->printed().empty());
    EXPECT_EQ(entry().LBLWEIGHT->caption(), QStringLiteral("12.31 kg")); // kept for a new try
    EXPECT_FALSE(events().contains(knit::JournalEntry::ChangeCommitting));

    tick();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(quits.empty());
    readyToSave();
    save();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(roll(NextRoll), (QStringList{"L-11", "12.4", "12.31"}));
}

// With the driver's transaction calls the insert goes in a request of its
// own, ahead of the commit: a link cut there takes the transaction with it.
// The roll is not saved, and the journal says so at once, so that no later
// lookup tells the operator again about a number the next roll takes.
TEST_P(LinkFaults, CutDuringAnInsertOfItsOwnIsNotSavedAndSettledAtOnce)
{
    if (batchText())
        GTEST_SKIP() << "as batch text the insert travels with its commit";
    readyToSave();
    proxy.arm({.kind = LinkFault::Kind::Cut, .request = sqlText("INSERT INTO MK_DAYMAKE")});

    save();

    EXPECT_TRUE(proxy.struck());
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::RollRegistration::notSavedMessage()})
        << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(roll(NextRoll).isEmpty());
    EXPECT_EQ(events(), (QStringList{knit::JournalEntry::ChangeCommitting, knit::JournalEntry::ChangeNotStored}));

    tick();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    readyToSave();
    save();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(roll(NextRoll), (QStringList{"L-11", "12.4", "12.31"}));
    tick();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(quits.empty());
}

// The commit is lost on its way: the server never sees it, but the terminal
// cannot know that. The roll is in doubt (never "not saved", never offered
// for a second save); once the server answers again it is looked up, found
// missing, and the operator is told to register it again.
TEST_P(LinkFaults, CommitLostOnItsWayIsInDoubtThenFoundNotStored)
{
    readyToSave();
    proxy.arm({.kind = LinkFault::Kind::Cut, .request = commitRequest()});

    save();

    EXPECT_TRUE(proxy.struck());
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::rollInDoubtMessage(NextRoll)})
        << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(home());
    EXPECT_EQ(entry().LBLWEIGHT->caption(), knit::RollRegistration::WeightAfterSave);
    EXPECT_TRUE(printer->printed().empty());
    EXPECT_EQ(events(), QStringList{knit::JournalEntry::ChangeCommitting});

    tick();
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::rollSettledNotStoredMessage(NextRoll)})
        << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(roll(NextRoll).isEmpty());
    EXPECT_EQ(events(), (QStringList{knit::JournalEntry::ChangeCommitting, knit::JournalEntry::ChangeNotStored}));
    EXPECT_TRUE(printer->printed().empty());
    EXPECT_TRUE(quits.empty());

    // Settled once: the next tick asks nothing.
    tick();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
}

// The server commits and its answer is lost: the roll is in doubt; once the
// server answers again it is found stored with its values, journalled as
// registered and its label offered like any label still pending.
TEST_P(LinkFaults, CommitAnswerLostIsInDoubtThenFoundStoredAndLabelled)
{
    readyToSave();
    proxy.arm({.kind = LinkFault::Kind::Cut, .request = commitRequest(), .atAnswer = true});

    save();

    EXPECT_TRUE(proxy.struck());
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::rollInDoubtMessage(NextRoll)})
        << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(roll(NextRoll), (QStringList{"L-11", "12.4", "12.31"})); // the server has it
    EXPECT_TRUE(printer->printed().empty());

    tick();
    ASSERT_EQ(messages.shown().size(), 2u) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(messages.shown()[0], knit::rollSettledStoredMessage(NextRoll));
    EXPECT_EQ(messages.shown()[1].buttons, knit::MsgButtons::YesNo); // the pending label, answered Yes
    EXPECT_TRUE(messages.shown()[1].text.contains(NextRoll));
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0][static_cast<int>(knit::LabelLine::RollNumber)], NextRoll);
    EXPECT_EQ(printer->printed()[0][static_cast<int>(knit::LabelLine::Weight)], QStringLiteral("12.4"));
    EXPECT_EQ(rollCount(), 3);
    const std::vector<QJsonObject> lines = journal();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].value("event").toString(), knit::JournalEntry::RollRegistered);
    EXPECT_EQ(lines[1].value("change").toString(), lines[0].value("change").toString());
    EXPECT_FALSE(lines[1].value("settled_at").toString().isEmpty());
    EXPECT_EQ(lines[2].value("event").toString(), knit::JournalEntry::LabelPrinted);
}

// The lookup of a roll in doubt is itself cut off: the roll stays in doubt
// and is looked up again at the next tick the server answers, not left until
// the next start while the machine's next roll may take its number.
TEST_P(LinkFaults, ALookupCutOffIsTriedAgainAtTheNextTick)
{
    readyToSave();
    proxy.arm({.kind = LinkFault::Kind::Cut, .request = commitRequest(), .atAnswer = true});
    save();
    ASSERT_EQ(messages.shown(), std::vector<Message>{knit::rollInDoubtMessage(NextRoll)})
        << ::testing::PrintToString(messages.shown());

    proxy.arm({.kind = LinkFault::Kind::Cut, .request = sqlText("SELECT JOB_DATE, MACH_CODE, ORD_SERL")});
    tick();
    EXPECT_TRUE(proxy.struck());
    EXPECT_EQ(events(), QStringList{knit::JournalEntry::ChangeCommitting});

    tick();
    tick();
    EXPECT_EQ(events(), (QStringList{knit::JournalEntry::ChangeCommitting, knit::JournalEntry::RollRegistered,
                                     knit::JournalEntry::LabelPrinted}));
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0][static_cast<int>(knit::LabelLine::RollNumber)], NextRoll);
    EXPECT_TRUE(quits.empty());
}

// The same lost answer, and the program ends before the link is back (the
// operator switched the terminal off): the next start finds the roll in doubt
// in the journal, looks it up once the server answers and offers its label.
TEST_P(LinkFaults, RollInDoubtWhenTheProgramEndedIsSettledAtTheNextStart)
{
    readyToSave();
    proxy.arm({.kind = LinkFault::Kind::Cut, .request = commitRequest(), .atAnswer = true});
    save();
    ASSERT_EQ(messages.shown(), std::vector<Message>{knit::rollInDoubtMessage(NextRoll)})
        << ::testing::PrintToString(messages.shown());

    frm.reset();
    messages.clear();
    openWindow(); // the next start, on the same journal folder

    ASSERT_EQ(messages.shown().size(), 2u) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(messages.shown()[0], knit::rollSettledStoredMessage(NextRoll));
    EXPECT_TRUE(messages.shown()[1].text.contains(NextRoll)); // its label offered, answered Yes
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0][static_cast<int>(knit::LabelLine::RollNumber)], NextRoll);
    EXPECT_EQ(events(), (QStringList{knit::JournalEntry::ChangeCommitting, knit::JournalEntry::RollRegistered,
                                     knit::JournalEntry::LabelPrinted}));
    EXPECT_EQ(rollCount(), 3);
    EXPECT_TRUE(quits.empty());
}

// A refused save whose rollback never gets an answer (its request stalls in
// the network): the connection is given up and opened afresh, so nothing the
// old session may still hold can reach a later change; the next save is
// stored and another session sees it.
TEST_P(LinkFaults, StalledRollbackRenewsTheConnection)
{
    readyToSave(QStringLiteral("REFUSED"));
    proxy.arm({.kind = LinkFault::Kind::Stall,
               .request = batchText() ? sqlText("ROLLBACK TRANSACTION") : transactionRequest(8)});

    save();

    EXPECT_TRUE(proxy.struck());
    EXPECT_EQ(messages.shown(), std::vector<Message>{knit::RollRegistration::notSavedMessage()})
        << ::testing::PrintToString(messages.shown());
    EXPECT_TRUE(roll(NextRoll).isEmpty());

    readyToSave();
    save();
    EXPECT_TRUE(messages.shown().empty()) << ::testing::PrintToString(messages.shown());
    EXPECT_GE(proxy.connections(), 2); // the stalled one given up
    EXPECT_EQ(roll(NextRoll), (QStringList{"L-11", "12.4", "12.31"}));
    tick();
    EXPECT_TRUE(quits.empty());
}

// A correction, a deletion and an order's closing whose answer is lost after
// the server committed: each is in doubt, then found done and journalled.
TEST_P(LinkFaults, ChangesOfRollsAndOrdersInDoubtAreLookedUp)
{
    struct Case {
        const char* name;
        Request directCommit; // the request that commits, in the driver's form
        QString title;
        QString subject;
        QString event;
        std::function<void()> touchIt;
        std::function<bool()> done;
    };
    const auto openListedRoll = [&](const QString& number) {
        openBoard();
        touch(board().BTNSNOW);
        const knit::ShiftListModel& rows = frm->shiftList().rows();
        for (int r = 1; r <= rows.size(); ++r)
            if (rows.row(r).rollNum == number)
                frm->correction().SS1_Click(1, r);
    };
    const Case cases[] = {
        {"correction", transactionRequest(7), QStringLiteral("Update"), QStringLiteral("A01-26030202"),
         knit::JournalEntry::RollCorrected,
         [&] {
             openListedRoll(QStringLiteral("A01-26030202"));
             entry().LBLROLL_COUNT->setCaption(QStringLiteral("1777"));
             touch(frm->correction().BTNMOD);
         },
         [&] { return committedRow(QStringLiteral("SELECT THIS_COUNT FROM MK_DAYMAKE WHERE ROLL_NUM = 'A01-26030202'"))
                   == QStringList{"1777"}; }},
        {"deletion", sqlText("DELETE FROM MK_DAYMAKE"), QStringLiteral("Delete"), QStringLiteral("A01-26030201"),
         knit::JournalEntry::RollDeleted,
         [&] {
             openListedRoll(QStringLiteral("A01-26030201"));
             touch(frm->correction().BTNDEL);
         },
         [&] { return roll(QStringLiteral("A01-26030201")).isEmpty(); }},
        {"closing", sqlText("UPDATE MK_ROLL_ORDER SET"), QStringLiteral("Warning"), QStringLiteral("PO1"),
         knit::JournalEntry::OrderClosed,
         [&] {
             frm->setAddressProvider([] { return QStringLiteral("192.168.0.5"); });
             frm->Form_Activate();
             openBoard();
             frm->orderClosing().BTNEND_Click(1);
         },
         [&] { return committedRow(QStringLiteral("SELECT HIDE_YN FROM MK_ROLL_ORDER WHERE MACH_CODE = 'M01' AND SERL = 1"))
                   == QStringList{"Y"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        proxy.arm({.kind = LinkFault::Kind::Cut, .request = batchText() ? commitRequest() : c.directCommit,
                   .atAnswer = true});

        c.touchIt();

        EXPECT_TRUE(proxy.struck());
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown().back(), knit::changeInDoubtMessage(c.title, c.subject))
            << ::testing::PrintToString(messages.shown());
        EXPECT_TRUE(c.done());

        tick();
        EXPECT_EQ(messages.shown(), std::vector<Message>{knit::changeSettledStoredMessage(c.title, c.subject)})
            << ::testing::PrintToString(messages.shown());
        const std::vector<QJsonObject> lines = journal();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].value("event").toString(), knit::JournalEntry::ChangeCommitting);
        EXPECT_EQ(lines.back().value("event").toString(), c.event);
        EXPECT_EQ(lines.back().value("change").toString(), lines[lines.size() - 2].value("change").toString());
    }
    EXPECT_TRUE(quits.empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, LinkFaults, BothForms, paramName);

namespace {

// Requests that may wait for minutes, as a mill might set them for a slow
// server: the clock's read keeps its own short limit all the same.
class DeadLink : public LinkFaults {
protected:
    int statementTimeout() const override { return 600; }
};

} // namespace

// A link that stops passing bytes without closing (a switch gone dead): the
// clock's next read gets no answer and gives up within its own limit (and
// the driver's wait for its cancel), long before the statements' limit; the
// terminal then ends with the error box, as for a closed link. Were the
// read to wait the statements' ten minutes, the test's time limit would end it.
TEST_P(DeadLink, TheClocksReadEndsTheTerminalWithinItsOwnLimit)
{
    proxy.arm({.kind = LinkFault::Kind::Stall, .toward = Toward::Client, .afterBytes = 0, .keepServerOpen = true});

    tick();

    EXPECT_TRUE(proxy.struck());
    ASSERT_EQ(messages.shown().size(), 1u) << ::testing::PrintToString(messages.shown());
    EXPECT_EQ(messages.shown()[0].title, knit::generalErrorMessage(QString()).title);
    EXPECT_EQ(quits, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Forms, DeadLink, BothForms, paramName);
