/*
 * Builds a demo store of a knitting mill in SQLite. buildDemoStore checks the options, creates the
 * schema in a side file and runs MillBuilder inside one transaction with the MK_DAYMAKE triggers
 * set aside. Once the builder is done it rebuilds the two summary tables, restores the triggers,
 * commits and renames the file into place. MillBuilder writes in a fixed order: masters, workers
 * (which feed machine crews), machines (which feed orders), optional history, then the demo-window
 * orders, samples, production, and last patterns and shipments, which need the kilograms summed
 * while rolls were written. Three Prng streams seeded from the options keep every run with the
 * same seed and date identical.
 */
#include "DemoMill.h"

#include "Prng.h"
#include "SqliteWriter.h"
#include "platform/db/EmbeddedStore.h"
#include "production/RollWeight.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace knit::demo {

namespace {

// The demo days: day orders from kWindowBefore days before "today" to
// kWindowAfter days after it, rolls up to today. History ends the day before.
constexpr int kWindowBefore = 7;
// With kWindowBefore 7 and kWindowAfter 1 the window spans nine working dates, days -7 to +1.
// writeProduction writes day orders for all nine but rolls only up to day 0, and writeHistory
// stops at day -8.
constexpr int kWindowAfter = 1;

// ---------------------------------------------------------------------------
// Fixed master data
// ---------------------------------------------------------------------------

struct SectionDef {
    const char* code;
    const char* name;
    // Machine names are this letter plus a two-digit index within the section: letter 'A' and
    // index 3 give A03.
    char letter;      // first letter of the machine names
    // Machines per section. Codes K001, K002… run across sections in table order, so this
    // section's 36 machines take K001 to K036 and the next section starts at K037.
    int machines;
    const char* team; // production team of the section
    // writeWorkers writes three more, inactive, workers per team beyond this count. Only the
    // active ones become machine crews.
    int teamActive;   // active workers of the team
};

// Order matters: index 0 is the big section reported in the landmarks, machine codes follow this
// order, the landmark lookups rely on letters A, B, D and G, and section "06" (letter F) is the
// sample room.
const SectionDef kSections[] = {
    {"01", "편직1과 (싱글)", 'A', 36, "3011", 86},
    {"02", "편직2과 (양면)", 'B', 18, "3012", 30},
    {"03", "편직3과 (립)", 'C', 14, "3013", 24},
    {"04", "편직4과 (자카드)", 'D', 12, "3021", 41},
    {"05", "편직5과 (폴라)", 'E', 9, "3022", 18},
    {"06", "샘플실", 'F', 6, "3023", 12},
    {"07", "편직7과 (테리)", 'G', 5, "3031", 8},
};

struct CustomerDef {
    const char* code;
    const char* sname;
    const char* name;
    const char* sellCom;
    // Written as SELL_COM and TRANS_GUBUN of TSL15; the last two customers each carry one "N" so
    // lookups filtering on either flag drop them.
    const char* transGubun;
    // Prefix of the style numbers made for this customer, followed by a random four-digit number.
    const char* stylePrefix;
};

// Customers 0001..0006 place orders; 0007 and 0008 are on file only (one is
// not a trading customer, one not a selling one) so the lookups have
// something to leave out.
const CustomerDef kCustomers[] = {
    {"0001", "한빛니트", "(주)한빛니트", "Y", "Y", "HB"},
    {"0002", "대한섬유", "대한섬유(주)", "Y", "Y", "DH"},
    {"0003", "세광어패럴", "세광어패럴", "Y", "Y", "SK"},
    {"0004", "미래텍스", "미래텍스타일", "Y", "Y", "MR"},
    {"0005", "동진교역", "동진교역(주)", "Y", "Y", "DJ"},
    {"0006", "SAIGON GARMENT", "Saigon Garment Co.", "Y", "Y", "SG"},
    {"0007", "그린패션", "그린패션", "Y", "N", "GF"},
    {"0008", "청우물산", "청우물산", "N", "Y", "CW"},
};
// Orders are placed only by the first six entries: history picks between(0, kOrderingCustomers -
// 1) and the window cycles i % kOrderingCustomers.
constexpr int kOrderingCustomers = 6;

struct CodeName {
    const char* code;
    const char* name;
};

// Only the code is used outside writeMasters, as the BUY_CODE of each style.
const CodeName kBuyers[] = {
    {"B01", "NORTHWIND"},   {"B02", "BLUE HARBOR"}, {"B03", "MAPLE & CO"},  {"B04", "SUNRIDGE"},
    {"B05", "ORCHID LANE"}, {"B06", "GREYSTONE"},   {"B07", "PEAKFORM"},    {"B08", "LITTLE FERN"},
    {"B09", "URBAN TIDE"},  {"B10", "CORAL BAY"},   {"B11", "D'ARCY KIDS"},
};

// Written with SORT_SEQ "01" to "07" in array order; FabricDef::textileGroup must name one of
// these codes.
const CodeName kTextileGroups[] = {
    {"SJ", "싱글저지"}, {"IL", "인터록"}, {"RB", "립"}, {"FR", "후라이스"},
    {"JQ", "자카드"},   {"FL", "폴라플리스"}, {"TR", "테리"},
};

// Written to TCF011 under BULRU_CODE "20"; sample pieces use codes "01" and "02" as BODY_GUBUN.
const CodeName kBodyKinds[] = {{"01", "몸판"}, {"02", "소매"}, {"03", "카라"}, {"04", "시보리"}};

struct FabricDef {
    // Becomes WS_NAME of the work sheet; the textile group becomes its TG_CODE.
    const char* name;
    const char* textileGroup;
};

const FabricDef kFabrics[] = {
    {"30/1 CM 싱글저지 160g", "SJ"},      {"40/1 CM 싱글저지 스판 180g", "SJ"}, {"30/1 모달 싱글 150g", "SJ"},
    {"40/1 CM 인터록 220g", "IL"},        {"60/1 CM 인터록 180g", "IL"},        {"30/1 CM 2x1 립 240g", "RB"},
    {"20/1 CVC 1x1 립 260g", "RB"},       {"20/1 CM 후라이스 280g", "FR"},      {"30/1 TC 후라이스 스판 250g", "FR"},
    {"32/1 CM 자카드 230g", "JQ"},        {"150D 폴라플리스 300g", "FL"},       {"20/1 CM 테리 320g", "TR"},
};

// Picked as GUBUN_NAME of each MK_WS_PATTERN row.
const char* const kColours[] = {"BLACK", "WHITE", "NAVY", "MELANGE GREY", "IVORY", "KHAKI",
                                "RED", "ROYAL BLUE", "PINK", "OLIVE", "CHARCOAL", "BEIGE"};
// Picked once per lot and kept beside it, so a lot and its pass company always travel together.
const char* const kPassCompanies[] = {"동일염색", "태광방적", "한일합섬", "일신방직", "VIET SPIN", "자체"};
// Drawn as CHIM_SU of window work sheets and combos; history roll orders are written with 2400
// whatever their sheet says.
const int kNeedleCounts[] = {1680, 1920, 2112, 2400, 2640, 2880, 3000};
const char* const kShipTo[] = {"본사 창고", "동진염색", "SAIGON 2공장", "한빛 봉제", "세광 물류센터"};
// The empty entries let some work sheets carry no remark, and likewise no sub or outside company
// below.
const char* const kRemarks[] = {"", "색상 견본 확인 후 출고", "롤당 20kg 이하", "수축률 5% 이내", "급 - 납기 엄수", "폭 72인치"};
const char* const kSubCompanies[] = {"", "대성니트", "우진편직"};
const char* const kOutCompanies[] = {"", "동일염색", "태광염색", "VIET DYE"};

// A Korean name is one surname plus two syllables, 20 x 20 x 20 = 8000 possible names.
const char* const kKoreanSurnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                                       "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
const char* const kKoreanSyllables[] = {"민", "서", "지", "현", "수", "영", "준", "우", "혜", "은",
                                        "성", "진", "하", "윤", "경", "호", "재", "미", "선", "희"};
// Vietnamese names as a Vietnamese mill writes them, accents and all: the
// family name first, one or two middle names, and last the given name, by
// which a person is called ("Nguyễn Thị Thu Hường" is Hường).
const char* const kVietFamily[] = {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Vũ", "Đặng", "Bùi", "Đỗ", "Ngô"};
// One entry holds two words, so a Vietnamese name has three or four words, always ending with the
// given name.
const char* const kVietMiddle[] = {"Văn", "Thị", "Đức", "Thị Thu", "Ngọc"};
const char* const kVietGiven[] = {"An", "Bình", "Cường", "Dũng", "Hoa", "Hùng", "Lan", "Linh", "Mai",
                                  "Nam", "Phương", "Quang", "Sơn", "Tâm", "Thu", "Trang", "Tuấn", "Hường"};

// The production team that came from Vietnam: every name in it is Vietnamese,
// the first one as long as such a name gets.
const char* const kVietnameseTeam = "3012";
// Always the first name handed out by vietnameseTeamName, so the team's first worker carries it.
const char* const kLongVietnameseName = "Nguyễn Thị Thu Hường";

// Indexed by shift 0, 1, 2; kShiftStart uses the same index.
const char kShifts[] = {'D', 'N', 'V'};
// Start of each shift in minutes after midnight of the working date.
const int kShiftStart[] = {6 * 60, 14 * 60, 22 * 60};

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

QString slashDate(const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }
// Dash form for timestamps; slashDate gives the slash form stored in date columns.
QString dashDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Minutes may run past midnight and roll the date on: stamp(d, 1500) gives the next day at
// 01:00:00, since 1500 / 1440 is 1 and 1500 % 1440 is 60.
QString stamp(const QDate& d, int minutes)
{
    const QDate day = d.addDays(minutes / 1440);
    minutes %= 1440;
    return QStringLiteral("%1 %2:%3:00")
        .arg(dashDate(day))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The stored weight of a roll from the measured one (whole hundredths), by
// the terminal's own rule. Returns tenths of a kilogram.
int storedTenths(int measuredHundredths, const QString& customer)
{
    // The result depends on the customer code as well as the weight. writeRoll stores it divided
    // by 10 as WEIGHT and adds it to the combo's produced total, while the measured weight goes to
    // REAL_KG.
    return static_cast<int>(knit::sbCalcWeight(knit::DecimalWeight{measuredHundredths, 2}, customer).units);
}

// Rounds to the nearest multiple of step: roundTo(1234, 50) is 24.68 rounded to 25, times 50,
// giving 1250.
double roundTo(double value, double step) { return std::round(value / step) * step; }

// ---------------------------------------------------------------------------
// The mill in memory while it is written
// ---------------------------------------------------------------------------

struct Machine {
    QString code, name, section, team;
    int sectionIndex = 0;
    // Retired machines get no orders, no history and no production.
    bool inUse = true;
    // Next roll order serial on this machine. History and the window share it, so window serials
    // follow the history ones.
    int nextSerl = 1;
    // Three active team members; writeRollOrder takes the first as WORK_ID and the shifts rotate
    // through all three.
    std::vector<QString> workers; // team members who run the machine's shifts
};

struct Combo {
    // com, po, wsSerl and nameNo together identify the combo in MK_LOT, MK_ROLL_ORDER,
    // MK_DAY_ORDER and MK_WS_PATTERN.
    QString com, po;
    int wsSerl = 1, nameNo = 1;
    QString smpNo, bodyGubun; // '' unless a sample
    QString textileGroup;
    int needles = 2400;
    // lots and passCompanies are parallel and of equal length: entry i of one belongs with entry i
    // of the other, and writeLots and writeRollOrder rely on it.
    std::vector<QString> lots;
    std::vector<QString> passCompanies;
    // Sum of stored roll weights in kilograms, filled by writeRoll and read by
    // writePatternsAndShipments.
    double produced = 0;
    // Zero for combos on machines; writePatternsAndShipments then derives the ordered quantity
    // from what was produced.
    double orderKg = 0;
    // Set for one combo only; its ordered quantity is placed 30 to 40 kg below production.
    bool overProduce = false;
};

struct RollOrder {
    Machine* machine = nullptr;
    Combo* combo = nullptr;
    int serl = 0;
    // Whether writeProduction writes day orders for this order at all.
    bool hasDayOrders = true;
    // Only the first order of each machine is producing, so rolls come from one order per machine.
    bool producing = false;
    // Written as ORDER_KG of each day order; divided by rollKg it gives ROLL_CNT, e.g. 200 / 20 =
    // 10.
    double shiftTargetKg = 200;
    int unitCount = 1500;
    double rollKg = 20;
    int rpm = 24;
};

class MillBuilder {
public:
    // The three generators share the seed but are XORed with different constants, so each stream
    // differs and draws in one never shift another.
    MillBuilder(SqliteDb& db, const DemoOptions& options)
        : m_db(db), m_options(options), m_today(options.today),
          m_windowRng(options.seed), m_historyRng(options.seed ^ 0x5DEECE66Dull),
          m_teamNameRng(options.seed ^ 0x9E3779B97F4A7C15ull)
    {
    }

    DemoSummary build();

private:
    void writeMasters();
    void writeWorkers();
    void writeMachines();
    void writeHistory();
    void historyForMachine(Machine& machine, const QDate& first, const QDate& last);
    void writeWindowOrders();
    void writeSamples();
    void writeProduction();
    void writePatternsAndShipments();
    void writeLots(const Combo& combo, const QDate& inDate, bool withOddLots);
    Combo& newCombo(const QString& com, const QString& po, int wsSerl, int nameNo, const QString& tg, int needles);
    void writeRollOrder(RollOrder& order, const std::optional<QString>& hide, const QString& insDate);
    void writeDayOrder(const RollOrder& order, const QDate& day, int shift, const QString& worker);
    void writeRoll(const RollOrder& order, const QDate& day, int shift, int& sequence, int minutes,
                   int measuredHundredths, const QString& lot, const QString& passCom, const QString& worker);
    QString lotName();
    QString personName(Prng& rng, bool vietnamese);
    QString vietnameseTeamName();

    // Held by reference: the database must outlive the builder.
    SqliteDb& m_db;
    DemoOptions m_options;
    QDate m_today;
    Prng m_windowRng;
    Prng m_historyRng;
    Prng m_teamNameRng; // names of the Vietnamese team, apart from the draws of the rest of the mill
    DemoSummary m_summary;

    std::vector<Machine> m_machines;
    // Owned through unique_ptr so that a Combo keeps its address while the vector grows;
    // RollOrder::combo and the running list in writeWindowOrders point at these objects.
    std::vector<std::unique_ptr<Combo>> m_combos;
    // Held by value, with pointers into m_machines, which no longer changes after writeMachines.
    std::vector<RollOrder> m_orders; // running orders of the demo days
    std::map<QString, std::vector<QString>> m_teams; // team code -> active worker codes
    int m_nextEmployee = 1;
    int m_nextLot = 1;
    // Names handed out by personName. The Vietnamese team's names are kept apart in m_teamNames,
    // so the two sets are checked separately.
    std::set<QString> m_names;
    std::set<QString> m_teamNames;

    // Prepared once in build and shared by the helpers; calling a helper before build would find
    // them empty.
    std::unique_ptr<SqliteStmt> m_insRollOrder, m_insDayOrder, m_insRoll, m_insLot, m_insShipment;
    std::unique_ptr<SqliteStmt> m_insStyle, m_insWorksheet, m_insPattern;
};

// ---------------------------------------------------------------------------

DemoSummary MillBuilder::build()
{
    // Each statement binds its arguments by position to ?1, ?2…, in the order the run calls pass
    // them.
    m_insRollOrder = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, "
        "LOT_NO, PASS_COM, CHIM_SU, UNITCOUNT, ROLL_KG, WORK_TIME, CHG_RATE, IPT_CODE, WORK_ID, HIDE_YN, INS_DATE) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
    m_insDayOrder = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_DAY_ORDER (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, "
        "SMP_NO, BODY_GUBUN, ORDER_KG, TG_CODE, CHIM_SU, TGT_RPM, RPM, THIS_COUNT, ROLL_CNT, ORDER_ID, WORK_ID, "
        "MACH_STATUS, INS_DATE) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)");
    m_insRoll = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_DAYMAKE (ROLL_NUM, JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, RPM, THIS_COUNT, "
        "WEIGHT, REAL_KG, IPT_CODE, MANAGER, PASS_COM, INS_DATE, INS_SCODE) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    m_insLot = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_LOT (COM_CODE, PO_NO, WS_SERL, NAME_NO, SMP_NO, BODY_GUBUN, LOT_NO, PASS_COM, SORT_SEQ, "
        "IN_DATE, USE_YN) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    m_insShipment = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_SHIPMENT (OUT_DATE, COM_CODE, PO_NO, WS_SERL, NAME_NO, OUT_KG, INS_DATE) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    m_insStyle = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, BUY_CODE, ORDER_DATE, IS_MAKE, MAKE_DATE, INS_DATE) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    m_insWorksheet = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_WORKSHEET (COM_CODE, PO_NO, WS_SERL, WS_NAME, TG_CODE, CHASU, DUE_DATE, CHIM_SU, SHIP_TO, "
        "REMARK, SUB_COM, OUT_COM, INS_DATE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    m_insPattern = std::make_unique<SqliteStmt>(m_db,
        "INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");

    // Workers must precede machines, which read m_teams; orders need machines;
    // writePatternsAndShipments must come last because it reads the produced totals that
    // writeProduction builds up.
    writeMasters();
    writeWorkers();
    writeMachines();
    // History is optional; with zero years the store holds only the demo window.
    if (m_options.historyYears > 0)
        writeHistory();
    writeWindowOrders();
    writeSamples();
    writeProduction();
    writePatternsAndShipments();
    return m_summary;
}

void MillBuilder::writeMasters()
{
    SqliteStmt customer(m_db, "INSERT INTO TSL15 (CODE, SNAME, NAME, SELL_COM, TRANS_GUBUN) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const CustomerDef& c : kCustomers)
        customer.run(c.code, c.sname, c.name, c.sellCom, c.transGubun);

    SqliteStmt buyer(m_db, "INSERT INTO MK_BUYER (BUY_CODE, BUY_NAME) VALUES (?1, ?2)");
    for (const CodeName& b : kBuyers)
        buyer.run(b.code, b.name);

    SqliteStmt group(m_db, "INSERT INTO MK_TEXTILE_GROUP (TG_CODE, TG_NAME, SORT_SEQ) VALUES (?1, ?2, ?3)");
    int seq = 1;
    for (const CodeName& g : kTextileGroups)
        group.run(g.code, g.name, QStringLiteral("%1").arg(seq++, 2, 10, QLatin1Char('0')));

    // UPMUGU_CODE is fixed at '30', and ?2 is bound twice, as CLASS_CODE and as SORT_SEQ.
    SqliteStmt code(m_db, "INSERT INTO TCF011 (UPMUGU_CODE, BULRU_CODE, CLASS_CODE, CLASS_NAME, SORT_SEQ) "
                          "VALUES ('30', ?1, ?2, ?3, ?2)");
    // Sections go under BULRU_CODE "10", body kinds under "20".
    for (const SectionDef& s : kSections)
        code.run("10", s.code, s.name);
    for (const CodeName& b : kBodyKinds)
        code.run("20", b.code, b.name);
}

// Draws until the name is not yet in m_names, so every name from this function is new; each
// rejected draw still advances rng.
QString MillBuilder::personName(Prng& rng, bool vietnamese)
{
    for (;;) {
        QString name;
        if (vietnamese)
            name = QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(rng.pick(kVietFamily)), QString::fromUtf8(rng.pick(kVietMiddle)),
                            QString::fromUtf8(rng.pick(kVietGiven)));
        else
            name = QString::fromUtf8(rng.pick(kKoreanSurnames)) + QString::fromUtf8(rng.pick(kKoreanSyllables))
                + QString::fromUtf8(rng.pick(kKoreanSyllables));
        if (m_names.insert(name).second)
            return name;
    }
}

QString MillBuilder::vietnameseTeamName()
{
    // On the first call the fixed long name is returned without touching m_teamNameRng; later
    // calls draw and retry until the name is new within the team.
    if (m_teamNames.empty()) {
        m_teamNames.insert(QString::fromUtf8(kLongVietnameseName));
        return QString::fromUtf8(kLongVietnameseName);
    }
    for (;;) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(m_teamNameRng.pick(kVietFamily)),
                                      QString::fromUtf8(m_teamNameRng.pick(kVietMiddle)),
                                      QString::fromUtf8(m_teamNameRng.pick(kVietGiven)));
        if (m_teamNames.insert(name).second)
            return name;
    }
}

void MillBuilder::writeWorkers()
{
    SqliteStmt employee(m_db, "INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES (?1, ?2, ?3, ?4)");
    // Employee codes E0001, E0002… run across all sections in table order, active and former
    // alike.
    auto nextCode = [this] { return QStringLiteral("E%1").arg(m_nextEmployee++, 4, 10, QLatin1Char('0')); };
    for (const SectionDef& s : kSections) {
        const QString team = QString::fromLatin1(s.team);
        // A few former workers per team, no longer listed.
        const int total = s.teamActive + 3;
        for (int i = 0; i < total; ++i) {
            const QString code = nextCode();
            // The first teamActive codes are active: USE_OX "0"; the rest are former workers with
            // "1".
            const bool active = i < s.teamActive;
            // The Vietnamese team's names come from a generator of their own;
            // the draw is made all the same, so the rest of the mill stays as it was.
            const QString drawn = personName(m_windowRng, m_windowRng.chance(0.4));
            // Only team 3012 takes the team name; every other team keeps the name drawn above.
            employee.run(code, team == QLatin1String(kVietnameseTeam) ? vietnameseTeamName() : drawn, team,
                         active ? "0" : "1");
            // Only active workers enter m_teams, so machine crews never include a former worker.
            if (active)
                m_teams[team].push_back(code);
        }
    }
    // Planners and office staff: no production team.
    for (int i = 0; i < 4; ++i)
        employee.run(QStringLiteral("P%1").arg(i + 1, 3, 10, QLatin1Char('0')), personName(m_windowRng, false),
                     "1000", "0");

    // Landmarks give callers, such as tests, known places to look in the store.
    const SectionDef& big = kSections[0];
    m_summary.landmarks.bigTeam = QString::fromLatin1(big.team);
    m_summary.landmarks.bigTeamActive = big.teamActive;
    m_summary.landmarks.vietnameseTeam = QString::fromLatin1(kVietnameseTeam);
}

void MillBuilder::writeMachines()
{
    SqliteStmt machine(m_db, "INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE, MAKER, INCH, GAUGE) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const char* const makers[] = {"PAILUNG", "FUKUHARA", "MAYER", "SANTONI", "KEUMYONG"};
    int number = 1;
    // si is kept because sectionIndex later derives the IPT_CODE of orders and rolls.
    for (int si = 0; si < int(std::size(kSections)); ++si) {
        const SectionDef& s = kSections[si];
        for (int i = 1; i <= s.machines; ++i) {
            Machine m;
            // Codes numbered across all sections: the 37th machine overall, the first of section
            // 2, is K037.
            m.code = QStringLiteral("K%1").arg(number++, 3, 10, QLatin1Char('0'));
            m.name = QStringLiteral("%1%2").arg(QLatin1Char(s.letter)).arg(i, 2, 10, QLatin1Char('0'));
            m.section = QString::fromLatin1(s.code);
            m.team = QString::fromLatin1(s.team);
            m.sectionIndex = si;
            m.inUse = !(s.letter == 'B' && i == s.machines); // the last machine of section 2 is retired
            // Relies on writeWorkers having filled the team; every section has at least eight
            // active workers, so the modulo below never divides by zero.
            const auto& team = m_teams[m.team];
            // Crew of machine i: team entries (3i, 3i+1, 3i+2) modulo team size; machine 1 of a
            // team of 86 gets entries 3, 4 and 5.
            for (int k = 0; k < 3; ++k)
                m.workers.push_back(team[(i * 3 + k) % team.size()]);
            // The maker, INCH 30 to 34 and GAUGE 18 to 28 come from the window stream; the order
            // of these draws is part of what makes runs repeatable.
            machine.run(m.code, m.name, m.inUse ? "Y" : "N", m.section, m_windowRng.pick(makers),
                        m_windowRng.between(30, 34), m_windowRng.between(18, 28));
            m_machines.push_back(m);
        }
    }
    m_summary.machines = int(m_machines.size());
    m_summary.landmarks.bigSection = QString::fromLatin1(kSections[0].code);
}

QString MillBuilder::lotName()
{
    // Y, the year and month of today, then a four-digit counter shared by history and window. The
    // counter is only padded, never cut, so past 9999 the names grow longer but stay distinct.
    return QStringLiteral("Y%1-%2").arg(m_today.toString(QStringLiteral("yyMM"))).arg(m_nextLot++, 4, 10, QLatin1Char('0'));
}

// Returns a reference into m_combos that stays valid while more combos are added; lots are left
// for the caller to fill.
Combo& MillBuilder::newCombo(const QString& com, const QString& po, int wsSerl, int nameNo, const QString& tg,
                             int needles)
{
    auto combo = std::make_unique<Combo>();
    combo->com = com;
    combo->po = po;
    combo->wsSerl = wsSerl;
    combo->nameNo = nameNo;
    combo->textileGroup = tg;
    combo->needles = needles;
    m_combos.push_back(std::move(combo));
    return *m_combos.back();
}

void MillBuilder::writeLots(const Combo& combo, const QDate& inDate, bool withOddLots)
{
    // SORT_SEQ runs 1..n in list order; passCompanies must be at least as long as lots.
    for (std::size_t i = 0; i < combo.lots.size(); ++i)
        m_insLot->run(combo.com, combo.po, combo.wsSerl, combo.nameNo, combo.smpNo, combo.bodyGubun, combo.lots[i],
                      combo.passCompanies[i], int(i + 1), slashDate(inDate), "Y");
    // The two extra lots take SORT_SEQ n+1 and n+2: one arrives five days after today, the other
    // is marked USE_YN "N".
    if (withOddLots) {
        // A lot not yet arrived and one taken out of use: neither is offered.
        m_insLot->run(combo.com, combo.po, combo.wsSerl, combo.nameNo, combo.smpNo, combo.bodyGubun, lotName(),
                      "태광방적", int(combo.lots.size() + 1), slashDate(m_today.addDays(5)), "Y");
        m_insLot->run(combo.com, combo.po, combo.wsSerl, combo.nameNo, combo.smpNo, combo.bodyGubun, lotName(),
                      "태광방적", int(combo.lots.size() + 2), slashDate(inDate), "N");
    }
}

void MillBuilder::writeRollOrder(RollOrder& order, const std::optional<QString>& hide, const QString& insDate)
{
    const Combo& c = *order.combo;
    // Takes the combo's first lot and pass company, so lots must not be empty. WORK_TIME is drawn
    // 40 to 70, CHG_RATE is 0.97, IPT_CODE is "0" plus sectionIndex % 4 + 1 (section index 5 gives
    // "02"), and hide is passed through as given.
    m_insRollOrder->run(order.machine->code, order.serl, c.com, c.po, c.wsSerl, c.nameNo, c.smpNo, c.bodyGubun,
                        c.lots.front(), c.passCompanies.front(), c.needles, order.unitCount, order.rollKg,
                        m_windowRng.between(40, 70), 0.97,
                        QStringLiteral("0%1").arg(order.machine->sectionIndex % 4 + 1), order.machine->workers.front(),
                        hide, insDate);
    ++m_summary.rollOrders;
}

void MillBuilder::writeDayOrder(const RollOrder& order, const QDate& day, int shift, const QString& worker)
{
    const Combo& c = *order.combo;
    // TGT_RPM is the order's rpm plus 2, ROLL_CNT is the target over the roll weight rounded, and
    // INS_DATE is 16:00 of the previous day.
    m_insDayOrder->run(order.machine->code, slashDate(day), QString(QLatin1Char(kShifts[shift])), order.serl, c.com,
                       c.po, c.wsSerl, c.nameNo, c.smpNo, c.bodyGubun, order.shiftTargetKg, c.textileGroup, c.needles,
                       order.rpm + 2, order.rpm, order.unitCount, int(std::lround(order.shiftTargetKg / order.rollKg)),
                       "P001", worker, "정상", stamp(day.addDays(-1), 16 * 60));
    ++m_summary.dayOrders;
}

void MillBuilder::writeRoll(const RollOrder& order, const QDate& day, int shift, int& sequence, int minutes,
                            int measuredHundredths, const QString& lot, const QString& passCom, const QString& worker)
{
    const Combo& c = *order.combo;
    // Weight is converted once; WEIGHT and produced both use the stored value, REAL_KG the
    // measured one.
    const int tenths = storedTenths(measuredHundredths, c.com);
    // Machine name, job date as yyMMdd, then the two-digit sequence: machine A01, third roll of
    // the date, ends in "03". sequence is passed by reference so numbering continues across shifts
    // and orders of the same machine and date.
    const QString rollNum = QStringLiteral("%1-%2%3")
                                .arg(order.machine->name, day.toString(QStringLiteral("yyMMdd")))
                                .arg(sequence++, 2, 10, QLatin1Char('0'));
    m_insRoll->run(rollNum, slashDate(day), order.machine->code, order.serl, QString(QLatin1Char(kShifts[shift])), lot,
                   order.rpm, order.unitCount, tenths / 10.0, measuredHundredths / 100.0,
                   QStringLiteral("0%1").arg(order.machine->sectionIndex % 4 + 1), worker, passCom,
                   stamp(day, minutes), worker);
    order.combo->produced += tenths / 10.0;
    ++m_summary.rolls;
}

// ---------------------------------------------------------------------------
// History: years of closed orders at the size of a real mill. Written with
// plain strings and no per-row Qt formatting, since it is millions of rows.
// ---------------------------------------------------------------------------

void MillBuilder::writeHistory()
{
    // Day -8, the day before the window's first day at -7, so history and window never overlap.
    const QDate last = m_today.addDays(-kWindowBefore - 1);
    // With one year, first is 364 days before last: 365 days counted inclusively. Leap days are
    // not counted.
    const QDate first = last.addDays(-365 * m_options.historyYears + 1);
    for (Machine& machine : m_machines)
        if (machine.inUse)
            historyForMachine(machine, first, last);
}

void MillBuilder::historyForMachine(Machine& machine, const QDate& first, const QDate& last)
{
    Prng& rng = m_historyRng;
    // Inclusive count of days from first to last.
    const int dayCount = int(first.daysTo(last)) + 1;
    const std::string machineCode = machine.code.toStdString();
    const std::string machineName = machine.name.toStdString();
    // Same "0" plus sectionIndex % 4 + 1 rule as the window orders, built once as a std::string.
    const std::string ipt = "0" + std::to_string(machine.sectionIndex % 4 + 1);

    std::vector<std::string> workers;
    for (const QString& w : machine.workers)
        workers.push_back(w.toStdString());

    int poSeq = 0;
    QString po, com;
    int nameNo = 3; // forces a new PO on the first run
    QDate poDate;
    char buf[64];

    // d is advanced by the inner day loop, not here, so each run consumes its days.
    for (int d = 0; d < dayCount;) {
        // One run: a combo knitted on this machine for a few days, then closed.
        const int runDays = std::min(rng.between(3, 8), dayCount - d);
        const QDate runStart = first.addDays(d);
        // Every third combo starts a new PO, so each PO carries three runs with NAME_NO 1, 2 and
        // 3.
        if (nameNo >= 3) {
            // New PO of one work sheet with three combos, knitted one after the other.
            ++poSeq;
            nameNo = 0;
            const CustomerDef& customer = kCustomers[rng.between(0, kOrderingCustomers - 1)];
            com = QString::fromLatin1(customer.code);
            // H, the machine code and a per-machine serial, e.g. the first PO of K001 is
            // HK001-0001, so history POs never collide across machines.
            po = QStringLiteral("H%1-%2").arg(machine.code).arg(poSeq, 4, 10, QLatin1Char('0'));
            poDate = runStart.addDays(-10);
            const FabricDef& fabric = rng.pick(kFabrics);
            m_insStyle->run(com, po, QStringLiteral("%1-%2").arg(QString::fromLatin1(customer.stylePrefix)).arg(rng.between(1000, 9999)),
                            rng.pick(kBuyers).code, slashDate(poDate), "Y", slashDate(runStart), stamp(poDate, 600));
            // The work sheet is due 45 days after the PO date.
            m_insWorksheet->run(com, po, 1, fabric.name, fabric.textileGroup, 1, slashDate(poDate.addDays(45)),
                                rng.pick(kNeedleCounts), rng.pick(kShipTo), rng.pick(kRemarks),
                                rng.pick(kSubCompanies), rng.pick(kOutCompanies), stamp(poDate, 610));
        }
        ++nameNo;
        Combo combo;
        combo.com = com;
        combo.po = po;
        combo.nameNo = nameNo;
        // One lot per run, arrived three days before the run starts.
        const QString lot = lotName();
        const QString passCom = QString::fromUtf8(rng.pick(kPassCompanies));
        m_insLot->run(com, po, 1, nameNo, "", "", lot, passCom, 1, slashDate(runStart.addDays(-3)), "Y");

        // Taken from the machine's counter, so the window orders that follow continue after it.
        const int serl = machine.nextSerl++;
        const int unitCount = rng.between(12, 20) * 100;
        const int rpm = rng.between(20, 30);
        // Closed history orders are written hidden ("Y") with 2400 needles, 20 kg rolls and a
        // WORK_TIME of 50, given at 15:00 the day before the run.
        m_insRollOrder->run(machine.code, serl, com, po, 1, nameNo, "", "", lot, passCom, 2400, unitCount, 20,
                            50, 0.97, QString::fromStdString(ipt), QString::fromStdString(workers[0]), "Y",
                            stamp(runStart.addDays(-1), 15 * 60));
        ++m_summary.rollOrders;

        // Converted once per run so the inner loops format nothing with Qt per roll.
        const std::string lotText = lot.toStdString();
        const std::string passText = passCom.toStdString();
        double produced = 0;
        for (int r = 0; r < runDays; ++r, ++d) {
            const QDate day = first.addDays(d);
            const std::string jobDate = slashDate(day).toStdString();
            const std::string today = dashDate(day).toStdString();
            const std::string tomorrow = dashDate(day.addDays(1)).toStdString();
            const std::string yymmdd = day.toString(QStringLiteral("yyMMdd")).toStdString();
            // Resets each day; roll numbers carry the date and this two-digit sequence.
            int sequence = 1;
            for (int shift = 0; shift < 3; ++shift) {
                // The crew rotates by shift: shift 0 takes the first worker, and so on.
                const std::string& worker = workers[shift % workers.size()];
                const std::string shiftCode(1, kShifts[shift]);
                // History day orders carry a fixed 200 kg target, ROLL_CNT 10, and no TG_CODE or
                // INS_DATE.
                m_insDayOrder->run(machine.code, QString::fromStdString(jobDate), QString::fromStdString(shiftCode),
                                   serl, com, po, 1, nameNo, "", "", 200.0, nullptr, 2400, rpm + 2, rpm, unitCount,
                                   10, "P001", QString::fromStdString(worker), "정상", nullptr);
                ++m_summary.dayOrders;
                const int rolls = rng.between(9, 11);
                for (int k = 0; k < rolls; ++k) {
                    // Measured 18.00 to 24.50 kg, in hundredths.
                    const int measured = rng.between(1800, 2450);
                    const int tenths = storedTenths(measured, com);
                    produced += tenths / 10.0;
                    // Rolls spread evenly over the 480-minute shift plus 5 to 40 minutes. In the
                    // night shift (start 1320) roll 10 of 11 can reach 1320 + 436 + 40 = 1796,
                    // past 1440, so it is stamped the next day at 05:56.
                    int minutes = kShiftStart[shift] + k * 480 / rolls + rng.between(5, 40);
                    const std::string& dayText = minutes >= 1440 ? tomorrow : today;
                    minutes %= 1440;
                    // Seconds are drawn too, so INS_DATE values rarely tie.
                    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", minutes / 60, minutes % 60, rng.between(0, 59));
                    const std::string insDate = dayText + buf;
                    std::snprintf(buf, sizeof buf, "-%s%02d", yymmdd.c_str(), sequence++);
                    const std::string rollNum = machineName + buf;
                    m_insRoll->run(std::string_view(rollNum), std::string_view(jobDate), std::string_view(machineCode),
                                   serl, std::string_view(shiftCode), std::string_view(lotText), rpm, unitCount,
                                   tenths / 10.0, measured / 100.0, std::string_view(ipt), std::string_view(worker),
                                   std::string_view(passText), std::string_view(insDate), std::string_view(worker));
                    ++m_summary.rolls;
                }
            }
        }
        // The combo was ordered at about what it made, and all of it shipped
        // in three lots after the run.
        const double ordered = roundTo(produced, 10);
        m_insPattern->run(com, po, 1, nameNo, rng.pick(kColours), ordered);
        // d already points past the run, so d - 1 is its last day.
        const QDate runEnd = first.addDays(d - 1);
        // Two shipments of a third rounded to 0.1 kg, and the remainder last, so the three add up
        // to ordered: 6550 gives 2183.3, 2183.3 and 2183.4.
        const double part = roundTo(ordered / 3, 0.1);
        const double shipped[] = {part, part, ordered - 2 * part};
        const int after[] = {2, 5, 9};
        for (int s = 0; s < 3; ++s)
            m_insShipment->run(slashDate(runEnd.addDays(after[s])), com, po, 1, nameNo, shipped[s],
                               stamp(runEnd.addDays(after[s]), 9 * 60));
    }
}

// ---------------------------------------------------------------------------
// The demo days: running orders, samples, production, shipments
// ---------------------------------------------------------------------------

void MillBuilder::writeWindowOrders()
{
    Prng& rng = m_windowRng;
    const QString yymm = m_today.toString(QStringLiteral("yyMM"));

    // POs on the machines: released and started.
    std::vector<Combo*> running;
    int poSeq = 0;
    // Writes a style and one or two work sheets of two or three combos, each with three to eight
    // lots. Combos for the machines go into running; the others get an order of 800 to 4000 kg
    // rounded to 50. An invalid makeDate writes no MAKE_DATE.
    auto newPo = [&](const CustomerDef& customer, const char* isMake, const QDate& makeDate, bool onMachines) {
        const QString com = QString::fromLatin1(customer.code);
        // PO, year and month, then a serial shared by every newPo call in this run.
        const QString po = QStringLiteral("PO%1-%2").arg(yymm).arg(++poSeq, 3, 10, QLatin1Char('0'));
        const QDate orderDate = m_today.addDays(-rng.between(12, 40));
        m_insStyle->run(com, po,
                        QStringLiteral("%1-%2").arg(QString::fromLatin1(customer.stylePrefix)).arg(rng.between(1000, 9999)),
                        rng.pick(kBuyers).code, slashDate(orderDate), isMake,
                        makeDate.isValid() ? std::optional<QString>(slashDate(makeDate)) : std::nullopt,
                        stamp(orderDate, 600));
        const int sheets = rng.between(1, 2);
        for (int ws = 1; ws <= sheets; ++ws) {
            const FabricDef& fabric = rng.pick(kFabrics);
            const int needles = rng.pick(kNeedleCounts);
            m_insWorksheet->run(com, po, ws, fabric.name, fabric.textileGroup, rng.between(1, 3),
                                slashDate(m_today.addDays(rng.between(5, 40))), needles, rng.pick(kShipTo),
                                rng.pick(kRemarks), rng.pick(kSubCompanies), rng.pick(kOutCompanies),
                                stamp(orderDate, 620));
            const int combos = rng.between(2, 3);
            for (int n = 1; n <= combos; ++n) {
                Combo& c = newCombo(com, po, ws, n, QString::fromLatin1(fabric.textileGroup), needles);
                const int lots = rng.between(3, 8);
                for (int l = 0; l < lots; ++l) {
                    c.lots.push_back(lotName());
                    c.passCompanies.push_back(QString::fromUtf8(rng.pick(kPassCompanies)));
                }
                if (onMachines)
                    running.push_back(&c);
                else
                    c.orderKg = roundTo(rng.between(800, 4000), 50);
            }
        }
    };
    // Thirty released POs cycle through the six ordering customers, so running is never empty when
    // takeCombo divides by its size.
    for (int i = 0; i < 30; ++i)
        newPo(kCustomers[i % kOrderingCustomers], "Y", m_today.addDays(-rng.between(8, 20)), true);
    // POs not on the machines: released to start later, not released, on hold.
    newPo(kCustomers[0], "Y", m_today.addDays(3), false);
    newPo(kCustomers[2], "Y", m_today.addDays(6), false);
    newPo(kCustomers[1], "N", QDate(), false);
    newPo(kCustomers[3], "N", QDate(), false);
    newPo(kCustomers[4], "N", QDate(), false);
    newPo(kCustomers[1], "H", m_today.addDays(-5), false);
    newPo(kCustomers[5], "H", QDate(), false);
    // Counts combos, not POs. One PO adds two to six combos, so made can pass extraOrderLines by
    // up to five.
    for (int made = 0; made < m_options.extraOrderLines;) {
        const std::size_t before = m_combos.size();
        newPo(kCustomers[made % kOrderingCustomers], "Y", m_today.addDays(-rng.between(1, 20)), false);
        made += int(m_combos.size() - before);
    }

    // Machine landmarks (machine names of section 1, 2 and 4).
    auto byName = [this](const char* name) -> Machine& {
        for (Machine& m : m_machines)
            if (m.name == QLatin1String(name))
                return m;
        throw std::logic_error("demo machine missing");
    };
    Machine& manyLots = byName("A01");
    Machine& lots23 = byName("A02");
    Machine& seven = byName("A03");
    Machine& lots35 = byName("A04");
    Machine& over = byName("A05");
    Machine& reached = byName("A06");
    Machine& five = byName("B02");
    Machine& longLot = byName("D01");
    // G05 is the last of section 7's five machines and gets no orders.
    Machine& noOrders = byName("G05");

    std::size_t next = 0;
    // Hands out running combos in turn, wrapping around, so several machines may share one combo.
    auto takeCombo = [&]() -> Combo& { return *running[next++ % running.size()]; };

    for (Machine& m : m_machines) {
        // Skips retired machines, G05, and F01 to F03 by string order; F04 and above compare
        // greater than F03 and take ordinary orders.
        if (!m.inUse || &m == &noOrders || (m.name.startsWith(QLatin1Char('F')) && m.name <= QLatin1String("F03")))
            continue; // F01..F03 in the sample room get the samples
        int count = 1;
        // Drawn for every machine, even those whose count is overridden below, so an override
        // never shifts the later draws. Below 0.10 gives 3 orders, below 0.35 gives 2, otherwise
        // 1.
        const double draw = rng.unit();
        if (draw < 0.10)
            count = 3;
        else if (draw < 0.35)
            count = 2;
        if (&m == &seven)
            count = 7;
        if (&m == &five)
            count = 5;
        if (&m == &manyLots || &m == &over || &m == &reached)
            count = 1;
        for (int i = 0; i < count; ++i) {
            RollOrder order;
            order.machine = &m;
            order.combo = &takeCombo();
            order.serl = m.nextSerl++;
            // Only the first order of a machine produces rolls.
            order.producing = i == 0;
            // The seven-order machine gives day orders to its first three, the five-order one to
            // all, others to the first and half the rest. The chance draw happens only on that
            // last branch.
            order.hasDayOrders = i == 0 || (&m == &seven ? i < 3 : (&m == &five ? true : rng.chance(0.5)));
            order.unitCount = rng.between(12, 20) * 100;
            order.rollKg = 20;
            order.rpm = rng.between(20, 30);
            order.shiftTargetKg = roundTo(rng.between(180, 240), 10);
            // A 30 kg target is passed by the first rolls, so this machine shows its target
            // reached.
            if (&m == &reached)
                order.shiftTargetKg = 30;
            m_orders.push_back(order);
        }
    }

    // Returns a reference into m_orders; no order is added before these uses, so it stays valid.
    auto firstOrderOf = [this](const Machine& m) -> RollOrder& {
        for (RollOrder& o : m_orders)
            if (o.machine == &m)
                return o;
        throw std::logic_error("demo order missing");
    };

    // The order with more than 60 lots, the long lists that page, and a lot
    // name too long for the entry panel's normal font. Each gets a combo of
    // its own so that no other machine shares the lot list.
    auto ownCombo = [&](RollOrder& order) {
        const Combo& shared = *order.combo;
        int nameNo = 0;
        for (const auto& other : m_combos)
            if (other->com == shared.com && other->po == shared.po && other->wsSerl == shared.wsSerl)
                nameNo = std::max(nameNo, other->nameNo);
        Combo& c = newCombo(shared.com, shared.po, shared.wsSerl, nameNo + 1, shared.textileGroup, shared.needles);
        order.combo = &c;
        return &c;
    };
    // Replaces both parallel lists, so they stay of equal length.
    auto setLots = [&](Combo* c, int n) {
        c->lots.clear();
        c->passCompanies.clear();
        for (int l = 0; l < n; ++l) {
            c->lots.push_back(lotName());
            c->passCompanies.push_back(QString::fromUtf8(rng.pick(kPassCompanies)));
        }
    };
    setLots(ownCombo(firstOrderOf(manyLots)), 64);
    setLots(ownCombo(firstOrderOf(lots23)), 23);
    setLots(ownCombo(firstOrderOf(lots35)), 35);
    Combo* longLots = ownCombo(firstOrderOf(longLot));
    setLots(longLots, 4);
    // Only the first lot is renamed, the one writeRollOrder puts on the order.
    longLots->lots.front() = QStringLiteral("VS-30CM-COMBED-%1-0091").arg(yymm);
    Combo* overCombo = ownCombo(firstOrderOf(over));
    setLots(overCombo, 5);
    overCombo->overProduce = true;

    m_summary.landmarks.sevenOrderMachine = seven.code;
    m_summary.landmarks.fiveOrderMachine = five.code;
    m_summary.landmarks.overProducedMachine = over.code;
    m_summary.landmarks.targetReachedMachine = reached.code;
    m_summary.landmarks.manyLotsMachine = manyLots.code;
    m_summary.landmarks.manyLotsCount = 64;
    m_summary.landmarks.noOrderMachine = noOrders.code;
    // Takes the last retired machine found; writeMachines retires only one.
    for (const Machine& m : m_machines)
        if (!m.inUse)
            m_summary.landmarks.idleMachine = m.code;

    // Lots of every combo on a machine (once per combo).
    std::set<const Combo*> lotsWritten;
    for (const RollOrder& o : m_orders)
        if (lotsWritten.insert(o.combo).second)
            writeLots(*o.combo, m_today.addDays(-20), o.combo == overCombo);
    // Then the combos no machine runs, including those left by ownCombo, so every combo with lots
    // has MK_LOT rows.
    for (const auto& c : m_combos)
        if (!lotsWritten.count(c.get()) && !c->lots.empty()) {
            lotsWritten.insert(c.get());
            writeLots(*c, m_today.addDays(-20), false);
        }

    // The roll orders, in the order they were given to the machines. Some
    // carry no HIDE_YN at all, as orders written by older office programs do.
    int index = 0;
    for (RollOrder& o : m_orders) {
        // All window orders are given on day -8, one minute apart from 08:00 in m_orders order:
        // the hundredth, index 99, is stamped 09:39.
        const QDate given = m_today.addDays(-kWindowBefore - 1);
        // One order in five gets no HIDE_YN value.
        const std::optional<QString> hide = rng.chance(0.2) ? std::nullopt : std::optional<QString>(QStringLiteral("N"));
        writeRollOrder(o, hide, stamp(given, 8 * 60 + index++));
    }
}

void MillBuilder::writeSamples()
{
    Prng& rng = m_windowRng;
    const QString yymm = m_today.toString(QStringLiteral("yyMM"));
    SqliteStmt main(m_db, "INSERT INTO SMP_MAIN (SMP_NO, STYLE_NO, COM_CODE, BUY_CODE, REQ_DATE) VALUES (?1, ?2, ?3, ?4, ?5)");
    SqliteStmt req(m_db, "INSERT INTO SMP_REQ (SMP_NO, BODY_GUBUN, SERL, WS_NAME, ORDER_KG, CHIM_SU) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    SqliteStmt pattern(m_db, "INSERT INTO SMP_PATTERN (SMP_NO, BODY_GUBUN, SERL, GUBUN_NAME) VALUES (?1, ?2, ?3, ?4)");

    struct SamplePiece {
        int sample;
        const char* body;
        int serl;
        const char* fabric;
        int orderKg;
        const char* colour;
    };
    struct SampleDef {
        const char* com;
        const char* style;
        const char* buyer;
    };
    const SampleDef samples[] = {
        {"0001", "HB-5521 후드 집업", "B02"},
        {"0003", "SK-3307 맨투맨", "B05"},
    };
    // The sample's serial is both the combo number and the work-sheet serial
    // of its roll order: the order board finds the request by the one, the
    // shift list by the other.
    const SamplePiece pieces[] = {
        {0, "01", 1, "20/1 CM 후라이스 280g", 300, "MELANGE GREY"},
        {0, "02", 2, "30/1 CM 2x1 립 240g", 150, "MELANGE GREY"},
        {1, "01", 1, "40/1 CM 싱글저지 스판 180g", 250, "NAVY"},
    };

    // Sample POs are SMP- plus the customer code, one per sample, matched to a piece by its sample
    // index.
    std::vector<QString> samplePo;
    for (int s = 0; s < int(std::size(samples)); ++s) {
        const QString smpNo = QStringLiteral("S%1-%2").arg(yymm).arg(s + 1, 3, 10, QLatin1Char('0'));
        // The first sample is asked for ten days ago, the second eleven.
        const QDate asked = m_today.addDays(-10 - s);
        main.run(smpNo, samples[s].style, samples[s].com, samples[s].buyer, slashDate(asked));
        const QString po = QStringLiteral("SMP-%1").arg(QString::fromLatin1(samples[s].com));
        m_insStyle->run(samples[s].com, po, "샘플", samples[s].buyer, slashDate(asked), "Y", slashDate(asked),
                        stamp(asked, 600));
        samplePo.push_back(po);
    }

    int machineNo = 0;
    // F01 to F03 of the sample room, the same machines writeWindowOrders leaves free.
    std::vector<Machine*> room;
    for (Machine& m : m_machines)
        if (m.section == QLatin1String("06") && m.name <= QLatin1String("F03"))
            room.push_back(&m);
    // Each piece writes its SMP_REQ and SMP_PATTERN rows, a combo keyed by the sample number and
    // body kind with three lots, and a roll order on the room machines in turn.
    for (const SamplePiece& p : pieces) {
        const SampleDef& s = samples[p.sample];
        const QString smpNo = QStringLiteral("S%1-%2").arg(yymm).arg(p.sample + 1, 3, 10, QLatin1Char('0'));
        req.run(smpNo, p.body, p.serl, p.fabric, p.orderKg, 2400);
        pattern.run(smpNo, p.body, p.serl, p.colour);

        Combo& c = newCombo(QString::fromLatin1(s.com), samplePo[p.sample], p.serl, p.serl, QStringLiteral("FR"), 2400);
        c.smpNo = smpNo;
        c.bodyGubun = QString::fromLatin1(p.body);
        for (int l = 0; l < 3; ++l) {
            c.lots.push_back(lotName());
            c.passCompanies.push_back(QString::fromUtf8(rng.pick(kPassCompanies)));
        }
        writeLots(c, m_today.addDays(-15), false);

        RollOrder order;
        // Three pieces on three machines: one piece each.
        order.machine = room[machineNo++ % room.size()];
        order.combo = &c;
        order.serl = order.machine->nextSerl++;
        order.producing = true;
        order.unitCount = 600;
        order.rollKg = 10;
        order.rpm = 22;
        order.shiftTargetKg = 20;
        // Stamped 09:00 plus the already advanced machineNo, so 09:01 to 09:03, after the ordinary
        // orders start.
        writeRollOrder(order, QStringLiteral("N"), stamp(m_today.addDays(-kWindowBefore - 1), 9 * 60 + machineNo));
        // Pushed after the window orders, so writeProduction gives these day orders and rolls like
        // any other order.
        m_orders.push_back(order);
        if (m_summary.landmarks.sampleMachine.isEmpty())
            m_summary.landmarks.sampleMachine = order.machine->code;
    }
}

void MillBuilder::writeProduction()
{
    Prng& rng = m_windowRng;
    // Rolls of a machine and job date are numbered across its orders, so walk
    // machine by machine and day by day.
    for (Machine& m : m_machines) {
        // Collected in m_orders order, so a machine's rolls follow the order in which its orders
        // were given.
        std::vector<RollOrder*> orders;
        for (RollOrder& o : m_orders)
            if (o.machine == &m)
                orders.push_back(&o);
        if (orders.empty())
            continue;
        for (int d = -kWindowBefore; d <= kWindowAfter; ++d) {
            const QDate day = m_today.addDays(d);
            int sequence = 1;
            for (int shift = 0; shift < 3; ++shift) {
                // Rotates the crew by day and shift; the added 100 keeps the left side positive
                // for d down to -7: shift 0 on day -7 gives 93 % 3 = 0.
                const QString& worker = m.workers[(shift + d + 100) % m.workers.size()];
                for (RollOrder* o : orders) {
                    if (!o->hasDayOrders)
                        continue;
                    // Written before the production checks, so future days and non-producing
                    // orders still get day orders.
                    writeDayOrder(*o, day, shift, worker);
                    const bool sample = !o->combo->smpNo.isEmpty();
                    // Samples are knitted in the last days only, a roll a shift.
                    if (!o->producing || d > 0 || (sample && d < -2))
                        continue;
                    int rolls = sample ? 1 : rng.between(9, 11);
                    // Today stands partway through the day: 4, 2 and 1 rolls by shift instead of 9
                    // to 11.
                    if (d == 0 && !sample)
                        rolls = shift == 0 ? 4 : shift == 1 ? 2 : 1;
                    for (int k = 0; k < rolls; ++k) {
                        const int measured = sample ? rng.between(800, 1500) : rng.between(1800, 2450);
                        // Now and then a roll from the next lot of the order.
                        const std::size_t lotIndex = rng.chance(0.15) ? 1 % o->combo->lots.size() : 0;
                        writeRoll(*o, day, shift, sequence, kShiftStart[shift] + k * 480 / rolls + rng.between(5, 40),
                                  measured, o->combo->lots[lotIndex], o->combo->passCompanies[lotIndex], worker);
                    }
                }
            }
        }
    }
}

void MillBuilder::writePatternsAndShipments()
{
    Prng& rng = m_windowRng;
    // Runs after writeProduction because every ordered quantity here may depend on produced.
    for (const auto& owned : m_combos) {
        const Combo& c = *owned;
        if (!c.smpNo.isEmpty())
            continue; // sample quantities live in SMP_REQ
        double ordered = c.orderKg;
        if (c.overProduce)
            ordered = std::floor((c.produced - 30) / 10) * 10; // knitted 30 to 40 kg beyond the order
        else if (ordered <= 0)
            ordered = std::ceil((c.produced + rng.between(400, 3000)) / 50) * 50;
        m_insPattern->run(c.com, c.po, c.wsSerl, c.nameNo, rng.pick(kColours), ordered);

        // Shipments of what was knitted, some of them today; never all of it.
        if (c.produced > 300 && rng.chance(0.7)) {
            // Shipments draw on at most 80% of production, so part always stays unshipped.
            double left = c.produced * 0.8;
            const int count = rng.between(1, 3);
            // Up to three shipments, stopping once 100 kg or less is left.
            for (int s = 0; s < count && left > 100; ++s) {
                // Each is 100 to 400 kg rounded to 0.5, capped at what is left.
                const double kg = std::min(left, roundTo(rng.between(100, 400), 0.5));
                // The first shipment falls today half the time; the others fall one to seven days
                // back.
                const QDate day = m_today.addDays(s == 0 && rng.chance(0.5) ? 0 : -rng.between(1, kWindowBefore));
                m_insShipment->run(slashDate(day), c.com, c.po, c.wsSerl, c.nameNo, kg, stamp(day, 10 * 60));
                left -= kg;
            }
        }
    }
}

// The triggers that keep MK_DAYMAKE_MAIN and MK_DAYMAKE_SHIFT: saved and
// dropped while the rolls are bulk-written, then both tables are built in one
// pass and the triggers come back exactly as the schema defined them.
class TriggersSetAside {
public:
    // Must run inside the open transaction: it reads each trigger's name and creating SQL, then
    // drops them, so a failed build rolls back the drops as well.
    explicit TriggersSetAside(SqliteDb& db) : m_db(db)
    {
        SqliteStmt list(db, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'MK_DAYMAKE'");
        while (list.nextRow())
            m_triggers.push_back({list.columnText(0), list.columnText(1)});
        for (const auto& t : m_triggers)
            db.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(t.first));
    }

    // Rebuilds MK_DAYMAKE_MAIN from the rolls per lot, then MK_DAYMAKE_SHIFT from MAIN, so this
    // order matters; then the saved SQL recreates the triggers unchanged.
    void restore()
    {
        m_db.exec(QStringLiteral(
            "DELETE FROM MK_DAYMAKE_MAIN;"
            "DELETE FROM MK_DAYMAKE_SHIFT;"
            "INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
            "  SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, SUM(WEIGHT) FROM MK_DAYMAKE "
            "  GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO;"
            "INSERT INTO MK_DAYMAKE_SHIFT (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, WEIGHT) "
            "  SELECT JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, SUM(WEIGHT) FROM MK_DAYMAKE_MAIN "
            "  GROUP BY JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN;"));
        for (const auto& t : m_triggers)
            m_db.exec(t.second);
    }

private:
    SqliteDb& m_db;
    // Trigger name paired with its CREATE statement from sqlite_master.
    std::vector<std::pair<QString, QString>> m_triggers;
};

} // namespace

// Throws std::runtime_error for an invalid date, history outside 0 to 20 years, or an existing
// target file; on any failure nothing is left at path or beside it.
DemoSummary buildDemoStore(const QString& path, const DemoOptions& options)
{
    if (!options.today.isValid())
        throw std::runtime_error("The demo needs a valid date for today.");
    if (options.historyYears < 0 || options.historyYears > 20)
        throw std::runtime_error("History years must lie between 0 and 20.");
    if (QFileInfo::exists(path))
        throw std::runtime_error("The file already exists: " + path.toStdString());

    // Built under a side name and renamed only when complete, so path never holds a half-built
    // store.
    const QString building = path + QStringLiteral(".building");
    // Clears leftovers of an earlier interrupted build before the schema is created.
    for (const QString& leftover : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
        QFile::remove(leftover);

    DemoSummary summary;
    try {
        db::createEmbeddedStore(building);
        {
            // The scope closes the database before the rename.
            SqliteDb db(building);
            // Nobody else uses the file while it is built, and a failed build
            // is thrown away: no write-ahead log and no syncing until it is done.
            db.exec(QStringLiteral("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
                                   "PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY;"));
            // One transaction covers the trigger drops, all rows and the rebuilt summaries.
            db.exec(QStringLiteral("BEGIN"));
            TriggersSetAside triggers(db);
            MillBuilder builder(db, options);
            summary = builder.build();
            triggers.restore();
            db.exec(QStringLiteral("COMMIT"));
            // Statistics and the WAL journal mode are set after the commit, for the store as it
            // will be used.
            db.exec(QStringLiteral("ANALYZE; PRAGMA journal_mode = WAL;"));
        }
        if (!QFile::rename(building, path))
            throw std::runtime_error("Cannot rename the new store to " + path.toStdString());
    } catch (...) {
        // Also removes the rollback journal that journal_mode MEMORY might otherwise leave, then
        // passes the error on.
        for (const QString& leftover : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm"),
                                        building + QStringLiteral("-journal")})
            QFile::remove(leftover);
        throw;
    }
    return summary;
}

} // namespace knit::demo
