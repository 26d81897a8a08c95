#pragma once

#include "query/ProgressRows.h"

#include <QAbstractTableModel>

#include <vector>

namespace knit {

// One column of the grid SS: header, width in the grid's character units
// (0 for the grid's default width), whether it shows and whether it holds a
// quantity (shown with one decimal).
struct ProgressColumn {
    const char* header;
    double width;
    bool shown;
    bool quantity;
};

// The 20 columns of SS, column c at index c - 1.
const std::vector<ProgressColumn>& progressColumns();

// The grid SS as a view of the search's typed rows. Lines show their texts,
// quantities with one decimal; subtotal rows are shaded by level, their
// label and sums in blue, their key columns centred. With no search yet (or
// an empty result) the grid holds one blank row.
class ProgressGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProgressGridModel(QObject* parent = nullptr);

    // The rows so far (also after a failed fill: what was built stays).
    void setRows(std::vector<ProgressRow> rows);
    // One blank row.
    void setBlank();
    const std::vector<ProgressRow>& rows() const { return m_rows; }

    // Text of a cell, 1-based as the screens count (row 1 is the first row).
    QString cellText(int row, int col) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ProgressRow> m_rows;
};

} // namespace knit
