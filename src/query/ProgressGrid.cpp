#include "ProgressGrid.h"

#include "query/controls/QueryControls.h"

#include <QHeaderView>

#include <cmath>

namespace knit::query {

namespace {

// The grid's units at the design scale: a character of the column width
// measure is 112 twips wide, a row height unit is a point (20 twips).
constexpr double TwipsPerCharacter = 112;
constexpr double DefaultWidthCharacters = 8.43;
constexpr double TwipsPerHeightUnit = 20;
// Every row is 20.4 high, the subtotal rows included. The established
// routine sets 20.4 only on the data rows and leaves the subtotal rows at the
// grid's default of 10.5, but 10.5 units (about 14 pixels) is less than the
// line of the grid's 9-point font: the subtotals, the figures read first,
// would be cut off at the bottom. One height for all rows keeps them readable.
constexpr double RowHeight = 20.4;
constexpr double HeaderHeight = 20.45;

} // namespace

ProgressGrid::ProgressGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("SS"));
    setModel(&m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_font.points = 9;
    const auto& columns = progressColumns();
    for (int c = 0; c < int(columns.size()); ++c)
        setColumnHidden(c, !columns[size_t(c)].shown);
    applySizes();
}

void ProgressGrid::showRows(std::vector<ProgressRow> rows)
{
    clearSpans();
    m_model.setRows(std::move(rows));
    joinNotes();
}

void ProgressGrid::showBlank()
{
    clearSpans();
    m_model.setBlank();
}

void ProgressGrid::joinNotes()
{
    const auto& rows = m_model.rows();
    for (int r = 0; r < int(rows.size()); ++r) {
        const int joined = rows[size_t(r)].joinedNotes;
        if (joined > 1)
            setSpan(r - joined, ProgressTable::Notes - 1, joined, 1);
    }
}

void ProgressGrid::setPixelsPerTwip(double pixelsPerTwip)
{
    m_font.pixelsPerTwip = pixelsPerTwip;
    applySizes();
}

void ProgressGrid::applySizes()
{
    const double scale = m_font.pixelsPerTwip;
    setFont(m_font.applyTo(QFont(monospacedFamily())));
    horizontalHeader()->setFont(font());
    const auto px = [scale](double twips) { return std::max(1, int(std::lround(twips * scale))); };
    verticalHeader()->setDefaultSectionSize(px(RowHeight * TwipsPerHeightUnit));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setFixedHeight(px(HeaderHeight * TwipsPerHeightUnit));
    const auto& columns = progressColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        const double width = columns[size_t(c)].width > 0 ? columns[size_t(c)].width : DefaultWidthCharacters;
        setColumnWidth(c, px(width * TwipsPerCharacter));
    }
}

void ProgressGrid::mousePressEvent(QMouseEvent* event)
{
    emit touched();
    QTableView::mousePressEvent(event);
}

} // namespace knit::query
