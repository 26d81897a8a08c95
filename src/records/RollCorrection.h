#pragma once

// Correcting and deleting a stored roll: the statements, the rules for what
// counts as done, and the operator's boxes. Widget-free; the correction bar's
// handlers use it.
//
// A correction writes the roll (MK_DAYMAKE) and carries lot, pass company,
// input type and worker into the machine's running order (MK_ROLL_ORDER), both
// in one transaction. It is done only when it is committed and the roll's own
// statement changed the roll: a roll that another terminal deleted or re-keyed
// since the list was read gives the error, never "complete".

#include "platform/MessageService.h"
#include "records/RollOrderMatch.h"
#include "records/ShiftListRow.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <QString>

namespace knit {

// The keys of the roll as the production list showed it (trimmed).
struct StoredRollKey {
    QString rollNumber;
    QString jobDate;
    QString machineCode;
    QString shiftCode;   // DAY_GUBUN
    QString orderSerial; // ORD_SERL
    QString lotNo;       // the roll's lot as listed, before any pick
};

// One row of a shift's production list as the correction uses it (the list
// grid's columns in brackets). Lot, pass company and worker change when the
// operator picks others during the correction; listedLotNo keeps the lot the
// list read, which is what identifies the stored roll.
struct ListedRoll {
    QString rollNumber;    // [1] ROLL_NUM
    QString shiftCode;     // [2] DAY_GUBUN
    QString shiftLabel;    // [3] "(Day)", "(Night)", "(Evening)"
    QString fabricName;    // [4] style, work sheet and combo
    QString machineCode;   // [8]
    QString styleText;     // [10] "[샘플]" and the sample's style for samples
    QString comCode;       // [11]
    QString customerName;  // [12]
    QString workSheetName; // [13]
    QString nameNo;        // [14]
    QString comboName;     // [15]
    QString workerCode;    // [16] INS_SCODE
    QString workerName;    // [17]
    QString orderSerial;   // [18] ORD_SERL
    QString iptCode;       // [19]
    QString jobDate;       // [20]
    QString lotNo;         // [21]
    QString rpm;           // [22]
    QString rollCount;     // [23] THIS_COUNT
    QString weight;        // [24]
    QString needleCount;   // [25] CHIM_SU
    QString poNo;          // [26]
    QString wsSerial;      // [27]
    QString sampleNo;      // [28]
    QString bodyGubun;     // [29]
    QString passCompany;   // [30]
    QString listedLotNo;   // [21] as listed
};

// The stored roll's keys, its lot as listed.
// A roll of the shift list as the correction works on it: the row as it
// stands now (a lot or worker pick changes it), with listedLotNo, the lot the
// list read, which the delete matches.
ListedRoll listedRollOf(const ShiftListRow& row, const QString& listedLotNo);

StoredRollKey storedRollKey(const ListedRoll& row);
// The running order of the roll.
RollOrderKey runningOrderKey(const ListedRoll& row);

// What the correction writes (trimmed texts of the panel and the row).
struct RollCorrection {
    int inputType = 4;       // 1..4 = IPT_CODE '01'..'04'
    QString lotNo;
    QString passCompany;
    QString revolutionCount; // number, unquoted
    QString workerCode;
    RollOrderKey runningOrder;
};

// The input-type button (1..4) for a stored IPT_CODE: "01", "02", "03", and
// 4 for anything else.
int inputTypeForCode(const QString& iptCode);
// " IPT_CODE = '0n', " for button n (4 for anything outside 1..3).
QString inputTypePiece(int inputType);

Statement rollCorrectionStatement(const StoredRollKey& key, const RollCorrection& correction);
Statement runningOrderCorrectionStatement(const RollCorrection& correction);
Statement rollDeleteStatement(const StoredRollKey& key);

// Both statements in one transaction. True only when committed with the roll
// changed; otherwise nothing is left changed.
bool correctStoredRoll(RecordAccess& db, const StoredRollKey& key, const RollCorrection& correction);
// The delete in its own transaction. True only when committed with the roll
// removed; otherwise nothing is left changed.
bool deleteStoredRoll(RecordAccess& db, const StoredRollKey& key);

Message updateQuestion();
Message updateDoneMessage();
Message updateErrorMessage();
Message deleteQuestion();
Message deleteDoneMessage();
Message deleteErrorMessage();
// The label of the roll under correction could not be printed: no printer.
Message reprintNoPrinterMessage();

} // namespace knit
