#pragma once

// One roll of the shift production list: a row of the list statement
// (fnDayMakeQuery), read into named fields. The list grid SS1 shows these
// rows; the correction, the deletion, the reprint and the lot and worker picks
// read and write the fields, never the grid's cells.
//
// Column numbers (1-based, as SS1 counts them) name the statement's result
// columns; ShiftListRow::column(n) is the text of result column n.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace knit {

namespace shiftcol {
inline constexpr int RollNum = 1;        // A.ROLL_NUM
inline constexpr int DayGubun = 2;       // A.DAY_GUBUN
inline constexpr int ShiftName = 3;      // DNNAME: "(Day)", "(Night)", "(Evening)"
inline constexpr int FabricName = 4;     // SNAME: "[" style "] " work sheet " - " combo
inline constexpr int OrderKg = 5;        // D.ORDER_KG
inline constexpr int MadeKg = 6;         // X.WEIGHT: the lot's weight in the shift
inline constexpr int SectionCode = 7;    // E.FT_CODE
inline constexpr int MachineCode = 8;    // A.MACH_CODE
inline constexpr int MachineName = 9;    // E.MACH_NAME + " 호기"
inline constexpr int StyleNo = 10;       // style, or "[샘플]" + the sample's style
inline constexpr int ComCode = 11;       // D.COM_CODE
inline constexpr int CustomerName = 12;  // F.SNAME
inline constexpr int WorkSheetName = 13; // WS_NAME
inline constexpr int NameNo = 14;        // D.NAME_NO (combo number)
inline constexpr int ComboName = 15;     // C.GUBUN_NAME
inline constexpr int WorkerCode = 16;    // A.INS_SCODE
inline constexpr int WorkerName = 17;    // B.EMP_KNAME
inline constexpr int OrdSerl = 18;       // A.ORD_SERL
inline constexpr int IptCode = 19;       // A.IPT_CODE: inspection room "01".."04"
inline constexpr int JobDate = 20;       // A.JOB_DATE
inline constexpr int LotNo = 21;         // A.LOT_NO
inline constexpr int Rpm = 22;           // A.RPM
inline constexpr int ThisCount = 23;     // A.THIS_COUNT: revolutions
inline constexpr int Weight = 24;        // A.Weight (kg)
inline constexpr int NeedleCount = 25;   // D.CHIM_SU
inline constexpr int PoNo = 26;          // D.PO_NO
inline constexpr int WsSerl = 27;        // D.WS_SERL
inline constexpr int SmpNo = 28;         // D.SMP_NO
inline constexpr int BodyGubun = 29;     // D.BODY_GUBUN
inline constexpr int PassCom = 30;       // A.PASS_COM
inline constexpr int Count = 30;
} // namespace shiftcol

struct ShiftListRow {
    QString rollNum, dayGubun, shiftName, fabricName, orderKg, madeKg, sectionCode, machineCode, machineName,
        styleNo, comCode, customerName, workSheetName, nameNo, comboName, workerCode, workerName, ordSerl, iptCode,
        jobDate, lotNo, rpm, thisCount, weight, needleCount, poNo, wsSerl, smpNo, bodyGubun, passCom;

    // The columns a lot or worker pick writes, as the list read them. They
    // are what the stored roll holds until a correction is committed, so the
    // delete matches listed.lotNo and the journal's "before" names these,
    // however often the row is touched or picked into meanwhile.
    struct Listed {
        QString lotNo, passCom, workerCode;
        bool operator==(const Listed&) const = default;
    } listed;

    // The row from the statement's texts: fields[0] is result column 1.
    // Missing texts stay empty. The listed values are the ones read.
    static ShiftListRow fromFields(const QStringList& fields);

    // Text of result column n (1..30); "" outside.
    const QString& column(int n) const;
    // The field of result column n (1..30); throws std::out_of_range outside.
    QString& column(int n);

    // The roll's weight in kg. An empty weight counts as 0; a text that is no
    // number throws std::invalid_argument naming the roll.
    double weightKg() const;

    // Takes the current lot, pass company and worker as the listed ones.
    void keepAsListed() { listed = {lotNo, passCom, workerCode}; }

    bool operator==(const ShiftListRow&) const = default;
};

// The rows in roll-number order, as a person reads a list ("...99" before
// "...100", rollNumberBefore); rolls of one number keep their order.
std::vector<ShiftListRow> sortedByRollNumber(std::vector<ShiftListRow> rows);

// The header captions of SS1, column 1 at index 0. Their runs of blanks make
// the narrow headers wrap into a Korean and an English line (the English line
// in the operator's language).
std::array<QString, shiftcol::Count> shiftListHeaderCaptions();

// Whether SS1 shows column n: roll number, combo, worker, RPM, count, weight.
bool shiftListColumnShown(int n);

} // namespace knit
