#pragma once

#include "LabelRecord.h"

#include <QJsonObject>

namespace knit {

// A roll's label texts by their field names, as the journal keeps them, so a
// label that did not come out can be printed later from the journal alone.
inline QJsonObject labelRecordToJson(const LabelRecord& r)
{
    return {{QStringLiteral("JOB_DATE"), r.JOB_DATE},     {QStringLiteral("ROLL_NUM"), r.ROLL_NUM},
            {QStringLiteral("STYLE_NO"), r.STYLE_NO},     {QStringLiteral("SNAME"), r.SNAME},
            {QStringLiteral("LOT_NO"), r.LOT_NO},         {QStringLiteral("PASS_COM"), r.PASS_COM},
            {QStringLiteral("WS_NAME"), r.WS_NAME},       {QStringLiteral("GUBUN_NAME"), r.GUBUN_NAME},
            {QStringLiteral("WEIGHT"), r.WEIGHT},         {QStringLiteral("CHIM_SU"), r.CHIM_SU}};
}

inline LabelRecord labelRecordFromJson(const QJsonObject& o)
{
    const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    LabelRecord r;
    r.JOB_DATE = text("JOB_DATE");
    r.ROLL_NUM = text("ROLL_NUM");
    r.STYLE_NO = text("STYLE_NO");
    r.SNAME = text("SNAME");
    r.LOT_NO = text("LOT_NO");
    r.PASS_COM = text("PASS_COM");
    r.WS_NAME = text("WS_NAME");
    r.GUBUN_NAME = text("GUBUN_NAME");
    r.WEIGHT = text("WEIGHT");
    r.CHIM_SU = text("CHIM_SU");
    return r;
}

} // namespace knit
