/*
 * Serves the shift list rows to a Qt table view. setRows sorts the rows and resets the model. data
 * maps Qt's 0-based columns onto each row's 1-based result columns, and decimalsOf picks grouped
 * fixed-decimal text and right alignment for the numeric ones. The row setters change a stored row
 * in place, then emit dataChanged across that row's full width.
 */
#include "ShiftListModel.h"

#include "records/ShiftListQuery.h"

#include <stdexcept>

namespace knit {

namespace {

// Decimals of the numeric columns; -1 for a text column.
int decimalsOf(int column)
{
    // The column here is 1-based. For example, shiftcol::Weight (24) gives 2, so a stored "1234.5"
    // is displayed as "1,234.50".
    switch (column) {
    case shiftcol::Rpm:
    case shiftcol::ThisCount:
        return 1;
    case shiftcol::Weight:
        return 2;
    default:
        return -1;
    }
}

} // namespace

ShiftListModel::ShiftListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ShiftListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size();
}

int ShiftListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shiftcol::Count;
}

QString ShiftListModel::displayText(const ShiftListRow& row, int column)
{
    const QString& text = row.column(column);
    const int decimals = decimalsOf(column);
    return decimals < 0 ? text : groupedNumberText(text, decimals);
}

QVariant ShiftListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShiftListRow& r = m_rows[size_t(index.row())];
    // Qt column 0 is result column 1, so view column 23 shows the weight (shiftcol::Weight = 24).
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(r, column);
    case Qt::EditRole:
    case RawTextRole:
        // Edit and raw roles return the text exactly as read, without group separators or added
        // decimals.
        return r.column(column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(decimalsOf(column) < 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                          : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant ShiftListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= shiftcol::Count)
        return {};
    // The section is 0-based, and caption index 0 belongs to column 1, so the section indexes the
    // captions directly.
    return shiftListHeaderCaptions()[size_t(section)];
}

void ShiftListModel::setRows(std::vector<ShiftListRow> rows)
{
    beginResetModel();
    // The statement has no ORDER BY (its text stays as the server knows it):
    // the list is put in roll-number order here, as a person reads it.
    m_rows = sortedByRollNumber(std::move(rows));
    endResetModel();
}

const ShiftListRow& ShiftListModel::row(int r) const
{
    if (!hasRow(r))
        throw std::out_of_range("shift list row " + std::to_string(r));
    // r is 1-based, so row 1 is m_rows[0]. hasRow has already rejected 0 and anything past the
    // end.
    return m_rows[size_t(r - 1)];
}

ShiftListRow& ShiftListModel::mutableRow(int r)
{
    if (!hasRow(r))
        throw std::out_of_range("shift list row " + std::to_string(r));
    return m_rows[size_t(r - 1)];
}

void ShiftListModel::rowChanged(int r)
{
    // The 1-based r becomes Qt's 0-based row, and every column is covered because a change may
    // touch any field.
    emit dataChanged(index(r - 1, 0), index(r - 1, shiftcol::Count - 1));
}

void ShiftListModel::setLot(int r, const QString& lotNo, const QString& passCom)
{
    ShiftListRow& row = mutableRow(r);
    row.lotNo = lotNo;
    row.passCom = passCom;
    rowChanged(r);
}

void ShiftListModel::setWorkerCode(int r, const QString& workerCode)
{
    mutableRow(r).workerCode = workerCode;
    rowChanged(r);
}

void ShiftListModel::updateRow(int r, const std::function<void(ShiftListRow&)>& change)
{
    // The change runs on the stored row itself. If r is out of range, mutableRow throws before the
    // change runs, and no dataChanged is emitted.
    change(mutableRow(r));
    rowChanged(r);
}

} // namespace knit
