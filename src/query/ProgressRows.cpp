#include "ProgressRows.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace knit {

Quantities& Quantities::operator+=(const Quantities& q)
{
    ordered += q.ordered;
    shipped += q.shipped;
    shippedSoFar += q.shippedSoFar;
    remaining += q.remaining;
    return *this;
}

void ProgressTable::clear()
{
    *this = ProgressTable();
}

QString ProgressTable::label(ProgressRowKind kind)
{
    switch (kind) {
    case ProgressRowKind::WorkSheetTotal: return QStringLiteral("계");
    case ProgressRowKind::StyleTotal: return QStringLiteral("소계");
    case ProgressRowKind::CustomerTotal: return QStringLiteral("합계");
    default: return QString();
    }
}

int ProgressTable::labelColumn(ProgressRowKind kind)
{
    switch (kind) {
    case ProgressRowKind::WorkSheetTotal: return Combo;
    case ProgressRowKind::StyleTotal: return Buyer;
    case ProgressRowKind::CustomerTotal: return Customer;
    default: return 0;
    }
}

void ProgressTable::sbSubTotalRow(ProgressRowKind kind, const Quantities& sums, int groupRows)
{
    // The key texts come from the row above: the last line, or the subtotal
    // appended just before, which carries the same keys.
    const QStringList above = m_rows.empty() ? QStringList() : m_rows.back().cells;
    auto keep = [&](int column) { return above.value(column - 1).trimmed(); };

    ProgressRow row;
    row.kind = kind;
    for (int c = 0; c < Columns; ++c)
        row.cells << QString();
    auto set = [&](int column, const QString& text) { row.cells[column - 1] = text; };
    set(ComCode, keep(ComCode));
    if (kind != ProgressRowKind::CustomerTotal)
        set(Customer, keep(Customer));
    if (kind == ProgressRowKind::WorkSheetTotal) {
        for (int column : {StyleNo, Fabric, WsSerl, Step, DueDate})
            set(column, keep(column));
        if (groupRows > 0)
            row.joinedNotes = groupRows;
    }
    set(labelColumn(kind), label(kind));
    set(Ordered, QString::number(roundHalfEven(sums.ordered)));
    set(Shipped, QString::number(sums.shipped, 'g', 15));
    set(ShippedSoFar, QString::number(sums.shippedSoFar, 'g', 15));
    set(Remaining, QString::number(sums.remaining, 'g', 15));
    m_rows.push_back(std::move(row));
}

void ProgressTable::addLine(const QStringList& fields)
{
    const Keys keys{fields.value(0), fields.value(1), fields.value(3), fields.value(4),
                    fields.value(19), fields.value(5), fields.value(6)};
    if (m_lines > 0) {
        if (keys.com != m_keys.com || keys.customer != m_keys.customer) {
            sbSubTotalRow(ProgressRowKind::WorkSheetTotal, m_workSheet, m_groupRows);
            sbSubTotalRow(ProgressRowKind::StyleTotal, m_style, m_groupRows);
            sbSubTotalRow(ProgressRowKind::CustomerTotal, m_customer, m_groupRows);
            m_groupRows = 0;
            m_workSheet = m_style = m_customer = Quantities();
        } else if (keys.style != m_keys.style) {
            sbSubTotalRow(ProgressRowKind::WorkSheetTotal, m_workSheet, m_groupRows);
            sbSubTotalRow(ProgressRowKind::StyleTotal, m_style, m_groupRows);
            m_groupRows = 0;
            m_workSheet = m_style = Quantities();
        } else if (keys.fabric != m_keys.fabric || keys.wsSerl != m_keys.wsSerl || keys.step != m_keys.step
                   || keys.due != m_keys.due) {
            sbSubTotalRow(ProgressRowKind::WorkSheetTotal, m_workSheet, m_groupRows);
            m_groupRows = 0;
            m_workSheet = Quantities();
        }
    }

    ++m_groupRows;
    ++m_lines;
    ProgressRow row;
    row.kind = ProgressRowKind::Line;
    for (int c = 0; c < Columns; ++c)
        row.cells << fields.value(c);
    m_rows.push_back(std::move(row));
    m_keys = keys;

    auto number = [&](int column) {
        bool ok = false;
        const QString text = fields.value(column - 1).trimmed();
        const double value = text.toDouble(&ok);
        if (!ok)
            throw std::runtime_error(QStringLiteral("Type mismatch (column %1: \"%2\")")
                                         .arg(column).arg(fields.value(column - 1)).toStdString());
        return value;
    };
    const Quantities q{number(Ordered), number(Shipped), number(ShippedSoFar), number(Remaining)};
    m_workSheet += q;
    m_style += q;
    m_customer += q;
    m_grand += q;
}

void ProgressTable::finish()
{
    // Closing rows carry no group count: the last group's notes stay apart.
    sbSubTotalRow(ProgressRowKind::WorkSheetTotal, m_workSheet, 0);
    sbSubTotalRow(ProgressRowKind::StyleTotal, m_style, 0);
    sbSubTotalRow(ProgressRowKind::CustomerTotal, m_customer, 0);
}

QString formatQuantity(double value)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(value, 'f', 1);
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

long roundHalfEven(double value)
{
    // The default rounding direction of the floating-point environment is
    // to nearest, ties to even.
    return std::lrint(value);
}

} // namespace knit
