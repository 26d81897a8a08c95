// The journal of changes: JSON lines in daily files, written at once and
// surviving a crash; a journal that cannot be written reported once and
// never stopping anything; the labels it knows to be pending.
#include "journal/FileJournal.h"
#include "support/QtPrint.h"
#include "support/RecordingMessageService.h"
#include "terminal/PendingLabelOffer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace knit;

namespace {

// Builds the stamp every entry carries; the first test expects its second, third and fourth fields
// back as the line's "terminal", "machine" and "worker", and the pending-label test expects the
// default machine back from the files.
JournalStamp stampAt(const QDateTime& t, const QString& machine = QStringLiteral("M01"))
{
    return {t, QStringLiteral("10.0.0.161"), machine, QStringLiteral("E001")};
}

// One fixed server time shared by the tests, so entries stamped with it land in the file that
// fileFor(kMorning.date()) names, and its time can be compared to the second.
const QDateTime kMorning(QDate(2026, 3, 2), QTime(9, 15, 30));

// Label fields as strings; the weight parameter lets the correction test tell a replaced label
// ("30.0") from the one given at registration.
QJsonObject labelOf(const QString& roll, const QString& weight = QStringLiteral("21.5"))
{
    return {{QStringLiteral("ROLL_NUM"), roll}, {QStringLiteral("WEIGHT"), weight}};
}

// A missing file yields no lines, so a size of 0 also covers a file never made. A line that is not
// valid JSON still counts, as an empty object, so the size checks also catch a half-written line.
std::vector<QJsonObject> linesOf(const QString& file)
{
    std::vector<QJsonObject> lines;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    while (!f.atEnd())
        lines.push_back(QJsonDocument::fromJson(f.readLine()).object());
    return lines;
}

// Keeps the order of pendingLabels(), so comparing lists also checks that order.
QStringList rollsOf(const std::vector<PendingLabel>& pending)
{
    QStringList rolls;
    for (const PendingLabel& p : pending)
        rolls << p.roll;
    return rolls;
}

// Each test gets a fresh temporary folder. folder() names a subfolder that does not exist yet, so
// FileJournal has to make it; the unwritable test blocks exactly that step. recordFailure stores
// every reported error, so tests can count reports.
class Journal : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("journal")); }
    QTemporaryDir dir;
    std::vector<QString> failures;
    std::function<void(const QString&)> recordFailure = [this](const QString& e) { failures.push_back(e); };
};

} // namespace

// Each case gives the event name, the roll expected on the line (empty for order_closed, which has
// none) and one field peculiar to that kind, with its value.
TEST_F(Journal, EveryKindOfChangeIsOneLineWithTimeTerminalMachineAndWorker)
{
    const JournalStamp s = stampAt(kMorning);
    const QJsonObject row{{QStringLiteral("ROLL_NO"), QStringLiteral("A0130201")}, {QStringLiteral("WEIGHT"), 21.5}};
    const QJsonObject keys{{QStringLiteral("COM_CODE"), QStringLiteral("0001")}, {QStringLiteral("PO_NO"), QStringLiteral("PO1")}};
    struct Case {
        JournalEntry entry;
        QString event;
        QString roll;
        QString key;
        QJsonValue value;
    };
    const std::vector<Case> cases{
        {JournalEntry::rollRegistered(s, QStringLiteral("A0130201"), row, labelOf(QStringLiteral("A0130201"))),
         QStringLiteral("roll_registered"), QStringLiteral("A0130201"), QStringLiteral("row"), row},
        {JournalEntry::rollCorrected(s, QStringLiteral("A0130201"), {{QStringLiteral("WEIGHT"), 21.5}},
                                     {{QStringLiteral("WEIGHT"), 22.0}}),
         QStringLiteral("roll_corrected"), QStringLiteral("A0130201"), QStringLiteral("after"),
         QJsonObject{{QStringLiteral("WEIGHT"), 22.0}}},
        {JournalEntry::rollDeleted(s, QStringLiteral("A0130201"), row), QStringLiteral("roll_deleted"),
         QStringLiteral("A0130201"), QStringLiteral("row"), row},
        {JournalEntry::labelPrinted(s, QStringLiteral("A0130201"), LabelPath::Reprint, QStringLiteral("/l/A.png")),
         QStringLiteral("label_printed"), QStringLiteral("A0130201"), QStringLiteral("path"), QStringLiteral("reprint")},
        {JournalEntry::labelNotPrinted(s, QStringLiteral("A0130201"), LabelPath::Registration, QStringLiteral("jam")),
         QStringLiteral("label_not_printed"), QStringLiteral("A0130201"), QStringLiteral("reason"), QStringLiteral("jam")},
        {JournalEntry::orderClosed(s, keys), QStringLiteral("order_closed"), QString(), QStringLiteral("order"), keys},
    };
    FileJournal journal(folder(), recordFailure);
    for (const Case& c : cases)
        journal.append(c.entry);

    const std::vector<QJsonObject> lines = linesOf(journal.fileFor(kMorning.date()));
    // Asserted before indexing: exactly one line per append, read back in append order.
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].event.toStdString());
        const QJsonObject& l = lines[i];
        EXPECT_EQ(l.value(QStringLiteral("event")).toString(), cases[i].event);
        // The stamp's server time is written as "yyyy-MM-dd HH:mm:ss", to the second.
        EXPECT_EQ(l.value(QStringLiteral("time")).toString(), QStringLiteral("2026-03-02 09:15:30"));
        EXPECT_EQ(l.value(QStringLiteral("terminal")).toString(), QStringLiteral("10.0.0.161"));
        EXPECT_EQ(l.value(QStringLiteral("machine")).toString(), QStringLiteral("M01"));
        EXPECT_EQ(l.value(QStringLiteral("worker")).toString(), QStringLiteral("E001"));
        // order_closed has no "roll" member; toString() of the missing value is empty, which
        // matches the case's QString().
        EXPECT_EQ(l.value(QStringLiteral("roll")).toString(), cases[i].roll);
        EXPECT_EQ(l.value(cases[i].key), cases[i].value);
    }
    EXPECT_TRUE(failures.empty());
}

// Two entries two seconds apart, either side of midnight by their stamps, go to two files. So the
// file is chosen by the entry's server time, not by when append runs; the name is "journal-" plus
// the yyyy-MM-dd date plus ".jsonl".
TEST_F(Journal, OneFilePerServerDay)
{
    FileJournal journal(folder());
    const QDateTime beforeMidnight(QDate(2026, 3, 2), QTime(23, 59, 59));
    journal.append(JournalEntry::orderClosed(stampAt(beforeMidnight), {}));
    journal.append(JournalEntry::orderClosed(stampAt(beforeMidnight.addSecs(2)), {}));
    EXPECT_EQ(linesOf(journal.fileFor(QDate(2026, 3, 2))).size(), 1u);
    EXPECT_EQ(linesOf(journal.fileFor(QDate(2026, 3, 3))).size(), 1u);
    EXPECT_EQ(QFileInfo(journal.fileFor(QDate(2026, 3, 2))).fileName(), QStringLiteral("journal-2026-03-02.jsonl"));
}

TEST_F(Journal, UnwritableJournalIsReportedOnceAndAgainAfterItRecovered)
{
    // The folder's place taken by a file: the folder cannot be made.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileJournal journal(folder(), recordFailure);
    const JournalEntry e = JournalEntry::orderClosed(stampAt(kMorning), {});
    journal.append(e);
    journal.append(e);
    // Two failed appends give one report: a failure that persists is not reported again.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains(folder())) << failures[0].toStdString();

    // With the blocker gone, the next append makes the folder and writes the line without a new
    // report.
    ASSERT_TRUE(QFile::remove(folder()));
    journal.append(e);
    EXPECT_EQ(linesOf(journal.fileFor(kMorning.date())).size(), 1u);
    EXPECT_EQ(failures.size(), 1u);

    // Blocking the folder again after a good write gives a second report, so a successful write
    // rearms the once-only report.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    journal.append(e);
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(Journal, FullDiskLeavesNoHalfLineAndIsReported)
{
#ifdef Q_OS_LINUX
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    FileJournal journal(folder(), recordFailure);
    // The folder must exist before the link can be made in it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Every write to the day's file ends in "no space left on the device".
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), journal.fileFor(kMorning.date())));
    journal.append(JournalEntry::rollRegistered(stampAt(kMorning), QStringLiteral("A1"), {}, labelOf(QStringLiteral("A1"))));
    // The write fails, the append still returns normally, and the failure is reported once.
    ASSERT_EQ(failures.size(), 1u);
    // The roll is still known to be pending for the rest of this run.
    EXPECT_EQ(rollsOf(journal.pendingLabels()), QStringList{QStringLiteral("A1")});
#else
    GTEST_SKIP() << "needs /dev/full";
#endif
}

TEST_F(Journal, PendingLabelsFollowRegistrationsPrintsCorrectionsAndDeletions)
{
    {
        FileJournal journal(folder());
        const JournalStamp s = stampAt(kMorning);
        // Four registrations, then one outcome each: A1 printed, A2 failed to print, A3 deleted,
        // A4 corrected with a new label.
        for (const char* roll : {"A1", "A2", "A3", "A4"})
            journal.append(JournalEntry::rollRegistered(s, QString::fromLatin1(roll), {}, labelOf(QString::fromLatin1(roll))));
        journal.append(JournalEntry::labelPrinted(s, QStringLiteral("A1"), LabelPath::Registration, QStringLiteral("lp")));
        journal.append(JournalEntry::labelNotPrinted(s, QStringLiteral("A2"), LabelPath::Registration, QStringLiteral("jam")));
        journal.append(JournalEntry::rollDeleted(s, QStringLiteral("A3"), {}));
        journal.append(JournalEntry::rollCorrected(s, QStringLiteral("A4"), {}, {}, labelOf(QStringLiteral("A4"), QStringLiteral("30.0"))));
        // A1 and A3 drop out; A2 and A4 stay, in registration order.
        EXPECT_EQ(rollsOf(journal.pendingLabels()), (QStringList{QStringLiteral("A2"), QStringLiteral("A4")}));
    }
    // A line cut off by a crash mid-write.
    QFile f(QDir(folder()).filePath(QStringLiteral("journal-2026-03-02.jsonl")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // No closing brace and no newline: the reader must skip this line. Otherwise A2's
    // label_printed would settle it, and it does not.
    f.write("{\"event\":\"label_printed\",\"roll\":\"A2\"");
    f.close();

    // A new run reads them back from the files.
    const FileJournal again(folder());
    const std::vector<PendingLabel> pending = again.pendingLabels();
    ASSERT_EQ(rollsOf(pending), (QStringList{QStringLiteral("A2"), QStringLiteral("A4")}));
    EXPECT_EQ(pending[0].stamp.machine, QStringLiteral("M01"));
    EXPECT_EQ(pending[0].stamp.serverTime, kMorning);
    // A4's pending label is the one given by the correction, not the registered one.
    EXPECT_EQ(pending[1].label.value(QStringLiteral("WEIGHT")).toString(), QStringLiteral("30.0"));
}

// A change journalled as committing stays in doubt, in this run and the
// next, until a line of its own follows: its outcome, or change_not_stored.
// A line cut off by a crash settles nothing, and lines of other changes (or
// without a change) leave it alone.
TEST_F(Journal, ChangesInDoubtLastUntilALineOfTheirOwnSettlesThem)
{
    const JournalStamp s = stampAt(kMorning);
    const JournalEntry registered =
        JournalEntry::rollRegistered(s, QStringLiteral("A1"), {{QStringLiteral("ROLL_NUM"), QStringLiteral("A1")}},
                                     labelOf(QStringLiteral("A1")));
    const QString id = QStringLiteral("c-1");
    struct Case {
        const char* name;
        std::vector<JournalEntry> after; // written after the committing line
        const char* cutLine;             // then a line cut off mid-write ("" for none)
        bool inDoubt;
    };
    const Case cases[] = {
        {"no outcome", {}, "", true},
        {"outcome of another change", {registered.ofChange(QStringLiteral("c-2"))}, "", true},
        {"a line of no change about the same roll",
         {JournalEntry::labelPrinted(s, QStringLiteral("A1"), LabelPath::Registration, QStringLiteral("lp"))}, "",
         true},
        {"its outcome cut off by a crash", {}, "{\"event\":\"roll_registered\",\"change\":\"c-1\"", true},
        {"stored", {registered.ofChange(id)}, "", false},
        {"not stored",
         {JournalEntry::changeNotStored(s, id, JournalEntry::RollRegistered, QStringLiteral("A1"),
                                        QStringLiteral("refused"))},
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no case sees another's lines.
        QTemporaryDir caseDir;
        const QString folder = caseDir.filePath(QStringLiteral("journal"));
        {
            FileJournal journal(folder);
            // The committing line carries the change id "c-1", the registration it is about and
            // the lookup object used to find the change later.
            journal.append(JournalEntry::changeCommitting(id, registered, {{QStringLiteral("key"), QStringLiteral("A1")}}));
            for (const JournalEntry& e : c.after)
                journal.append(e);
            // Checked before the journal goes out of scope, so doubt is tracked in memory during
            // the run as well as rebuilt from the files.
            EXPECT_EQ(journal.changesInDoubt().size(), c.inDoubt ? 1u : 0u) << "in the same run";
        }
        // An empty cutLine means nothing is appended; otherwise the partial line goes after the
        // journal is closed, and the QFile closes at the end of the block.
        if (*c.cutLine) {
            QFile f(QDir(folder).filePath(QStringLiteral("journal-2026-03-02.jsonl")));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(c.cutLine);
        }
        // The next start reads it back from the files, with all it needs to
        // look the change up and to write its outcome.
        const std::vector<ChangeInDoubt> doubts = FileJournal(folder).changesInDoubt();
        ASSERT_EQ(doubts.size(), c.inDoubt ? 1u : 0u) << "at the next start";
        if (!c.inDoubt)
            continue;
        EXPECT_EQ(doubts[0].change, id);
        EXPECT_EQ(doubts[0].kind, JournalEntry::RollRegistered);
        EXPECT_EQ(doubts[0].roll, QStringLiteral("A1"));
        EXPECT_EQ(doubts[0].stamp.serverTime, kMorning);
        EXPECT_EQ(doubts[0].entry.value(QStringLiteral("label")).toObject(), labelOf(QStringLiteral("A1")));
        EXPECT_EQ(doubts[0].lookup.value(QStringLiteral("key")).toString(), QStringLiteral("A1"));
        // Found stored, its success line is the roll's registration: its
        // label is pending like any other.
        FileJournal again(folder);
        // The settled entry is stamped 60 seconds after kMorning and, once appended, clears the
        // doubt.
        again.append(doubts[0].settledEntry(kMorning.addSecs(60)));
        EXPECT_TRUE(again.changesInDoubt().empty());
        // Exactly once: in the "outcome of another change" case A1 was already registered under
        // c-2, yet it is still listed once.
        EXPECT_EQ(rollsOf(again.pendingLabels()).count(QStringLiteral("A1")), 1);
    }
}

TEST_F(Journal, PendingLabelsAreLookedForInTheLastWeekOfFiles)
{
    FileJournal journal(folder());
    // PendingDays + 1 consecutive days, one registration each, named D0 (oldest) onward.
    for (int day = 0; day < FileJournal::PendingDays + 1; ++day) {
        const QDateTime t = kMorning.addDays(day);
        journal.append(JournalEntry::rollRegistered(stampAt(t), QStringLiteral("D%1").arg(day), {}, {}));
    }
    // A new journal reads only the files; of PendingDays + 1 daily registrations, only the oldest,
    // D0, is left out.
    const QStringList pending = rollsOf(FileJournal(folder()).pendingLabels());
    EXPECT_EQ(pending.size(), FileJournal::PendingDays);
    EXPECT_FALSE(pending.contains(QStringLiteral("D0")));
}

// ---------------------------------------------------------------- the question

class PendingOffer : public Journal {
protected:
    void registerRolls(FileJournal& journal, const QStringList& rolls)
    {
        for (const QString& roll : rolls)
            journal.append(JournalEntry::rollRegistered(stampAt(kMorning), roll, {}, labelOf(roll)));
    }
    // messages records each question shown and gives back queued answers.
    RecordingMessageService messages;
    // printedRolls records every call to the print callback, whether or not it succeeds.
    QStringList printedRolls;
    // printerWorks decides what the callback returns and whether it journals the print.
    bool printerWorks = true;
};

TEST_F(PendingOffer, YesPrintsEveryPendingLabelNoKeepsThemForTheNextStart)
{
    FileJournal journal(folder());
    registerRolls(journal, {QStringLiteral("A1"), QStringLiteral("A2")});
    // On success the callback journals label_printed, so that roll stops being pending; it returns
    // whether printing worked.
    PendingLabelOffer offer(journal, messages, [&](const PendingLabel& p) {
        printedRolls << p.roll;
        if (printerWorks)
            journal.append(JournalEntry::labelPrinted(stampAt(kMorning), p.roll, LabelPath::Recovery, QString()));
        return printerWorks;
    });

    messages.queueAnswer(MsgAnswer::No);
    offer.offer();
    ASSERT_EQ(messages.shown().size(), 1u);
    // The question shown is the one question() builds from the current pending labels.
    EXPECT_EQ(messages.shown()[0], PendingLabelOffer::question(journal.pendingLabels()));
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("A2")));
    EXPECT_TRUE(printedRolls.isEmpty());
    // Not asked again in this run about the same rolls ...
    offer.offer();
    EXPECT_EQ(messages.shown().size(), 1u);
    // ... but about a roll that became pending since.
    registerRolls(journal, {QStringLiteral("A3")});
    messages.queueAnswer(MsgAnswer::Yes);
    offer.offer();
    ASSERT_EQ(messages.shown().size(), 2u);
    // The new question covers only A3; Yes prints only it.
    EXPECT_FALSE(messages.shown()[1].text.contains(QStringLiteral("A1")));
    EXPECT_EQ(printedRolls, QStringList{QStringLiteral("A3")});

    // The next start asks about those said No to; Yes prints them.
    FileJournal nextStart(folder());
    PendingLabelOffer next(nextStart, messages, [&](const PendingLabel& p) {
        printedRolls << p.roll;
        return true;
    });
    messages.queueAnswer(MsgAnswer::Yes);
    next.offer();
    EXPECT_EQ(printedRolls, (QStringList{QStringLiteral("A3"), QStringLiteral("A1"), QStringLiteral("A2")}));
}

TEST_F(PendingOffer, QuestionInKoreanAndEnglishListsAFewRollsAndCountsTheRest)
{
    std::vector<PendingLabel> many;
    // ListedRolls + 3 labels, R1 onward, all with the same stamp.
    for (int i = 1; i <= PendingLabelOffer::ListedRolls + 3; ++i)
        many.push_back({QStringLiteral("R%1").arg(i), stampAt(kMorning), {}});
    const Message m = PendingLabelOffer::question(many);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_EQ(m.icon, MsgIcon::Question);
    EXPECT_TRUE(m.text.contains(QStringLiteral("라벨이 출력되지 않은 롤이 있습니다")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("These rolls have no label yet")));
    // Each listed roll appears as roll, machine and server time to the minute, separated by three
    // spaces. The R8 and R9 checks together hold only if ListedRolls is 8, with the other 3
    // counted as "and 3 more".
    EXPECT_TRUE(m.text.contains(QStringLiteral("R8   M01   2026-03-02 09:15")));
    EXPECT_FALSE(m.text.contains(QStringLiteral("R9")));
    EXPECT_TRUE(m.text.contains(QStringLiteral("and 3 more")));
}
