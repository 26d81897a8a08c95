// The journal on the floor terminal: a registered roll and its label are
// journaled; a label that did not come out (printer error, process killed
// between the commit and the print) is offered for printing at the next
// activation or start; a journal that cannot be written stops nothing.
#include "support/EntryTerminal.h"
#include "support/JournalLines.h"

#include "journal/FileJournal.h"
#include "records/LabelRecord.h"
#include "terminal/PendingLabelOffer.h"

#include <QJsonDocument>
#include <QProcess>

#include <csignal>
#include <cstdio>

using entrytest::EntryTerminal;
using entrytest::touch;
using knit::FileJournal;
using knit::JournalEntry;
using knit::LabelLine;
using knit::MsgAnswer;
using knit::PendingLabel;

namespace {

// Set in the child process of the kill test: its journal folder.
const char kChildJournal[] = "KNIT_KILLED_CHILD_JOURNAL";

class JournalTerminal : public EntryTerminal {
protected:
    void SetUp() override
    {
        EntryTerminal::SetUp();
        journalFolder = dir.filePath(QStringLiteral("journal"));
    }

    void useJournal(const QString& folder)
    {
        knit::FrmFac* window = frm.get();
        frm->setJournal(std::make_shared<FileJournal>(
            folder, [window](const QString& error) { window->reportJournalFailure(error); }));
    }

    void registerRoll(const QString& weight = QStringLiteral("12.31 kg"))
    {
        chooseOrder(1);
        entry().LBLROLL_COUNT->setCaption(QStringLiteral("1480"));
        entry().LBLWEIGHT->setCaption(weight);
        touch(frm->findChild<QWidget*>(QStringLiteral("BTNSAVE")));
    }

    // Activation, and the queued question after it.
    void activate()
    {
        frm->Form_Activate();
        QCoreApplication::processEvents();
    }

    // Without the committing lines written before each commit.
    std::vector<QJsonObject> journalLines() const { return journaltest::outcomeLines(journalFolder); }

    QString journalFolder;
};

QString text(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

} // namespace

TEST_F(JournalTerminal, RegisteredRollAndItsLabelAreJournaledAfterTheCommit)
{
    useJournal(journalFolder);
    registerRoll();
    ASSERT_EQ(rollCount(), 1);
    ASSERT_EQ(printer->printed().size(), 1u);
    const QString roll = printer->printed()[0][size_t(LabelLine::RollNumber)];

    const std::vector<QJsonObject> lines = journalLines();
    ASSERT_EQ(lines.size(), 2u);
    const QJsonObject& stored = lines[0];
    EXPECT_EQ(text(stored, "event"), JournalEntry::RollRegistered);
    EXPECT_EQ(text(stored, "time"), QStringLiteral("2026-03-02 09:15:30"));
    EXPECT_EQ(text(stored, "terminal"), QStringLiteral("10.0.0.161"));
    EXPECT_EQ(text(stored, "machine"), QStringLiteral("M01"));
    EXPECT_EQ(text(stored, "worker"), QStringLiteral("E001"));
    EXPECT_EQ(text(stored, "roll"), roll);
    const QJsonObject row = stored.value(QStringLiteral("row")).toObject();
    EXPECT_EQ(text(row, "LOT_NO"), QStringLiteral("L-11"));
    EXPECT_EQ(text(row, "REAL_KG"), QStringLiteral("12.31"));
    EXPECT_EQ(text(stored.value(QStringLiteral("label")).toObject(), "ROLL_NUM"), roll);

    EXPECT_EQ(text(lines[1], "event"), JournalEntry::LabelPrinted);
    EXPECT_EQ(text(lines[1], "path"), QStringLiteral("registration"));
    EXPECT_EQ(text(lines[1], "roll"), roll);
    EXPECT_TRUE(FileJournal(journalFolder).pendingLabels().empty());
    // Before the commit went, the roll was journalled as committing, with
    // the same row: a lost answer would have left it in doubt, not lost.
    const std::vector<QJsonObject> all = journaltest::journalLines(journalFolder);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(text(all[0], "event"), JournalEntry::ChangeCommitting);
    EXPECT_EQ(text(all[0], "kind"), JournalEntry::RollRegistered);
    EXPECT_EQ(all[0].value(QStringLiteral("entry")).toObject().value(QStringLiteral("row")), stored.value(QStringLiteral("row")));
    EXPECT_EQ(text(all[0], "change"), text(stored, "change"));
    EXPECT_TRUE(FileJournal(journalFolder).changesInDoubt().empty());
}

TEST_F(JournalTerminal, LabelLostToAPrinterErrorIsOfferedWhenTheTerminalIsBack)
{
    useJournal(journalFolder);
    printer->setFail(knit::RecordingLabelPrinter::Fail::Other);
    // The operator mends the printer when the question comes, and answers Yes.
    messages.setOnShow([this](const knit::Message&) { printer->setFail(knit::RecordingLabelPrinter::Fail::Never); });
    messages.queueAnswer(MsgAnswer::Yes);
    registerRoll();
    QCoreApplication::processEvents();

    // The label window says at once which roll went without a label; the
    // offer of the pending label follows.
    ASSERT_EQ(rollCount(), 1);
    ASSERT_EQ(messages.shown().size(), 2u);
    const std::vector<QJsonObject> lines = journalLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(text(lines[1], "event"), JournalEntry::LabelNotPrinted);
    EXPECT_EQ(text(lines[1], "reason"), QStringLiteral("The printer jammed."));
    const QString roll = text(lines[0], "roll");
    EXPECT_TRUE(messages.shown()[0].text.contains(roll));
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0][size_t(LabelLine::RollNumber)], roll);
    EXPECT_EQ(printer->printed()[0][size_t(LabelLine::Weight)],
              text(lines[0].value(QStringLiteral("label")).toObject(), "WEIGHT"));
    EXPECT_EQ(text(lines[2], "event"), JournalEntry::LabelPrinted);
    EXPECT_EQ(text(lines[2], "path"), QStringLiteral("recovery"));
    EXPECT_TRUE(FileJournal(journalFolder).pendingLabels().empty());
}

TEST_F(JournalTerminal, NoKeepsALostLabelPendingWithoutAskingAgainUntilTheNextStart)
{
    useJournal(journalFolder);
    printer->setFail(knit::RecordingLabelPrinter::Fail::Other);
    messages.queueAnswer(MsgAnswer::No);
    registerRoll();
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 2u); // the label window's box, then the offer

    activate();
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(printer->printed().empty());
    EXPECT_EQ(FileJournal(journalFolder).pendingLabels().size(), 1u);
}

TEST_F(JournalTerminal, UnwritableJournalIsReportedOnceAndRollsAreStillSaved)
{
    QFile blocker(journalFolder); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useJournal(journalFolder);

    registerRoll();
    registerRoll(QStringLiteral("14.02 kg"));
    QCoreApplication::processEvents();

    EXPECT_EQ(rollCount(), 2);
    EXPECT_EQ(printer->printed().size(), 2u);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, knit::programTitle());
    EXPECT_TRUE(messages.shown()[0].text.startsWith(
        knit::FrmFac::journalFailureMessage(QString()).text))
        << messages.shown()[0].text.toStdString();
}

// The child of the kill test: registers a roll and is killed (SIGKILL) the
// moment its label would be printed, after the commit. It is a test only in
// the child process that the parent test starts (kChildJournal set), so the
// runs of the suite count only what they run.
class KilledChild : public JournalTerminal {
public:
    static constexpr const char* Name = "KilledChildRegistersARollAndDiesBeforeItsLabel";

    void TestBody() override
    {
        useJournal(qEnvironmentVariable(kChildJournal));
        const QByteArray store = storePath.toLocal8Bit();
        frm->setLabelWindowOpener([store] {
            std::fprintf(stdout, "store=%s\n", store.constData());
            std::fflush(stdout);
            std::raise(SIGKILL);
            return knit::LabelOutcome{};
        });
        registerRoll();
        ADD_FAILURE() << "not killed";
    }
};

const bool killedChildRegistered = [] {
    if (qEnvironmentVariableIsEmpty(kChildJournal))
        return false;
    testing::RegisterTest("JournalTerminal", KilledChild::Name, nullptr, nullptr, __FILE__, __LINE__,
                          []() -> JournalTerminal* { return new KilledChild; });
    return true;
}();

TEST_F(JournalTerminal, PendingLabelsOfAKilledProcessArePrintedAtTheNextStart)
{
    // The child's own temporary folders go inside this test's, since a
    // killed process removes nothing.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildJournal), journalFolder);
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=JournalTerminal.%1").arg(QLatin1String(KilledChild::Name))});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << out.toStdString();

    // The roll is committed in the child's store, its label pending in the journal.
    const std::vector<PendingLabel> pending = FileJournal(journalFolder).pendingLabels();
    ASSERT_EQ(pending.size(), 1u);
    const QString childStore = out.section(QStringLiteral("store="), 1).section(QLatin1Char('\n'), 0, 0);
    knit::RecordAccess childDb;
    childDb.SetConnection(knit::db::openEmbeddedStore(childStore, clock));
    ASSERT_TRUE(childDb.OpenRecordset(
        QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE WHERE ROLL_NUM = '%1'").arg(pending[0].roll)));
    EXPECT_EQ(childDb.FieldText(0), QStringLiteral("1"));
    childDb.CloseRecordset();
    childDb.SetConnection(nullptr);

    // The next start: the terminal asks, No keeps the label pending ...
    useJournal(journalFolder);
    messages.queueAnswer(MsgAnswer::No);
    activate();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(pending[0].roll));
    EXPECT_TRUE(printer->printed().empty());
    EXPECT_EQ(FileJournal(journalFolder).pendingLabels().size(), 1u);

    // ... and at the start after it, Yes prints it.
    messages.clear();
    useJournal(journalFolder);
    messages.queueAnswer(MsgAnswer::Yes);
    activate();
    ASSERT_EQ(messages.shown().size(), 1u);
    ASSERT_EQ(printer->printed().size(), 1u);
    EXPECT_EQ(printer->printed()[0][size_t(LabelLine::RollNumber)], pending[0].roll);
    EXPECT_EQ(printer->printed()[0][size_t(LabelLine::PassLot)], QStringLiteral("(P1) L-11"));
    EXPECT_TRUE(FileJournal(journalFolder).pendingLabels().empty());
}
