#pragma once

#include "records/WorkerList.h"

#include <QAbstractTableModel>

namespace knit {

// The workers of one team as the grid SS2 shows them: 10 rows, 16 columns
// in pairs. In pair k (columns 2k-1 and 2k) the odd column holds the worker
// code as read (a hidden column), the even column the shown text
// "name CR LF (code)". Each pair takes ten workers top to bottom.
class WorkerGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorkerGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // At most WorkerLimit workers are placed; the rest are not shown.
    void setWorkers(std::vector<WorkerEntry> workers);
    const std::vector<WorkerEntry>& workers() const { return m_workers; }

    // Text of a cell (both 1-based); "" for an empty cell or one outside.
    QString cellText(int column, int row) const;
    // Whether a column holds codes (the hidden odd columns).
    static bool isCodeColumn(int column) { return column % 2 == 1; }

private:
    std::vector<WorkerEntry> m_workers;
};

} // namespace knit
