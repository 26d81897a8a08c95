/*
 * Backs the order progress grid with a table model: a fixed column table, a row list replaced
 * wholesale, and per-role cell data. Rows come in through setRows, which resets the model so views
 * re-read every row. Subtotal rows are centered up to their label column and shaded blue from it
 * onward. With no search yet, the model holds one row of empty cells.
 */
#include "ProgressGridModel.h"

#include <QBrush>
#include <QColor>

namespace knit {

namespace {

// Shading of the subtotal rows by level, and the blue of their label and sums.
QColor totalBackground(ProgressRowKind kind)
{
    // Deeper subtotal levels get darker grey, from work-sheet through style to customer; other
    // kinds get a default QColor.
    switch (kind) {
    case ProgressRowKind::WorkSheetTotal: return QColor(240, 240, 240);
    case ProgressRowKind::StyleTotal: return QColor(230, 230, 230);
    case ProgressRowKind::CustomerTotal: return QColor(220, 220, 220);
    default: return QColor();
    }
}
const QColor TotalText(0, 0, 250);

} // namespace

const std::vector<ProgressColumn>& progressColumns()
{
    // Entries follow the view's zero-based column order. A width of 0 makes the grid use its
    // default width, shown false hides the column, and quantity true formats and right-aligns its
    // figures.
    static const std::vector<ProgressColumn> columns = {
        {"COM_CODE", 0, false, false},  {"거래처", 6, true, false},     {"BUYER", 9, true, false},
        {"STYLE NO", 9, true, false},   {"원단명", 16, true, false},    {"차수", 2.5, true, false},
        {"납기", 8.5, true, false},     {"NAME_NO", 0, false, false},   {"콤보", 13.08, true, false},
        {"오더량", 7.5, true, true},    {"금일출고", 7.5, true, true},  {"출고누계", 7.5, true, true},
        {"잔량", 7.5, true, true},      {"출고처", 0, true, false},     {"전달사항", 14.58, true, false},
        {"SUB_COM", 0, false, false},   {"OUT_COM", 0, false, false},   {"침수", 0, true, false},
        {"PO_NO", 0, false, false},     {"WS_SERL", 0, false, false},
    };
    return columns;
}

ProgressGridModel::ProgressGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Starting blank gives the grid one empty line before any search runs.
    setBlank();
}

void ProgressGridModel::setRows(std::vector<ProgressRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ProgressGridModel::setBlank()
{
    ProgressRow blank;
    // The blank row gets one empty string per column, so every column reads as empty text.
    for (int c = 0; c < ProgressTable::Columns; ++c)
        blank.cells << QString();
    setRows({blank});
}

QString ProgressGridModel::cellText(int row, int col) const
{
    // Row and column are 1-based here: cellText(1, 1) reads the first cell of the first row.
    // Anything out of range gives an empty string.
    if (row < 1 || row > int(m_rows.size()) || col < 1 || col > ProgressTable::Columns)
        return QString();
    return m_rows[size_t(row - 1)].cells.value(col - 1);
}

int ProgressGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProgressGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ProgressTable::Columns;
}

QVariant ProgressGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const ProgressRow& row = m_rows[size_t(index.row())];
    // The 1-based column is compared with the 1-based label column of the row's kind.
    const int column = index.column() + 1;
    const ProgressColumn& columnDef = progressColumns()[size_t(index.column())];
    const int labelColumn = ProgressTable::labelColumn(row.kind);
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = row.cells.value(index.column());
        // A quantity cell such as " 1200 " is trimmed, parsed and shown through formatQuantity.
        // Text that does not parse is shown unchanged.
        if (columnDef.quantity && !text.trimmed().isEmpty()) {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            if (ok)
                return formatQuantity(value);
        }
        return text;
    }
    case Qt::EditRole:
        return row.cells.value(index.column());
    case Qt::TextAlignmentRole:
        // On a total row the label column itself is both centered and shaded, since both tests
        // include it.
        if (row.isTotal() && column <= labelColumn)
            return QVariant::fromValue(Qt::AlignCenter);
        if (columnDef.quantity)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (row.isTotal() && column >= labelColumn)
            return QBrush(totalBackground(row.kind));
        return QVariant();
    case Qt::ForegroundRole:
        if (row.isTotal() && column >= labelColumn)
            return QBrush(TotalText);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ProgressGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= ProgressTable::Columns)
        return QVariant();
    return QString::fromUtf8(progressColumns()[size_t(section)].header);
}

Qt::ItemFlags ProgressGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace knit
