#pragma once

#include "startup/Statement.h"

#include <QString>

namespace knit {

// The columns that pick a machine's running order in MK_ROLL_ORDER, as texts
// of the order board or the production list (trimmed).
struct RollOrderKey {
    QString machineCode;
    QString poNo;
    QString comCode;
    QString wsSerial;   // number, unquoted
    QString nameNo;     // number, unquoted
    QString sampleNo;   // "" for an order without sample data
    QString bodyGubun;  // "" for an order without sample data
};

// Appends the match of the order after its machine, one condition a line:
//   " AND PO_NO = '..' ", " AND COM_CODE = '..' ", " AND WS_SERL = n ",
//   " AND NAME_NO = n ", then the sample number and body kind.
// Screens show a stored NULL sample number or body kind as an empty text, so
// those two are compared through ISNULL(.., ''): an order without sample data
// is matched by the empty text it shows.
void appendRollOrderMatch(Statement& s, const RollOrderKey& key);

} // namespace knit
