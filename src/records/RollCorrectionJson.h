#pragma once

#include "RollCorrection.h"

#include <QJsonObject>

namespace knit {

// The columns a correction may change, by their column names, as the journal
// keeps them before and after the change. Before: the roll as the list read
// it, whatever was picked into the row since.
inline QJsonObject correctedColumnsToJson(const ShiftListRow& r)
{
    return {{QStringLiteral("IPT_CODE"), r.iptCode.trimmed()},       {QStringLiteral("LOT_NO"), r.listed.lotNo.trimmed()},
            {QStringLiteral("PASS_COM"), r.listed.passCom.trimmed()}, {QStringLiteral("THIS_COUNT"), r.thisCount.trimmed()},
            {QStringLiteral("INS_SCODE"), r.listed.workerCode.trimmed()}};
}

// The IPT_CODE a correction stores for its input type.
inline QString storedInputTypeCode(const RollCorrection& c)
{
    return QStringLiteral("0%1").arg(c.inputType >= 1 && c.inputType <= 3 ? c.inputType : 4);
}

inline QJsonObject correctedColumnsToJson(const RollCorrection& c)
{
    return {{QStringLiteral("IPT_CODE"), storedInputTypeCode(c)}, {QStringLiteral("LOT_NO"), c.lotNo},
            {QStringLiteral("PASS_COM"), c.passCompany},                   {QStringLiteral("THIS_COUNT"), c.revolutionCount},
            {QStringLiteral("INS_SCODE"), c.workerCode}};
}

// The keys that find a listed roll in MK_DAYMAKE, by their column names.
inline QJsonObject storedRollKeyToJson(const StoredRollKey& k)
{
    return {{QStringLiteral("ROLL_NUM"), k.rollNumber},   {QStringLiteral("JOB_DATE"), k.jobDate},
            {QStringLiteral("MACH_CODE"), k.machineCode}, {QStringLiteral("DAY_GUBUN"), k.shiftCode},
            {QStringLiteral("ORD_SERL"), k.orderSerial},  {QStringLiteral("LOT_NO"), k.lotNo}};
}

inline StoredRollKey storedRollKeyFromJson(const QJsonObject& o)
{
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    return {text("ROLL_NUM"), text("JOB_DATE"), text("MACH_CODE"), text("DAY_GUBUN"), text("ORD_SERL"), text("LOT_NO")};
}

// The keys of a running order, by their column names.
inline QJsonObject rollOrderKeyToJson(const RollOrderKey& order)
{
    return {{QStringLiteral("MACH_CODE"), order.machineCode}, {QStringLiteral("PO_NO"), order.poNo},
            {QStringLiteral("COM_CODE"), order.comCode},      {QStringLiteral("WS_SERL"), order.wsSerial},
            {QStringLiteral("NAME_NO"), order.nameNo},        {QStringLiteral("SMP_NO"), order.sampleNo},
            {QStringLiteral("BODY_GUBUN"), order.bodyGubun}};
}

inline RollOrderKey rollOrderKeyFromJson(const QJsonObject& o)
{
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    return {text("MACH_CODE"), text("PO_NO"),  text("COM_CODE"),  text("WS_SERL"),
            text("NAME_NO"),   text("SMP_NO"), text("BODY_GUBUN")};
}

inline QJsonObject runningOrderValuesToJson(const RunningOrderValues& v)
{
    return {{QStringLiteral("IPT_CODE"), v.iptCode}, {QStringLiteral("LOT_NO"), v.lotNo},
            {QStringLiteral("PASS_COM"), v.passCom}, {QStringLiteral("WORK_ID"), v.workerCode}};
}

// What a correction did to the machine's running order (MK_ROLL_ORDER): its
// keys, its columns before (null when no running order matched, "unknown"
// when they could not be read) and after (null when the update changed none).
inline QJsonObject runningOrderChangeToJson(const RollCorrection& c, const RunningOrderChange& change)
{
    const QJsonValue after = change.changed
        ? QJsonValue(runningOrderValuesToJson({storedInputTypeCode(c), c.lotNo, c.passCompany, c.workerCode}))
        : QJsonValue(QJsonValue::Null);
    return {{QStringLiteral("key"), rollOrderKeyToJson(c.runningOrder)},
            {QStringLiteral("before"), !change.beforeKnown ? QJsonValue(QStringLiteral("unknown"))
                                       : change.before     ? QJsonValue(runningOrderValuesToJson(*change.before))
                                                           : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("after"), after}};
}

// A listed roll as a whole, as the journal keeps a deleted one: the columns
// as the list read them.
inline QJsonObject listedRollToJson(const ShiftListRow& r)
{
    return {{QStringLiteral("ROLL_NUM"), r.rollNum},         {QStringLiteral("JOB_DATE"), r.jobDate},
            {QStringLiteral("DAY_GUBUN"), r.dayGubun},       {QStringLiteral("MACH_CODE"), r.machineCode},
            {QStringLiteral("ORD_SERL"), r.ordSerl},         {QStringLiteral("LOT_NO"), r.listed.lotNo},
            {QStringLiteral("PASS_COM"), r.listed.passCom},  {QStringLiteral("IPT_CODE"), r.iptCode},
            {QStringLiteral("RPM"), r.rpm},                  {QStringLiteral("THIS_COUNT"), r.thisCount},
            {QStringLiteral("WEIGHT"), r.weight},            {QStringLiteral("INS_SCODE"), r.listed.workerCode},
            {QStringLiteral("COM_CODE"), r.comCode},         {QStringLiteral("PO_NO"), r.poNo},
            {QStringLiteral("WS_SERL"), r.wsSerl},           {QStringLiteral("NAME_NO"), r.nameNo},
            {QStringLiteral("SMP_NO"), r.smpNo},             {QStringLiteral("BODY_GUBUN"), r.bodyGubun},
            {QStringLiteral("STYLE_NO"), r.styleNo},         {QStringLiteral("WS_NAME"), r.workSheetName}};
}

} // namespace knit
