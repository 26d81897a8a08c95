#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace knit {

// The grid of the order progress search as typed rows: one row per order
// line the procedure returned, with "계" (work-sheet line), "소계" (style) and
// "합계" (customer) rows cut in at every change of those keys, in the order
// the rows arrive. Grid column c (1-based, 20 columns) is cells[c - 1].
enum class ProgressRowKind { Blank, Line, WorkSheetTotal, StyleTotal, CustomerTotal };

struct ProgressRow {
    ProgressRowKind kind = ProgressRowKind::Blank;
    QStringList cells;
    // On a "계" row: the number of order lines just above it whose notes
    // (column 15) show as one joined cell; 0 leaves them separate.
    int joinedNotes = 0;

    bool isTotal() const { return kind != ProgressRowKind::Blank && kind != ProgressRowKind::Line; }
};

// The four quantities of a line or a sum: ordered, shipped on the date,
// shipped so far, remaining (procedure fields 9 to 12).
struct Quantities {
    double ordered = 0, shipped = 0, shippedSoFar = 0, remaining = 0;

    Quantities& operator+=(const Quantities& q);
    bool operator==(const Quantities&) const = default;
};

class ProgressTable {
public:
    static constexpr int Columns = 20;
    // Grid columns (1-based) that the rows and their looks refer to.
    enum Column {
        ComCode = 1, Customer = 2, Buyer = 3, StyleNo = 4, Fabric = 5, Step = 6, DueDate = 7, NameNo = 8, Combo = 9,
        Ordered = 10, Shipped = 11, ShippedSoFar = 12, Remaining = 13, ShipTo = 14, Notes = 15, SubCom = 16,
        OutCom = 17, Needles = 18, PoNo = 19, WsSerl = 20
    };

    // No rows, every sum 0.
    void clear();
    // Appends one order line (the procedure's fields; missing ones are
    // empty), after the subtotal rows that a change of customer, style or
    // work-sheet line calls for. A quantity that is not a number throws
    // std::runtime_error after the line was appended, so the rows so far stay.
    // The fields become the row's cells: a caller done with its list moves it in.
    void addLine(QStringList fields);
    // The closing "계", "소계" and "합계" rows after the last line.
    void finish();

    const std::vector<ProgressRow>& rows() const { return m_rows; }
    const Quantities& grandTotal() const { return m_grand; }
    int lineCount() const { return m_lines; }

    // The label of a subtotal row and the column it stands in.
    static QString label(ProgressRowKind kind);
    static int labelColumn(ProgressRowKind kind);

private:
    struct Keys {
        QString com, customer, style, fabric, wsSerl, step, due;
        bool operator==(const Keys&) const = default;
    };
    // Appends one subtotal row: its kind gives the label ("계", "소계" or
    // "합계"), sums the four quantities, groupRows the rows it closes.
    void sbSubTotalRow(ProgressRowKind kind, const Quantities& sums, int groupRows);

    std::vector<ProgressRow> m_rows;
    Quantities m_workSheet, m_style, m_customer, m_grand;
    int m_groupRows = 0;
    int m_lines = 0;
    Keys m_keys;
};

// A quantity as the grid and the totals show it: one decimal, "," between
// thousands, "." as decimal mark ("#,###,##0.0": -1234.5 -> "-1,234.5").
QString formatQuantity(double value);

// A whole number rounded half to even (12.5 -> 12, 13.5 -> 14), as the
// ordered sums of the subtotal rows are shown.
long roundHalfEven(double value);

} // namespace knit
