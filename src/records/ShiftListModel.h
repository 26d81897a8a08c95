#pragma once

#include "records/ShiftListRow.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace knit {

// The rows of the shift production list, as the grid SS1 shows them: 30
// columns with their established header captions, one row per roll.
//
// Rows are numbered from 1 where the terminal counts them (SelectedRecordRow);
// Qt's model indexes stay 0-based. The model owns the rows: the correction,
// the deletion, the reprint and the picks read them with row() and change
// them with setLot(), setWorkerCode() or updateRow(), which tell the view.
//
// Display: RPM and revolution count with one decimal, the weight with two,
// all three grouped and right-aligned; every other cell shows its text as read.
// RawTextRole gives each cell's text exactly as the statement returned it.
class ShiftListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RawTextRole = Qt::UserRole + 1 };

    explicit ShiftListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows in roll-number order, whatever order the server gave.
    void setRows(std::vector<ShiftListRow> rows);
    void clear() { setRows({}); }
    const std::vector<ShiftListRow>& rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }

    // Row r (1-based). hasRow is false for 0, for rows past the end and after
    // the list was rebuilt without it; row() then throws std::out_of_range.
    bool hasRow(int r) const { return r >= 1 && r <= size(); }
    const ShiftListRow& row(int r) const;

    // The lot and pass company picked for row r (1-based).
    void setLot(int r, const QString& lotNo, const QString& passCom);
    // The worker code picked for row r (1-based).
    void setWorkerCode(int r, const QString& workerCode);
    // Any other change of row r (1-based); the view repaints the row.
    void updateRow(int r, const std::function<void(ShiftListRow&)>& change);

    // The text a shown cell displays (column 1-based).
    static QString displayText(const ShiftListRow& row, int column);

private:
    ShiftListRow& mutableRow(int r);
    void rowChanged(int r);

    std::vector<ShiftListRow> m_rows;
};

} // namespace knit
