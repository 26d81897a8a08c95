#pragma once

#include "platform/LabelPrinter.h"

#include <QString>

namespace knit {

// The label texts of one roll, shared by the roll registration, the reprints
// and the label window FRMPRT. Each print request overwrites it; it keeps the
// last roll until then.
struct LabelRecord {
    QString JOB_DATE;   // job date of the roll
    QString ROLL_NUM;   // roll number
    QString STYLE_NO;   // style number
    QString SNAME;      // customer short name
    QString LOT_NO;     // lot number
    QString PASS_COM;   // pass company of the lot
    QString WS_NAME;    // work-sheet name
    QString GUBUN_NAME; // combo name
    QString WEIGHT;     // weight in kg
    QString CHIM_SU;    // needle count of the day order

    bool operator==(const LabelRecord&) const = default;
};

// The nine texts the label printer receives, in its order; the fifth is the
// pass company in parentheses, a blank and the lot.
inline LabelTexts labelTexts(const LabelRecord& r)
{
    return {r.JOB_DATE,
            r.ROLL_NUM,
            r.STYLE_NO,
            r.SNAME,
            QStringLiteral("(") + r.PASS_COM + QStringLiteral(") ") + r.LOT_NO,
            r.WS_NAME,
            r.GUBUN_NAME,
            r.WEIGHT,
            r.CHIM_SU};
}

} // namespace knit
