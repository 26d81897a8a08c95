/*
 * Turns the board statement's result texts into rows with 1-based column access and exposes them
 * as a read-only Qt table model. OrderRow pads or cuts its texts to ordercol::Count, so every
 * column from 1 to Count is readable. OrderRows replaces all rows through a model reset and edits
 * single cells with a dataChanged signal, so a view mirroring the model follows both. columnNumber
 * and orderOverProduced read figures from a raw text list and throw OrderRowError on a column that
 * is no number.
 */
#include "OrderRows.h"

#include "platform/OperatorLanguage.h"

#include <QCoreApplication>

#include <cmath>

namespace knit {

QString shownRemainingNote(const QString& note)
{
    static const QString word = QStringLiteral("생산잔량");
    // The note comes back unchanged when operatorLanguageLine gives an empty text or the note
    // lacks the statement's word.
    const QString line = operatorLanguageLine(QCoreApplication::translate("terminal", "REMAIN"));
    if (line.isEmpty() || !note.contains(word))
        return note;
    QString shown = note;
    // replace works on the copy and swaps every occurrence of the word.
    return shown.replace(word, line);
}

QString shownLotCaption()
{
    return QCoreApplication::translate("terminal", "LOT NO");
}

double columnNumber(const QStringList& row, int n)
{
    // n is 1-based and must lie within row; callers pass ordercol constants.
    const QString& raw = row.at(n - 1);
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw OrderRowError(QStringLiteral("Type mismatch: column %1 (\"%2\") is not a number.").arg(n).arg(raw));
    return v;
}

bool orderOverProduced(const QStringList& row)
{
    return columnNumber(row, ordercol::OverProduction) > 0;
}

OrderRow::OrderRow() : m_texts(ordercol::Count) {}

OrderRow::OrderRow(QStringList texts) : m_texts(std::move(texts))
{
    // Padding uses empty strings, so a 30-text row reads "" in columns 31 to 38, and a 40-text row
    // loses its last two.
    m_texts.resize(ordercol::Count);
}

QString OrderRow::text(int column) const
{
    // Outside 1..Count the result is a null QString.
    return column >= 1 && column <= ordercol::Count ? m_texts.at(column - 1) : QString();
}

void OrderRow::setText(int column, const QString& text)
{
    if (column >= 1 && column <= ordercol::Count)
        m_texts[column - 1] = text;
}

void OrderRows::setRows(std::vector<OrderRow> rows)
{
    // The reset tells attached views to drop their indexes before the vector is swapped.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const OrderRow& OrderRows::at(int row) const
{
    static const OrderRow empty;
    // The static empty row gives callers a reference that stays valid for any out-of-range row.
    return row >= 1 && row <= count() ? m_rows[size_t(row - 1)] : empty;
}

void OrderRows::setText(int row, int column, const QString& text)
{
    if (row < 1 || row > count() || column < 1 || column > ordercol::Count)
        return;
    m_rows[size_t(row - 1)].setText(column, text);
    // Model indexes are 0-based, so row r and column c of this API become (r-1, c-1).
    const QModelIndex cell = index(row - 1, column - 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int OrderRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int OrderRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ordercol::Count;
}

QVariant OrderRows::data(const QModelIndex& index, int role) const
{
    // checkIndex refuses indexes that are out of range, from another model, or that have a parent.
    // Only the display and edit roles carry text.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[size_t(index.row())].text(index.column() + 1);
}

} // namespace knit
