// Choosing an order on the machine order board: the entry panel's captions,
// colours and fonts from the order's row of the board's model, the confirmation and the
// over-production refusal, the inspection room from the terminal's address,
// and the next roll number from the database.
#include "support/EntryTerminal.h"

#include "platform/ErrorTrap.h"
#include "production/WeightCheck.h"
#include "production/keypad/Keypad.h"
#include "records/LabelRecord.h"

#include <map>

using entrytest::EntryTerminal;
using entrytest::touch;
using entrytest::vb;
using knit::Message;
using knit::MsgAnswer;
using knit::MsgButtons;
using knit::MsgIcon;
using knit::OrderSelection;

namespace {

// Every expected text here is compared exactly, so the carriage return and line feed pair must
// match what the entry panel writes. It is used in the confirmation text and as the break in the
// two-line fabric caption.
const QString CrLf = QStringLiteral("\r\n");

// Builds on EntryTerminal. It adds helpers that rewrite row 1 of the board's model, read which
// panels are up, rebuild the expected confirmation text and seed MK_DAYMAKE with roll numbers.
class OrderSelectionTest : public EntryTerminal {
protected:
    // The board of M01 with its row 1 overwritten by the given columns, over-produced or not.
    void boardWithRow(const std::map<int, QString>& columns, bool overProduced = false)
    {
        openBoard();
        knit::OrderRows& orders = board().orders();
        // The over-production column is written on every call. A row a previous case marked
        // over-produced is therefore set back to "0" unless the caller asks for "20" again.
        orders.setText(1, knit::ordercol::OverProduction, overProduced ? QStringLiteral("20") : QStringLiteral("0"));
        // The map iterates in ascending column order, and each entry replaces row 1's text in that
        // column as given, blanks included.
        for (const auto& [column, text] : columns)
            orders.setText(1, column, text);
        // The grid SS shows the model as it now stands.
        for (const auto& [column, text] : columns)
            EXPECT_EQ(board().SS->cellText(1, column), text);
        // The board is opened before this point, so clearing here leaves only the boxes raised by
        // the touch under test.
        messages.clear();
    }

    // The entry counts as open only when all three hold: SP4 is shown, the board's SP3 is hidden
    // and SPINS is shown.
    bool entryOpen() { return !shell().SP4->isHidden() && shell().SP3->isHidden() && !entry().SPINS->isHidden(); }
    // This is not the plain negation of entryOpen. It ignores SPINS and checks only that SP3 is up
    // and SP4 is down.
    bool boardShown() { return !shell().SP3->isHidden() && shell().SP4->isHidden(); }

    // The date and shift line is fixed to "2026/03/02 (Day)". A caller must open the board on that
    // day's day shift, even when the server clock has moved to another shift before the touch.
    static QString confirmation(const QString& fabric, const QString& worker, const QString& shortfall)
    {
        return QStringLiteral("선택하신 작지정보는 ") + CrLf + QStringLiteral("작지정보 : 2026/03/02 (Day)") + CrLf
            + QStringLiteral("원단명 : ") + fabric + CrLf + QStringLiteral("작업자 : ") + worker
            + QStringLiteral(" 입니다. ") + CrLf + QStringLiteral("미달량 : ") + shortfall + CrLf
            + QStringLiteral("이작지정보로 작업하시겠습니까?");
    }

    // Inserts one MK_DAYMAKE row per roll number, all on order serial 1, lot L-11 and weight 0.1.
    // By default they go on M01, the test job date and the "D" shift. The statements are joined by
    // semicolons and sent in a single execute call.
    void storeRolls(const QStringList& rolls, const QString& machine = QStringLiteral("M01"),
                    const QString& date = QStringLiteral("2026/03/02"), const QString& shift = QStringLiteral("D"))
    {
        QString sql;
        for (const QString& roll : rolls)
            sql += QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, "
                                  "WEIGHT) VALUES ('%1', '%2', '%3', 1, '%4', 'L-11', 0.1);")
                       .arg(roll, date, machine, shift);
        QString error;
        ASSERT_TRUE(connection->execute(sql, &error)) << error.toStdString();
    }

    // Builds consecutive roll numbers with a two-digit suffix below 10 and plain digits after it.
    // For example, 9 gives prefix+"09", 10 gives prefix+"10" and 100 gives prefix+"100".
    static QStringList sequence(const QString& prefix, int from, int to)
    {
        QStringList rolls;
        for (int i = from; i <= to; ++i)
            rolls << prefix + (i < 10 ? QStringLiteral("0%1").arg(i) : QString::number(i));
        return rolls;
    }
};

} // namespace

TEST_F(OrderSelectionTest, ConfirmationByShortfallAndShift)
{
    const QString fabric = QStringLiteral("[ST-100] 30/1 싱글저지 - BLACK");
    struct Case {
        const char* name;
        QString ordered, produced;
        QTime serverTime; // the shift LBLDN shows is the day shift
        bool asked;
        QString shortfall;
        MsgAnswer answer;
    };
    // Shortfall is ordered minus produced. For example, 200 − 212.5 gives "-12.5" and 100.5 −
    // 30.25 gives "70.25". Only a positive shortfall with the shift unchanged skips the question;
    // a zero or empty quantity still asks.
    const Case cases[] = {
        {"shortfall positive, same shift", "200", "50", QTime(9, 20), false, "150", MsgAnswer::Yes},
        {"shortfall zero", "200", "200", QTime(9, 20), true, "0", MsgAnswer::Yes},
        {"shortfall negative, answered No", "200", "212.5", QTime(9, 20), true, "-12.5", MsgAnswer::No},
        {"shift changed since the board", "100.5", "30.25", QTime(14, 5), true, "70.25", MsgAnswer::Yes},
        {"shift changed, answered No", "200", "50", QTime(22, 0), true, "150", MsgAnswer::No},
        {"empty quantities count as 0", "", "", QTime(9, 20), true, "0", MsgAnswer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The board is always opened at 09:15:30 so LBLDN reads (Day). The clock then moves to the
        // case's time before the touch, which is how a shift change between opening the board and
        // choosing the order is simulated.
        clock->set(QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30)));
        boardWithRow({{3, c.ordered}, {5, c.produced}});
        ASSERT_EQ(shell().LBLDN->caption(), QStringLiteral("(Day)"));
        clock->set(QDateTime(QDate(2026, 3, 2), c.serverTime));
        // Setting EntryBusy to 0 first proves the touch itself sets it to 1 on every path,
        // including a declined question.
        state().EntryBusy = 0;
        if (c.asked)
            messages.queueAnswer(c.answer);

        touch(board().panel(1).BTNORD);

        if (c.asked) {
            ASSERT_EQ(messages.shown().size(), 1u);
            const Message expected{QStringLiteral("Message"), confirmation(fabric, QStringLiteral("김민수"), c.shortfall),
                                   MsgIcon::Question, MsgButtons::YesNo};
            EXPECT_EQ(messages.shown()[0], expected);
        } else {
            EXPECT_TRUE(messages.shown().empty());
        }
        // The entry opens on Yes, or when no question was asked at all.
        const bool opened = c.answer == MsgAnswer::Yes || !c.asked;
        EXPECT_EQ(entryOpen(), opened);
        EXPECT_EQ(boardShown(), !opened);
        EXPECT_EQ(state().EntryBusy, 1); // also back on the board
        EXPECT_EQ(state().SelectedOrderSlot, 1);
        // Nothing is stored for M01 on this date yet, so the first roll number ends in 01. A
        // declined question computes no number.
        EXPECT_EQ(entry().LBLROLL_NO->caption(), opened ? QStringLiteral("A01-26030201") : QString());
        // Emptied so that a later case expecting no number can't pass on the caption left by this
        // one.
        entry().LBLROLL_NO->setCaption(QString());
    }
}

TEST_F(OrderSelectionTest, OverProducedOrderIsRefusedAfterAnyConfirmation)
{
    struct Case {
        const char* name;
        QString produced;
        MsgAnswer answer;
        std::vector<QString> titles;
    };
    // Produced 50 against 200 ordered leaves a positive shortfall, so no question comes, only the
    // refusal. Produced 200 gives a zero shortfall, so the question comes first, and only a Yes
    // leads on to the refusal.
    const Case cases[] = {
        {"shortfall positive: the warning alone", "50", MsgAnswer::Yes, {"Warning"}},
        {"reached: confirmed, then refused", "200", MsgAnswer::Yes, {"Message", "Warning"}},
        {"reached: declined, no warning", "200", MsgAnswer::No, {"Message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boardWithRow({{3, QStringLiteral("200")}, {5, c.produced}}, true);
        // This marker shows a refused order leaves the roll number caption as it was.
        entry().LBLROLL_NO->setCaption(QStringLiteral("before"));
        // An answer is queued only when the first box is the confirmation question.
        if (c.titles.front() == QLatin1String("Message"))
            messages.queueAnswer(c.answer);

        touch(board().panel(1).BTNORD);

        std::vector<QString> titles;
        for (const Message& m : messages.shown())
            titles.push_back(m.title);
        EXPECT_EQ(titles, c.titles);
        if (!titles.empty() && titles.back() == QLatin1String("Warning")) {
            const Message expected{QStringLiteral("Warning"), QStringLiteral("오버 생산되었습니다 !\n\nOverProduction !"),
                                   MsgIcon::Exclamation, MsgButtons::Ok};
            EXPECT_EQ(messages.shown().back(), expected);
        }
        EXPECT_TRUE(boardShown());
        EXPECT_EQ(state().EntryBusy, 1);
        EXPECT_EQ(entry().LBLROLL_NO->caption(), QStringLiteral("before")); // no roll number worked out
    }
}

TEST_F(OrderSelectionTest, EntryPanelTakesTheOrdersRow)
{
    // Blanks around several values check trimming. Column 9 picks SSPanel23's colour: "0002" gives
    // 0xC0FFFF and "0001" gives 0xFFFFC0. Column 15 goes untrimmed into CHIM_SU.
    boardWithRow({{2, QStringLiteral("  [ST-200] 40/1 인터록 - NAVY ")},
                  {4, QStringLiteral(" LOT-7 ")},
                  {9, QStringLiteral(" 0002 ")},
                  {15, QStringLiteral(" 2600 ")},
                  {17, QStringLiteral(" 26 ")},
                  {19, QStringLiteral("1400")},
                  {26, QStringLiteral("E001")},
                  {28, QStringLiteral(" 김민수 ")},
                  {33, QStringLiteral(" [생산잔량 : -850 KG]")},
                  {38, QStringLiteral("동일염색")}});
    // Preset so the assertion below proves CHIM_SU is overwritten from column 15.
    frm->labelRecord().CHIM_SU = QStringLiteral("earlier");

    touch(board().panel(1).BTNORD);

    ASSERT_TRUE(messages.shown().empty());
    ASSERT_TRUE(entryOpen());
    EXPECT_TRUE(entry().SPUP->isHidden());
    for (QWidget* w : {shell().SP1, shell().SP2, shell().SP5, shell().SP6, shell().sspLot})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The note's leading blank belongs to the trimmed-away edge of the column.
    EXPECT_EQ(entry().LBLSNAME->caption(), QStringLiteral("[ST-200] 40/1 인터록 - NAVY\r\n[생산잔량 : -850 KG]"));
    EXPECT_TRUE(entry().LBLSNAME->fontBold());
    EXPECT_EQ(entry().SSPanel23->backColor(), vb(0xC0FFFF));
    // The date comes from the shell's LBLDATE1, trimmed, followed by the board's shift.
    EXPECT_EQ(entry().LBLMAKEDATE->caption(), shell().LBLDATE1->caption().trimmed() + QStringLiteral(" (Day)"));
    // Name and code sit on two lines. With an empty name the caption is empty even though the code
    // is still there.
    EXPECT_EQ(entry().LBLWORKER->caption(), QStringLiteral("김민수\r\n(E001)"));
    EXPECT_EQ(entry().LBLRPM->caption(), QStringLiteral("26"));
    EXPECT_EQ(entry().LBLLOT_NO->caption(), QStringLiteral("LOT-7"));
    EXPECT_EQ(entry().LBLPASS_COM->caption(), QStringLiteral("동일염색"));
    EXPECT_EQ(entry().LBLROLL_COUNT->caption(), QStringLiteral("1400"));
    EXPECT_EQ(frm->labelRecord().CHIM_SU, QStringLiteral(" 2600 ")); // copied as it stands
    // Choosing an order resets the idle counter to 0.
    EXPECT_EQ(state().IdleMillis, 0);

    // Another customer, an empty worker name with a code, empty columns:
    // every caption is assigned again.
    boardWithRow({{2, QStringLiteral("[ST-100] X")}, {4, QString()}, {9, QStringLiteral("0001")}, {17, QString()},
                  {19, QString()}, {26, QStringLiteral("E001")}, {28, QString()}, {33, QString()}, {38, QString()}});
    // The second touch must assign every caption again, so empty columns replace the previous
    // values instead of leaving them.
    touch(board().panel(1).BTNORD);
    EXPECT_EQ(entry().SSPanel23->backColor(), vb(0xFFFFC0));
    EXPECT_EQ(entry().LBLWORKER->caption(), QString());
    EXPECT_EQ(entry().LBLLOT_NO->caption(), QString());
    EXPECT_EQ(entry().LBLRPM->caption(), QString());
    EXPECT_EQ(entry().LBLPASS_COM->caption(), QString());
    EXPECT_EQ(entry().LBLROLL_COUNT->caption(), QString());
}

TEST_F(OrderSelectionTest, FabricCaptionLinesAndFontByLength)
{
    const QString note = QStringLiteral(" [생산잔량 : -800 KG]"); // 17 characters, trimmed to 16
    struct Case {
        int nameLength;
        bool twoLines;
        double points;
    };
    // Caption length = name + 2 for the line break + 16 for the trimmed note.
    const Case cases[] = {
        {30, true, 12},  {40, true, 12},  {41, true, 11},  {50, true, 11},  {51, false, 11}, {56, false, 11},
        {57, false, 10}, {70, false, 10}, {71, false, 9},  {79, false, 9},  {80, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameLength);
        // The "[ST-100] " prefix is 9 characters, so the name has exactly nameLength characters.
        // For example, name 40 gives a 58-character caption and 12 points, while name 41 gives 59
        // and 11 points. From name 51 on, the line break is dropped.
        const QString name = QStringLiteral("[ST-100] ") + QString(c.nameLength - 9, QLatin1Char('N'));
        boardWithRow({{2, name}, {33, note}});
        touch(board().panel(1).BTNORD);
        EXPECT_EQ(entry().LBLSNAME->caption(), name + (c.twoLines ? CrLf : QString()) + note.trimmed());
        EXPECT_EQ(entry().LBLSNAME->fontSize(), c.points);
    }
}

TEST_F(OrderSelectionTest, LongLotShrinksItsFontForGood)
{
    // 9.75 points is the lot label's starting size.
    EXPECT_EQ(entry().LBLLOT_NO->fontSize(), 9.75);
    boardWithRow({{4, QString(22, QLatin1Char('L'))}});
    touch(board().panel(1).BTNORD);
    EXPECT_EQ(entry().LBLLOT_NO->fontSize(), 9.75);

    // Lots up to 22 characters keep 9.75 points; 23 characters switch to LongLotPoints.
    boardWithRow({{4, QString(23, QLatin1Char('L'))}});
    touch(board().panel(1).BTNORD);
    EXPECT_EQ(entry().LBLLOT_NO->fontSize(), OrderSelection::LongLotPoints);

    // A short lot after a long one keeps the smaller font, because nothing sets it back.
    boardWithRow({{4, QStringLiteral("L-1")}});
    touch(board().panel(1).BTNORD);
    EXPECT_EQ(entry().LBLLOT_NO->caption(), QStringLiteral("L-1"));
    EXPECT_EQ(entry().LBLLOT_NO->fontSize(), OrderSelection::LongLotPoints);
}

TEST_F(OrderSelectionTest, QuantityThatIsNoNumberStopsWithTheErrorBox)
{
    // "12kg" is no number, so the order's quantity can't be read. The selection stops with a
    // single data error box and no roll number is worked out.
    boardWithRow({{3, QStringLiteral("12kg")}});
    touch(board().panel(1).BTNORD);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("자료 관리"));
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(frm->labelRecord().CHIM_SU, QStringLiteral("0"));
    EXPECT_EQ(entry().LBLROLL_NO->caption(), QString());
}

TEST_F(OrderSelectionTest, InspectionRoomFromTheTerminalsAddress)
{
    // By last octet, 161–162 give room 1, 163–164 room 2 and 165–166 room 3. Any other address
    // falls to room 4, including 167, a 261 octet, another subnet or an empty address.
    const std::pair<QString, int> cases[] = {
        {"192.168.0.161", 1}, {"192.168.0.162", 1}, {"192.168.0.163", 2}, {"192.168.0.164", 2},
        {"192.168.0.165", 3}, {"192.168.0.166", 3}, {"192.168.0.261", 4}, {"192.168.1.16", 4},
        {"192.168.0.167", 4}, {"", 4},
    };
    for (const auto& [address, room] : cases) {
        SCOPED_TRACE(address.toStdString());
        state().TerminalIP = address;
        // A different option is checked first, so each case proves the room is actively selected
        // and the others cleared.
        entry().optipt(room == 1 ? 4 : 1)->setChecked(true);
        chooseOrder(1);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(entry().optipt(i)->isChecked(), i == room) << "OPTIPT(" << i << ")";
    }
}

TEST_F(OrderSelectionTest, RollNumberContinuesOverShiftsAndPastNinetyNine)
{
    // The prefix is the machine's letter code A01 for M01, then the job date as yymmdd.
    const QString p = QStringLiteral("A01-260302");
    struct Case {
        const char* name;
        std::function<void()> store;
        QString expected;
    };
    const Case cases[] = {
        {"first roll of the machine and date", [] {}, p + "01"},
        {"earlier shifts of the job date continue; other machines and dates don't count",
         [&] {
             // Rolls on shifts V and N of the same job date continue the count, so the next number
             // is 03. Rolls of 03/01 and of M02 are ignored.
             storeRolls({p + "01"}, "M01", "2026/03/02", "V");
             storeRolls({p + "02"}, "M01", "2026/03/02", "N");
             storeRolls({"A01-26030114"}, "M01", "2026/03/01");
             storeRolls({"A02-26030207"}, "M02");
         },
         p + "03"},
        {"09 -> 10", [&] { storeRolls(sequence(p, 1, 9)); }, p + "10"},
        {"98 -> 99", [&] { storeRolls(sequence(p, 1, 98)); }, p + "99"},
        {"99 -> 100", [&] { storeRolls(sequence(p, 1, 99)); }, p + "100"},
        {"past 100, though the text maximum stays ...99", [&] { storeRolls(sequence(p, 1, 104)); }, p + "105"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The table is emptied per case, so stored rolls never carry over into the next
        // expectation.
        ASSERT_TRUE(connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE"), &error));
        c.store();
        chooseOrder(1);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(entry().LBLROLL_NO->caption(), c.expected);
    }
}

TEST_F(OrderSelectionTest, RollNumberThatCantBeWorkedOutIsNeverGuessed)
{
    const QString p = QStringLiteral("A01-260302");
    struct Case {
        const char* name;
        QStringList rolls;
        QString failingQuery;
        Message box;
    };
    // "0X" sorts above "01" as text, so it becomes the maximum and has no numeric tail. With 99
    // rolls stored, the maximum is ...99, which makes the second query for numbers past 99 run.
    const Case cases[] = {
        {"the highest number doesn't end in digits", {p + "01", p + "0X"}, {}, knit::generalErrorMessage({})},
        {"the highest number can't be read", {p + "01"}, "MAX(ROLL_NUM)", knit::serverErrorMessage()},
        {"the numbers past 99 can't be read", sequence(p, 1, 99), " SELECT ROLL_NUM ", knit::serverErrorMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(connection->execute(QStringLiteral("DELETE FROM MK_DAYMAKE"), &error));
        storeRolls(c.rolls);
        // Set before the board opens and cleared with an empty string at the end of each case, so
        // later cases and tests run on a working connection.
        connection->failQueriesWith(c.failingQuery);
        openBoard();
        messages.clear();
        // A number of an earlier order (say one that was cancelled) must not stay.
        entry().LBLROLL_NO->setCaption(QStringLiteral("A02-26030201"));

        // The handler is called directly with slot 1 instead of through a touch.
        frm->orderSelection().BTNORD_Click(1);

        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].title, c.box.title);
        EXPECT_EQ(messages.shown()[0].icon, c.box.icon);
        // The general error box's text is not compared, only its title and icon; the server error
        // box is compared whole.
        if (!c.failingQuery.isEmpty()) {
            EXPECT_EQ(messages.shown()[0], c.box);
        }
        // A number from an earlier order is cleared, not left in place.
        EXPECT_EQ(entry().LBLROLL_NO->caption(), QString());
        // A roll-number failure doesn't undo the rest of the selection; the entry still opens.
        EXPECT_TRUE(entryOpen()); // the rest of the selection goes on
        connection->failQueriesWith(QString());
    }
}

namespace {

// M01's order 1 has three recent rolls of about 18.4 kg, older rolls of
// another setup before the week the usual weight looks at, and rolls of
// other orders and machines around it; M01's order 2 has two rolls only.
class UsualWeightTest : public OrderSelectionTest {
protected:
    QString extraSeed() const override
    {
        // The first arg call fills %1 to %3, then the serial fills %4. The weight fills both %5
        // places, so WEIGHT and REAL_KG hold the same value.
        const auto roll = [](const char* number, const char* date, const char* machine, int serial, const char* kg) {
            return QStringLiteral("INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, "
                                  "WEIGHT, REAL_KG) VALUES ('%1', '%2', '%3', %4, 'D', 'L-11', %5, %5);")
                .arg(QString::fromLatin1(number), QString::fromLatin1(date), QString::fromLatin1(machine))
                .arg(serial)
                .arg(QString::fromLatin1(kg));
        };
        return roll("A01-26022301", "2026/02/23", "M01", 1, "30.2") + roll("A01-26022302", "2026/02/23", "M01", 1, "30.4")
            + roll("A01-26022303", "2026/02/23", "M01", 1, "30.1") + roll("A01-26022401", "2026/02/24", "M01", 1, "18.5")
            + roll("A01-26030101", "2026/03/01", "M01", 1, "18.4") + roll("A01-26030102", "2026/03/01", "M01", 1, "9.1")
            + roll("A01-26030103", "2026/03/01", "M01", 1, "18.3") + roll("A01-26030104", "2026/03/01", "M01", 2, "5.2")
            + roll("A01-26030105", "2026/03/01", "M01", 2, "5.3") + roll("A02-26030101", "2026/03/01", "M02", 1, "5.1")
            + roll("A02-26030102", "2026/03/01", "M02", 1, "5.2") + roll("A02-26030103", "2026/03/01", "M02", 1, "5.3");
    }

    // Returns the Korean and the English caption under the weight, looked up by object name.
    QStringList usualCaption() const
    {
        return {frm->findChild<knit::ui::TouchLabel*>(QStringLiteral("LBLUSUAL_WEIGHT"))->caption(),
                frm->findChild<knit::ui::TouchLabel*>(QStringLiteral("LBLUSUAL_WEIGHT_ENG"))->caption()};
    }
    bool amber() const
    {
        // Amber means both the weight panel and the weight label carry FarFromUsual.
        const QColor a = knit::WeightCheck::FarFromUsual.toQColor();
        return frm->entry().SPWEIGHT->backColor() == a && frm->entry().LBLWEIGHT->backColor() == a;
    }
    bool plain() const
    {
        // Plain means a white panel and a label with no colour of its own, shown by an invalid
        // QColor.
        return frm->entry().SPWEIGHT->backColor() == vb(0xFFFFFF) && !frm->entry().LBLWEIGHT->backColor().isValid();
    }
};

} // namespace

// The order's own recent rolls on the machine, from the week up to the
// roll's job date: median of 18.5, 18.4, 9.1 (a half roll) and 18.3 is 18.35,
// shown as 18.4.
TEST_F(UsualWeightTest, ShownUnderTheWeightAndAFarReadingTurnsThePanelAmberAtOnce)
{
    frm->weightCheck().setTolerance(knit::WeightTolerance::suggested());
    chooseOrder(1);
    ASSERT_TRUE(entryOpen());
    EXPECT_EQ(usualCaption(), (QStringList{"평소 중량 18.4 kg", "usual 18.4 kg"}));
    EXPECT_TRUE(plain());

    struct Step {
        const char* reading;
        bool amber;
    };
    // The limits are 18.4 × 0.8 = 14.72 and 18.4 × 1.2 = 22.08, both still plain. They follow the
    // shown 18.4 rather than the 18.35 median, since 14.71 turns amber. Zero and unreadable
    // readings are never marked, while 9.1 is marked even though such a roll is in the history.
    const Step steps[] = {
        {"18.90 kg", false}, {"14.72 kg", false}, {"14.71 kg", true}, {"22.08 kg", false},
        {"22.09 kg", true},  {"0.0", false},      {"9.1 kg", true},   {"ERR kg", false},
    };
    for (const Step& step : steps) {
        // Only the caption changes here, so the check runs as soon as the reading is set.
        entry().LBLWEIGHT->setCaption(QString::fromLatin1(step.reading));
        EXPECT_EQ(amber(), step.amber) << step.reading;
        EXPECT_EQ(plain(), !step.amber) << step.reading;
    }

    // Touching the count whitens the value panels; the reading stays marked.
    entry().LBLWEIGHT->setCaption(QStringLiteral("30.0 kg"));
    // The count touch whitens the value panels but leaves the label's amber on a reading far from
    // usual.
    frm->keypad().LBLROLL_COUNT_Click();
    EXPECT_EQ(frm->entry().LBLWEIGHT->backColor(), knit::WeightCheck::FarFromUsual.toQColor());

    // Order 2 has two rolls: no usual weight, nothing marked.
    chooseOrder(2);
    // Two rolls of order 2 are not enough for a usual weight, so both captions are empty.
    EXPECT_EQ(usualCaption(), (QStringList{"", ""}));
    EXPECT_TRUE(plain());

    // One statement per order touch; with the check switched off, none, and
    // nothing shown.
    int before = connection->queries;
    chooseOrder(1);
    const int withCheck = connection->queries - before;
    frm->weightCheck().setTolerance(knit::WeightTolerance::fromHundredths(0));
    before = connection->queries;
    chooseOrder(1);
    // With the check switched off, an order touch runs exactly one statement fewer.
    EXPECT_EQ(connection->queries - before, withCheck - 1);
    EXPECT_EQ(usualCaption(), (QStringList{"", ""}));
    entry().LBLWEIGHT->setCaption(QStringLiteral("30.0 kg"));
    // With no usual weight, even a reading far from 18.4 stays plain.
    EXPECT_TRUE(plain());
}
