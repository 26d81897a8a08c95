#pragma once

#include "production/RollInsert.h"
#include "production/UsualWeight.h"

#include <QJsonObject>

namespace knit {

// A new roll's row under the column names of MK_DAYMAKE, for the journal.
inline QJsonObject rollRowToJson(const RollRow& r)
{
    return {{QStringLiteral("JOB_DATE"), r.jobDate},
            {QStringLiteral("MACH_CODE"), r.machineCode},
            {QStringLiteral("ORD_SERL"), r.orderSerial},
            {QStringLiteral("DAY_GUBUN"), r.shiftCode},
            {QStringLiteral("ROLL_NUM"), r.rollNumber},
            {QStringLiteral("LOT_NO"), r.lotNumber},
            {QStringLiteral("RPM"), r.rpm},
            {QStringLiteral("THIS_COUNT"), r.revolutionCount},
            {QStringLiteral("WEIGHT"), r.storedWeight},
            {QStringLiteral("REAL_KG"), r.measuredWeight},
            {QStringLiteral("IPT_CODE"), inspectionRoomPiece(r.inspectionRoom).section(QLatin1Char('\''), 1, 1)},
            {QStringLiteral("MANAGER"), r.workerCode},
            {QStringLiteral("PASS_COM"), r.passCompany}};
}

// The warning a roll was saved against, for its roll_registered line: the
// order's usual weight and the tolerance then in force, as decimal texts.
inline QJsonObject weightWarningToJson(const WeightWarning& w)
{
    return {{QStringLiteral("usual_kg"), weightKgText(w.usual)},
            {QStringLiteral("tolerance_percent"), w.tolerance.percent.text()}};
}

} // namespace knit
