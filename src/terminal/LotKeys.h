#pragma once

// The seven keys of an order for its lot list, each trimmed when taken: from
// the order row on the board (a new roll) or from a listed roll under
// correction. The lot list reads them (production/LotList.h); the records'
// PickTarget takes them from the row the entry panel belongs to.

#include <QString>

namespace knit {

struct LotKeys {
    QString styleNo, comCode, nameNo, poNo, wsSerl, smpNo, bodyGubun;

    bool operator==(const LotKeys&) const = default;
};

} // namespace knit
