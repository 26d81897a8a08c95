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

#include <functional>
#include <optional>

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

// The stored roll's keys, its lot as the list read it (a pick may since have
// changed the row's lot; the stored roll still has the listed one).
StoredRollKey storedRollKey(const ShiftListRow& row);
// The running order of the roll.
RollOrderKey runningOrderKey(const ShiftListRow& row);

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

// The columns of a running order (MK_ROLL_ORDER) that a correction writes.
struct RunningOrderValues {
    QString iptCode, lotNo, passCom, workerCode; // IPT_CODE, LOT_NO, PASS_COM, WORK_ID
    bool operator==(const RunningOrderValues&) const = default;
};

// What a committed correction did to the running order: its values read
// just before the correction (none when no running order matched; unknown
// when the read failed), and whether the update changed it.
struct RunningOrderChange {
    std::optional<RunningOrderValues> before;
    bool beforeKnown = true;
    bool changed = false;
};

Statement rollCorrectionStatement(const StoredRollKey& key, const RollCorrection& correction);
// The running order's values as they stand, by the same match the update uses.
Statement runningOrderValuesStatement(const RollOrderKey& order);
Statement runningOrderCorrectionStatement(const RollCorrection& correction);
Statement rollDeleteStatement(const StoredRollKey& key);
// The columns a correction writes, of the roll as stored (one row or none).
Statement correctedColumnsStatement(const StoredRollKey& key);
// How many rows the deletion of the roll would remove (a count).
Statement deletedRollCountStatement(const StoredRollKey& key);

// The running order's values as they stand, for the journal's "before". Read
// in a request of its own ahead of the correction: a read the server refuses
// (a column it may not read, an older table) leaves the before unknown and
// never refuses the correction itself.
RunningOrderChange readRunningOrderBefore(RecordAccess& db, const RollOrderKey& order);

// Both statements in one transaction, sent together, then the commit. True
// only when committed with the roll changed; otherwise nothing is left
// changed. order->changed tells whether the running order was changed.
// `committing` runs right before the commit is sent (for the journal's
// committing line), once the running order's outcome is known. A commit whose
// answer is lost throws db::ChangeInDoubt.
// `reason` (when given) says why a correction was not done.
bool correctStoredRoll(RecordAccess& db, const StoredRollKey& key, const RollCorrection& correction,
                       RunningOrderChange* order = nullptr,
                       const std::function<void(const RunningOrderChange&)>& committing = {}, QString* reason = nullptr);
// The delete and its commit in one request. True only when committed with
// the roll removed; otherwise nothing is left changed. `committing`, a lost
// answer and `reason` as for correctStoredRoll.
bool deleteStoredRoll(RecordAccess& db, const StoredRollKey& key, const std::function<void()>& committing = {},
                      QString* reason = nullptr);

Message updateQuestion();
Message updateDoneMessage();
Message updateErrorMessage();
Message deleteQuestion();
Message deleteDoneMessage();
Message deleteErrorMessage();
// The label of the roll under correction could not be printed: no printer.
Message reprintNoPrinterMessage();

} // namespace knit
