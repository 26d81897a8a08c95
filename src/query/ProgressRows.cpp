/*
 * Turns the procedure's result lines into typed grid rows, cutting in subtotal rows when keys
 * change, and formats the numbers those rows show. addLine compares each line's keys with the
 * previous line's. Before appending the line, it emits the "계", "소계" and "합계" rows that the change
 * closes, using the running sums m_workSheet, m_style and m_customer. Each sum is reset after its
 * row, while m_grand is reset only by clear. finish closes the open groups after the final line,
 * and clear prepares for a new search.
 */
#include "ProgressRows.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace knit {

namespace {

// A quantity as the procedure gives it ("12.5", "-3", "0"), blanks around
// allowed; nothing for any other text. Reads the digits directly: it runs four
// times for each of thousands of lines.
std::optional<double> quantityValue(const QString& text)
{
    // Text longer than this buffer is rejected rather than read, which keeps the parse on the
    // stack.
    std::array<char, 64> digits;
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    // from_chars rejects a leading '+', so one is skipped here. "+3" reads as 3, but "++3" fails
    // at from_chars.
    if (begin < end && text.at(begin) == QLatin1Char('+'))
        ++begin;
    // Empty or whitespace-only text yields nothing, so a blank quantity cell throws in addLine.
    if (begin == end || end - begin > qsizetype(digits.size()))
        return std::nullopt;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        // Any non-ASCII character fails at once, before the narrowing to char below.
        if (c > 0x7F)
            return std::nullopt;
        digits[size_t(i - begin)] = char(c);
    }
    const char* last = digits.data() + (end - begin);
    double value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), last, value, std::chars_format::general);
    // The parse must consume every character: "12.5x" reads 12.5 but leaves "x", so it is
    // rejected.
    if (error != std::errc() || stop != last)
        return std::nullopt;
    return value;
}

// A sum as the subtotal rows hold it: fifteen significant digits, trailing
// zeros dropped ("12.25", "1e+15"), the text QString::number(x, 'g', 15) gives.
QString sumText(double value)
{
    std::array<char, 32> text;
    // Example: 0.1 + 0.2, stored as 0.30000000000000004, prints as "0.3". The fallback is taken
    // only if the buffer is too small and gives the same form.
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 15);
    return error == std::errc() ? QString::fromLatin1(text.data(), end - text.data()) : QString::number(value, 'g', 15);
}

} // namespace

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
    // Blank and Line fall to the default, with an empty label and column 0. sbSubTotalRow is only
    // called with the three total kinds.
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
    // value() gives an empty string for a missing column. Keys are trimmed here even though the
    // lines keep them as sent.
    auto keep = [&](int column) { return above.value(column - 1).trimmed(); };

    ProgressRow row;
    row.kind = kind;
    // All 20 cells start empty, so only the keys, the label and the four sums get filled.
    row.cells.resize(Columns);
    auto set = [&](int column, const QString& text) { row.cells[column - 1] = text; };
    set(ComCode, keep(ComCode));
    // A customer total keeps only ComCode. A style total adds Customer. A work-sheet total also
    // keeps style, fabric, serial, step and due date.
    if (kind != ProgressRowKind::CustomerTotal)
        set(Customer, keep(Customer));
    if (kind == ProgressRowKind::WorkSheetTotal) {
        for (int column : {StyleNo, Fabric, WsSerl, Step, DueDate})
            set(column, keep(column));
        // Only a "계" row with a positive count joins notes, and finish passes 0.
        if (groupRows > 0)
            row.joinedNotes = groupRows;
    }
    set(labelColumn(kind), label(kind));
    set(Ordered, QString::number(roundHalfEven(sums.ordered)));
    set(Shipped, sumText(sums.shipped));
    set(ShippedSoFar, sumText(sums.shippedSoFar));
    set(Remaining, sumText(sums.remaining));
    m_rows.push_back(std::move(row));
}

void ProgressTable::addLine(QStringList fields)
{
    // Padding to 20 lets short result rows index every column; fields past the 20th are dropped.
    fields.resize(Columns);
    // The keys are columns 1, 2, 4, 5, 20, 6 and 7. Index c - 1 holds column c, so fields[19] is
    // the work-sheet serial.
    const Keys keys{fields[0], fields[1], fields[3], fields[4], fields[19], fields[5], fields[6]};
    // The first line has no previous keys, so no subtotal goes before it.
    if (m_lines > 0) {
        // Checks run from the widest key down. A customer change emits three rows, from inner to
        // outer; a style change emits two; a fabric, serial, step or due change emits one.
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

    // Counts the lines since the last "계"; the next "계" row receives it as its joined notes count.
    ++m_groupRows;
    ++m_lines;
    ProgressRow row;
    row.kind = ProgressRowKind::Line;
    row.cells = std::move(fields);
    m_rows.push_back(std::move(row));
    // The row and its keys are stored before the quantities are read, so a throwing line stays and
    // the next line compares against it. Its quantities are not summed.
    m_keys = keys;

    const QStringList& cells = m_rows.back().cells;
    auto number = [&](int column) {
        const std::optional<double> value = quantityValue(cells[column - 1]);
        if (!value)
            throw std::runtime_error(QStringLiteral("Type mismatch (column %1: \"%2\")")
                                         .arg(column).arg(cells[column - 1]).toStdString());
        return *value;
    };
    // A braced list evaluates left to right, so the first bad column of 10 to 13 is the one
    // reported.
    const Quantities q{number(Ordered), number(Shipped), number(ShippedSoFar), number(Remaining)};
    m_workSheet += q;
    m_style += q;
    m_customer += q;
    // Each line's quantities go into all four sums.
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
    // A fixed English locale gives "," and "." whatever the system locale is.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(value, 'f', 1);
    // Values between -0.05 and 0, such as -0.04, format as "-0.0" and are shown as "0.0".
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
