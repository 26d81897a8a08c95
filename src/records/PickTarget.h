#pragma once

// Where a lot or worker pick lands. The entry panel SP4 edits either a new
// roll of the order chosen on the board (a row of the board's OrderRows,
// which SS shows, FormState::SelectedOrderSlot) or a listed roll under correction (a row of
// the shift list behind SS1, FormState::SelectedRecordRow). The pick lists
// record which one when they open (FormState::PickFromUpdate: 1 when the
// correction bar SPUP was showing), so a correction and a new roll never
// write into each other's row.

#include "terminal/FormState.h"
#include "terminal/LotKeys.h"

#include <QString>

namespace knit {

class ShiftListModel;
class OrderRows;

class PickTarget {
public:
    PickTarget(FormState& state, OrderRows& orders, ShiftListModel& shiftList);

    // Records where the picks of a list now opening go: the listed roll when
    // the correction bar is showing, else the order.
    void open(bool correctionBarVisible);
    bool correcting() const { return m_state.PickFromUpdate == 1; }

    // The seven lot keys of the row the entry belongs to, each trimmed.
    LotKeys lotKeys() const;

    // A lot and its pass company into the row: SS1 columns 21 and 30 of the
    // listed roll, or SS columns 4 and 38 of the order.
    void setLot(const QString& lotNo, const QString& passCom);
    // A worker code into the row: SS1 column 16 or SS column 26.
    void setWorker(const QString& workerCode);

private:
    FormState& m_state;
    OrderRows& m_orders;
    ShiftListModel& m_shiftList;
};

} // namespace knit
