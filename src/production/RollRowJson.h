#pragma once

#include "production/RollInsert.h"
#include "production/UsualWeight.h"
#include "records/RollCorrection.h"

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

// The row of a roll as the journal keeps it (rollRowToJson).
inline RollRow rollRowFromJson(const QJsonObject& o)
{
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    RollRow r;
    r.jobDate = text("JOB_DATE");
    r.machineCode = text("MACH_CODE");
    r.orderSerial = text("ORD_SERL");
    r.shiftCode = text("DAY_GUBUN");
    r.rollNumber = text("ROLL_NUM");
    r.lotNumber = text("LOT_NO");
    r.rpm = text("RPM");
    r.revolutionCount = text("THIS_COUNT");
    r.storedWeight = text("WEIGHT");
    r.measuredWeight = text("REAL_KG");
    r.inspectionRoom = inputTypeForCode(text("IPT_CODE"));
    r.workerCode = text("MANAGER");
    r.passCompany = text("PASS_COM");
    return r;
}

// The warning a roll was saved against, for its roll_registered line: the
// order's usual weight and the tolerance then in force, as decimal texts.
inline QJsonObject weightWarningToJson(const WeightWarning& w)
{
    return {{QStringLiteral("usual_kg"), weightKgText(w.usual)},
            {QStringLiteral("tolerance_percent"), w.tolerance.percent.text()}};
}

} // namespace knit
