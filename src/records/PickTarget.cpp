/*
 * Sends lot and worker picks to the row the entry panel is editing. open stores the choice in the
 * shared FormState::PickFromUpdate. Every later read or write checks correcting() and goes either
 * to the shift-list row at SelectedRecordRow or to the board order at SelectedOrderSlot. open must
 * therefore run when a pick list opens, before lotKeys, setLot or setWorker.
 */
#include "PickTarget.h"

#include "records/ShiftListModel.h"
#include "terminal/OrderRows.h"

namespace knit {

PickTarget::PickTarget(FormState& state, OrderRows& orders, ShiftListModel& shiftList)
    : m_state(state), m_orders(orders), m_shiftList(shiftList)
{
}

void PickTarget::open(bool correctionBarVisible)
{
    // Only the value 1 counts as correcting, so a value never set routes picks to the order.
    m_state.PickFromUpdate = correctionBarVisible ? 1 : 0;
}

LotKeys PickTarget::lotKeys() const
{
    if (correcting()) {
        const int r = m_state.SelectedRecordRow;
        // A row that has left the shift list gives empty keys instead of reading a missing row.
        if (!m_shiftList.hasRow(r))
            return {};
        const ShiftListRow& row = m_shiftList.row(r);
        return {row.styleNo.trimmed(), row.comCode.trimmed(), row.nameNo.trimmed(), row.poNo.trimmed(),
                row.wsSerl.trimmed(), row.smpNo.trimmed(), row.bodyGubun.trimmed()};
    }
    const OrderRow& order = m_orders.at(m_state.SelectedOrderSlot);
    const auto text = [&](int column) { return order.text(column).trimmed(); };
    // The keys follow the same order as the correction branch: style, customer, name, PO, work
    // sheet serial, sample, body.
    return {text(ordercol::StyleNo), text(ordercol::CustomerCode), text(ordercol::NameNo2), text(ordercol::PoNo),
            text(ordercol::WsSerial), text(ordercol::SampleNo),   text(ordercol::BodyGubun)};
}

void PickTarget::setLot(const QString& lotNo, const QString& passCom)
{
    if (correcting()) {
        // A row that is no longer listed takes nothing, as the grid ignored
        // writes outside its rows.
        if (m_shiftList.hasRow(m_state.SelectedRecordRow))
            m_shiftList.setLot(m_state.SelectedRecordRow, lotNo, passCom);
        return;
    }
    // The lot and its pass company are written into the order slot as two separate column texts.
    m_orders.setText(m_state.SelectedOrderSlot, ordercol::LotNo, lotNo);
    m_orders.setText(m_state.SelectedOrderSlot, ordercol::PassCompany, passCom);
}

void PickTarget::setWorker(const QString& workerCode)
{
    if (correcting()) {
        if (m_shiftList.hasRow(m_state.SelectedRecordRow))
            m_shiftList.setWorkerCode(m_state.SelectedRecordRow, workerCode);
        return;
    }
    // A new roll takes its worker from the order row; a listed roll keeps its own through
    // setWorkerCode above.
    m_orders.setText(m_state.SelectedOrderSlot, ordercol::WorkerCode, workerCode);
}

} // namespace knit
