/*
 * Presents up to 80 worker entries as a fixed 10-row by 16-column table for Qt views. Worker i
 * fills row i % 10 of column pair i / 10, where the pair's odd column yields the raw code and its
 * even column the shown text. setWorkers swaps the whole list inside a model reset.
 */
#include "WorkerGridModel.h"

namespace knit {

WorkerGridModel::WorkerGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int WorkerGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : WorkerRowsPerPair;
}

int WorkerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : WorkerGridColumns;
}

QString WorkerGridModel::cellText(int column, int row) const
{
    if (column < 1 || column > WorkerGridColumns || row < 1 || row > WorkerRowsPerPair)
        return {};
    // Both columns of a pair map to one worker: column 4, row 2 gives (4 - 1) / 2 * 10 + (2 - 1) =
    // 11.
    const size_t i = size_t((column - 1) / 2 * WorkerRowsPerPair + (row - 1));
    if (i >= m_workers.size())
        return {};
    const WorkerEntry& w = m_workers[i];
    return isCodeColumn(column) ? w.code : w.shownText();
}

QVariant WorkerGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.column() + 1, index.row() + 1);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

void WorkerGridModel::setWorkers(std::vector<WorkerEntry> workers)
{
    if (workers.size() > size_t(WorkerLimit))
        workers.resize(size_t(WorkerLimit));
    beginResetModel();
    m_workers = std::move(workers);
    endResetModel();
}

} // namespace knit
