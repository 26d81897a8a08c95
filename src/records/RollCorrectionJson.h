#pragma once

#include "RollCorrection.h"

#include <QJsonObject>

namespace knit {

// The columns a correction may change, by their column names, as the journal
// keeps them before and after the change.
inline QJsonObject correctedColumnsToJson(const ListedRoll& r)
{
    return {{QStringLiteral("IPT_CODE"), r.iptCode.trimmed()},   {QStringLiteral("LOT_NO"), r.listedLotNo.trimmed()},
            {QStringLiteral("PASS_COM"), r.passCompany.trimmed()}, {QStringLiteral("THIS_COUNT"), r.rollCount.trimmed()},
            {QStringLiteral("INS_SCODE"), r.workerCode.trimmed()}};
}

inline QJsonObject correctedColumnsToJson(const RollCorrection& c)
{
    const int type = c.inputType >= 1 && c.inputType <= 3 ? c.inputType : 4;
    return {{QStringLiteral("IPT_CODE"), QStringLiteral("0%1").arg(type)}, {QStringLiteral("LOT_NO"), c.lotNo},
            {QStringLiteral("PASS_COM"), c.passCompany},                   {QStringLiteral("THIS_COUNT"), c.revolutionCount},
            {QStringLiteral("INS_SCODE"), c.workerCode}};
}

// A listed roll as a whole, as the journal keeps a deleted one.
inline QJsonObject listedRollToJson(const ListedRoll& r)
{
    return {{QStringLiteral("ROLL_NUM"), r.rollNumber},     {QStringLiteral("JOB_DATE"), r.jobDate},
            {QStringLiteral("DAY_GUBUN"), r.shiftCode},     {QStringLiteral("MACH_CODE"), r.machineCode},
            {QStringLiteral("ORD_SERL"), r.orderSerial},    {QStringLiteral("LOT_NO"), r.listedLotNo},
            {QStringLiteral("PASS_COM"), r.passCompany},    {QStringLiteral("IPT_CODE"), r.iptCode},
            {QStringLiteral("RPM"), r.rpm},                 {QStringLiteral("THIS_COUNT"), r.rollCount},
            {QStringLiteral("WEIGHT"), r.weight},           {QStringLiteral("INS_SCODE"), r.workerCode},
            {QStringLiteral("COM_CODE"), r.comCode},        {QStringLiteral("PO_NO"), r.poNo},
            {QStringLiteral("WS_SERL"), r.wsSerial},        {QStringLiteral("NAME_NO"), r.nameNo},
            {QStringLiteral("SMP_NO"), r.sampleNo},         {QStringLiteral("BODY_GUBUN"), r.bodyGubun},
            {QStringLiteral("STYLE_NO"), r.styleText},      {QStringLiteral("WS_NAME"), r.workSheetName}};
}

} // namespace knit
