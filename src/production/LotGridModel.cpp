/*
 * Shows a flat list of lots as a grid of ten fixed rows and as many columns as setLots is given.
 * Cell (column, row) reads lot (column - 1) * 10 + (row - 1), so lots fill the grid column by
 * column. A cell past the end of the list is empty. PassCompanyGridModel is an identity proxy over
 * the same model that swaps DisplayRole for PassCompanyRole, so both grids read one list and reset
 * together.
 */
#include "LotGridModel.h"

namespace knit {

LotGridModel::LotGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int LotGridModel::rowCount(const QModelIndex& parent) const
{
    // Always ten rows at the top level, even with no lots.
    return parent.isValid() ? 0 : LotRowsPerColumn;
}

int LotGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

std::optional<LotEntry> LotGridModel::entryAt(int column, int row) const
{
    if (column < 1 || column > m_columns || row < 1 || row > LotRowsPerColumn)
        return std::nullopt;
    // Column 2, row 3 gives 1 * 10 + 2 = 12, the thirteenth lot. An index past the end of the list
    // is an empty cell.
    const size_t i = size_t((column - 1) * LotRowsPerColumn + (row - 1));
    if (i >= m_lots.size())
        return std::nullopt;
    return m_lots[i];
}

QVariant LotGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Model indices are 0-based while entryAt is 1-based, hence the + 1 on both.
    const std::optional<LotEntry> e = entryAt(index.column() + 1, index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
        return e ? e->lotNo : QString();
    case PassCompanyRole:
        return e ? e->passCom : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

void LotGridModel::setLots(std::vector<LotEntry> lots, int columnCount)
{
    // One reset covers both the lots and the column count, so views query the counts again.
    beginResetModel();
    m_lots = std::move(lots);
    m_columns = columnCount;
    endResetModel();
}

void LotGridModel::clearLots()
{
    // m_columns is left untouched, so the grid keeps its columns, now empty.
    beginResetModel();
    m_lots.clear();
    endResetModel();
}

PassCompanyGridModel::PassCompanyGridModel(LotGridModel* lots, QObject* parent) : QIdentityProxyModel(parent)
{
    setSourceModel(lots);
}

QVariant PassCompanyGridModel::data(const QModelIndex& index, int role) const
{
    // Only DisplayRole is swapped; alignment and the other roles pass through unchanged.
    if (role == Qt::DisplayRole)
        return QIdentityProxyModel::data(index, LotGridModel::PassCompanyRole);
    return QIdentityProxyModel::data(index, role);
}

} // namespace knit
