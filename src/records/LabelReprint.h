#pragma once

// Reprinting a roll's label by its roll number: the lookup, the question put
// to the operator and the label texts. Widget-free; the barcode panel's
// handlers (BarcodeReprint) use it.

#include "records/LabelRecord.h"

#include "platform/MessageService.h"
#include "startup/RecordAccess.h"
#include "startup/Statement.h"

#include <QString>

#include <optional>

namespace knit {

// The roll number as typed: trailing blanks removed, leading ones kept (they
// are part of the number).
QString typedRollNumber(const QString& text);

// The roll, its day order, style, work sheet, combo, customer and machine,
// by roll number; the roll's machine code and worker last.
Statement reprintLookupStatement(const QString& rollNumber);

// What the lookup gives for one roll, as the database holds it.
struct ReprintRoll {
    QString customerName; // TSL15.SNAME
    QString styleNo;
    QString workSheetName;
    QString comboName;
    QString lotNo;
    QString jobDate;
    QString machineName;
    QString weight;
    QString needleCount;  // CHIM_SU of the day order
    QString passCompany;
    QString machineCode;  // MK_DAYMAKE.MACH_CODE
    QString workerCode;   // MK_DAYMAKE.INS_SCODE
};

struct ReprintLookup {
    bool ok = false;                   // false: the lookup could not be run
    std::optional<ReprintRoll> roll;   // empty: no such roll
};

// Runs the lookup; the first row counts.
ReprintLookup lookupReprintRoll(RecordAccess& db, const QString& rollNumber);

// The label texts for the roll, the values unchanged.
LabelRecord reprintLabel(const ReprintRoll& roll, const QString& rollNumber);

// "바코드 재출력": the roll's customer, style, work sheet, combo, lot, job
// date, machine and weight, then whether to print.
Message reprintQuestion(const ReprintRoll& roll);
// Nothing typed.
Message rollNumberMissingMessage();
// No roll with that number.
Message rollNumberUnknownMessage();

} // namespace knit
