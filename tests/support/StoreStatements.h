#pragma once

// The terminal's statements for the statement tests and the store
// benchmarks: both must run exactly the text the terminal sends.
#include "production/LotList.h"
#include "common/CodeLookup.h"
#include "production/RollInsert.h"
#include "query/ProgressQuery.h"
#include "production/OrderClosingRule.h"
#include "production/RollNumber.h"
#include "records/LabelReprint.h"
#include "records/RollCorrection.h"
#include "records/ShiftListQuery.h"
#include "records/WorkerList.h"
#include "startup/Statement.h"
#include "terminal/MachineQuery.h"
#include "terminal/OrderBoardQuery.h"
#include "terminal/ShiftRule.h"

#include <QString>

namespace knit::storetext {

using knit::Statement;

// Every statement comes from the terminal's own builders, so the tests and
// benchmarks run exactly what the screens send; these helpers only spell the
// builders' arguments the way the tests write them.
inline Statement machineQuery(const QString& section)
{
    return knit::machineQueryStatement(section);
}

// shift: the DAY_GUBUN code "D", "N" or "V".
inline Statement boardQuery(const QString& section, const QString& machine, const QString& date, const QString& shift)
{
    return knit::orderBoardStatement(date, knit::labelForDayGubun(shift), section, machine);
}

inline Statement maxRollQuery(const QString& machine, const QString& jobDate)
{
    return knit::maxRollNumberStatement(machine, jobDate);
}

struct NewRoll {
    QString jobDate, machine, serl, shift, rollNum, lot, rpm, count, weight, realKg, ipt, worker, passCom;
};

// ipt: the inspection-room code "01".."04".
inline Statement rollInsert(const NewRoll& r)
{
    knit::RollRow row{r.jobDate, r.machine, r.serl,   r.shift,  r.rollNum, r.lot,     r.rpm,
                      r.count,   r.weight,  r.realKg, r.ipt.toInt(), r.worker, r.passCom};
    return knit::rollInsertStatement(row);
}

inline Statement shiftList(const QString& jobDate, const QString& shift, const QString& section, const QString& machine)
{
    return knit::dayMakeStatement(jobDate, shift, section, machine);
}

// The keys of a listed roll that the correction and the delete use.
struct RollKeys {
    QString rollNum, jobDate, machine, shift, serl;
};

struct OrderKeys {
    QString machine, po, com, wsSerl, nameNo, smpNo, bodyGubun;
};

inline knit::RollOrderKey rollOrderKey(const OrderKeys& o)
{
    return {o.machine, o.po, o.com, o.wsSerl, o.nameNo, o.smpNo, o.bodyGubun};
}

// ipt: the inspection-room code "01".."04".
inline knit::RollCorrection correction(const QString& ipt, const QString& lot, const QString& passCom,
                                       const QString& count, const QString& worker, const OrderKeys& order = {})
{
    return {ipt.toInt(), lot, passCom, count, worker, rollOrderKey(order)};
}

inline Statement correctionUpdate(const RollKeys& k, const QString& ipt, const QString& lot, const QString& passCom,
                                  const QString& count, const QString& worker)
{
    return knit::rollCorrectionStatement({k.rollNum, k.jobDate, k.machine, k.shift, k.serl, {}},
                                         correction(ipt, lot, passCom, count, worker));
}

inline Statement rollOrderUpdate(const OrderKeys& o, const QString& ipt, const QString& lot, const QString& passCom,
                                 const QString& worker)
{
    return knit::runningOrderCorrectionStatement(correction(ipt, lot, passCom, QString(), worker, o));
}

inline Statement rollDelete(const RollKeys& k, const QString& lot)
{
    return knit::rollDeleteStatement({k.rollNum, k.jobDate, k.machine, k.shift, k.serl, lot});
}

inline Statement orderClose(const OrderKeys& o)
{
    return knit::orderClosingStatement(rollOrderKey(o));
}

inline Statement reprintLookup(const QString& rollNum)
{
    return knit::reprintLookupStatement(rollNum);
}

inline Statement lotList(const QString& com, const QString& po, const QString& wsSerl, const QString& nameNo,
                  const QString& date, const QString& styleNo, const QString& smpNo, const QString& bodyGubun)
{
    return knit::lotListStatement(knit::LotKeys{styleNo, com, nameNo, po, wsSerl, smpNo, bodyGubun}, date);
}

struct ProgressFilter {
    QString date, customer, textileGroup, status = QStringLiteral("-1"), po, buyer, needles = QStringLiteral("0");
};

inline Statement progressQuery(const ProgressFilter& f)
{
    knit::ProgressFilter filter{f.date, f.customer, f.textileGroup, f.status.toInt(), f.po, f.buyer, f.needles};
    return knit::progressStatement(filter);
}

inline Statement workerQuery(const QString& team)
{
    return knit::workerListStatement(team);
}

// The exact-match lookup by name (mode 2) with an optional condition.
inline Statement codeCheck(const QString& table, const QString& codeColumn, const QString& nameColumn, const QString& name,
                    const QString& condition = {})
{
    return knit::codeCheckStatement({table, codeColumn, nameColumn}, knit::CodeCheckMode::ByName, name, condition);
}

inline Statement textileGroups()
{
    return knit::textileGroupStatement();
}

} // namespace knit::storetext
