/*
 * A QTableWidget addressed from 1, with sizes given in twips and scaled by pixelsPerTwip. It can
 * also copy a QAbstractItemModel into its own items. The CellFace delegate chooses a font for each
 * cell's text and shortens names in the columns registered by setNameColumn. Column widths stay in
 * m_widthTwips and are applied again when the scale changes. Header fonts are refitted when a
 * header's text, width or font changes, or when the scale changes. mirror connects to the model:
 * structural signals refill the whole grid, and dataChanged refreshes only the changed range.
 */
#include "SpreadGrid.h"

#include "NameFit.h"
#include "TouchLook.h"

#include <QAbstractItemModel>
#include <QApplication>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>
#include <map>

namespace knit::ui {

namespace {

// How a cell is drawn: each cell's text in one face (a Vietnamese name in the
// face that has all its letters, never patched from two fonts), and the names
// of a column of people shortened to fit their cell.
class CellFace final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Filled by setNameColumn; the value is the maxLines given to fitNameLines.
    std::map<int, int> nameColumns; // 0-based column -> lines

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The font metrics are reset too; otherwise the style would measure the text in the old
        // font.
        option->font = captionFont(option->font, option->text);
        option->fontMetrics = QFontMetrics(option->font);
        const auto names = nameColumns.find(index.column());
        // Other columns, and cells with an empty rectangle, keep their full text.
        if (names == nameColumns.end() || option->rect.isEmpty())
            return;
        const QWidget* view = option->widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        // The focus frame margin plus one pixel is kept on each side, so the width for the name is
        // the cell width minus twice this margin.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QFontMetricsF metrics(option->font);
        // The delegate's display text carries its line breaks as line separators.
        QString text = option->text;
        // fitNameLines splits on '\n', so the separators are converted for it and converted back
        // afterwards.
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text = fitNameLines(text, option->rect.width() - 2 * margin, names->second,
                            [&metrics](const QString& line) { return metrics.horizontalAdvance(line); });
        option->text = text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
};

} // namespace

SpreadGrid::SpreadGrid(QWidget* parent) : QTableWidget(parent)
{
    // The grid is read-only with single whole-row selection. The delegate is parented to the grid,
    // which owns it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_font.points = 12;
    setFont(m_font.applyTo(font()));
    setItemDelegate(new CellFace(this));
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) { fitHeaderFont(logical); });
    // Qt's 0-based cell is reported 1-based.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { emit cellTouched(row + 1, col + 1); });
}

void SpreadGrid::setMaxRows(int rows)
{
    setRowCount(std::max(0, rows));
}

void SpreadGrid::setMaxCols(int cols)
{
    setColumnCount(std::max(0, cols));
    // m_widthTwips stays as long as the column count: new columns get 0, and dropped columns lose
    // their widths.
    m_widthTwips.resize(static_cast<size_t>(std::max(0, cols)), 0);
}

QString SpreadGrid::cellText(int row, int col) const
{
    // item() is null outside the grid and for a cell never written, which gives an empty string.
    const QTableWidgetItem* it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void SpreadGrid::setCellText(int row, int col, const QString& text)
{
    if (row < 1 || col < 1 || row > rowCount() || col > columnCount())
        return;
    // An existing item is reused, so the alignment set on it stays.
    if (QTableWidgetItem* it = item(row - 1, col - 1))
        it->setText(text);
    else
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

void SpreadGrid::setRowTexts(int row, const QStringList& values)
{
    // Values beyond the last column are dropped by setCellText's range check.
    for (int c = 0; c < values.size(); ++c)
        setCellText(row, c + 1, values[c]);
}

void SpreadGrid::mirror(QAbstractItemModel* model)
{
    // The old model's connections are cut first, so it no longer drives the grid. With nullptr,
    // the cells keep their last texts.
    for (const QMetaObject::Connection& c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    if (!model)
        return;
    // Structural changes refill the whole grid, since rows and columns may have moved.
    const auto refillAll = [this] { refill(); };
    m_modelConnections = {
        connect(model, &QAbstractItemModel::modelReset, this, refillAll),
        connect(model, &QAbstractItemModel::layoutChanged, this, refillAll),
        connect(model, &QAbstractItemModel::rowsInserted, this, refillAll),
        connect(model, &QAbstractItemModel::rowsRemoved, this, refillAll),
        connect(model, &QAbstractItemModel::columnsInserted, this, refillAll),
        connect(model, &QAbstractItemModel::columnsRemoved, this, refillAll),
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    refresh(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
                }),
    };
    // Fills the grid once when the model is attached.
    refill();
}

void SpreadGrid::refill()
{
    if (!m_model)
        return;
    // Columns are sized before rows. With an empty model, refresh gets lastRow -1 and its loop
    // does nothing.
    setMaxCols(m_model->columnCount());
    setMaxRows(m_model->rowCount());
    refresh(0, rowCount() - 1, 0, columnCount() - 1);
    // Brings the scroll ranges in line with the new size.
    updateGeometries();
}

void SpreadGrid::refresh(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (!m_model)
        return;
    // No painting while many cells change; the earlier state afterwards.
    const bool wasOn = redraw();
    setRedraw(false);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            const QModelIndex index = m_model->index(r, c);
            // Model indices are 0-based and setCellText is 1-based; cells outside the grid are
            // skipped there.
            setCellText(r + 1, c + 1, index.data(Qt::DisplayRole).toString());
            // The model decides the look of a cell (a weight right-aligned).
            const QVariant alignment = index.data(Qt::TextAlignmentRole);
            // A missing alignment leaves the item's current alignment as it is.
            if (alignment.isValid())
                if (QTableWidgetItem* it = item(r, c))
                    it->setTextAlignment(alignment.value<Qt::Alignment>());
        }
    setRedraw(wasOn);
}

void SpreadGrid::setHeaderText(int col, const QString& text)
{
    if (col < 1 || col > columnCount())
        return;
    // The new item replaces the old one, and its font is fitted at once.
    setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
    fitHeaderFont(col - 1);
}

// Every column's header: the grid's font or its size changed.
void SpreadGrid::fitHeaderFonts()
{
    for (int c = 0; c < columnCount(); ++c)
        fitHeaderFont(c);
}

// One column's header (0-based), when its text or its width changed.
void SpreadGrid::fitHeaderFont(int c)
{
    QTableWidgetItem* item = horizontalHeaderItem(c);
    // A column without a header item has nothing to fit.
    if (!item)
        return;
    const QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString text = item->text();
    QFont font = captionFont(header->font(), text);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const double room = header->sectionSize(c) - 2 * margin;
    // Only fonts sized in pixels are shrunk. The new size is the room-to-width ratio, but not
    // below ShrinkLimit: size 20, room 90 and widest 120 give max(15, 15) = 15, and widest 200
    // also gives 15 instead of 9.
    if (widest > room && room > 0 && font.pixelSize() > 0)
        font.setPixelSize(std::max(int(std::ceil(font.pixelSize() * ShrinkLimit)),
                                   int(std::floor(font.pixelSize() * room / widest))));
    // A font that matches the header's gets no font of its own, and a stale font role is cleared,
    // so the header font applies.
    if (font != header->font())
        item->setFont(font);
    else if (item->data(Qt::FontRole).isValid())
        item->setData(Qt::FontRole, QVariant());
}

QString SpreadGrid::headerText(int col) const
{
    const QTableWidgetItem* it = horizontalHeaderItem(col - 1);
    return it ? it->text() : QString();
}

int SpreadGrid::activeRow() const
{
    return currentRow() + 1;
}

int SpreadGrid::activeCol() const
{
    return currentColumn() + 1;
}

void SpreadGrid::setActiveCell(int row, int col)
{
    setCurrentCell(row - 1, col - 1);
}

int SpreadGrid::leftColumn() const
{
    // Scrolling by whole columns, the scroll position counts the shown
    // columns before the first one on screen; the left column is the first
    // column (hidden ones included) that has that many shown columns before it.
    if (horizontalScrollMode() == QAbstractItemView::ScrollPerItem) {
        // Example: columns 1 to 5 with column 2 hidden and value 2. The count reaches 2 at index
        // 3, so the result is 4.
        const int position = horizontalScrollBar()->value();
        int shownBefore = 0;
        for (int c = 0; c < columnCount(); ++c) {
            if (shownBefore == position)
                return c + 1;
            if (!isColumnHidden(c))
                ++shownBefore;
        }
        // A position past every column gives the last column.
        return columnCount();
    }
    // columnAt gives -1 for an empty viewport, which becomes 0.
    return columnAt(0) + 1;
}

void SpreadGrid::setLeftColumn(int col)
{
    if (col < 1 || col > columnCount())
        return;
    if (horizontalScrollMode() == QAbstractItemView::ScrollPerItem) {
        int shownBefore = 0;
        // Counts the shown columns before col; for a hidden col the view starts at the next shown
        // column.
        for (int c = 0; c < col - 1; ++c)
            if (!isColumnHidden(c))
                ++shownBefore;
        // The scroll range follows the geometry, which may not be laid out
        // yet for a grid that was just filled.
        updateGeometries();
        horizontalScrollBar()->setValue(shownBefore);
        return;
    }
    // Adds the scroll offset to the viewport position to get the column's absolute pixel position,
    // which is the scroll value.
    horizontalScrollBar()->setValue(columnViewportPosition(col - 1) + horizontalOffset());
}

void SpreadGrid::setRowHeightTwips(int twips)
{
    m_rowHeightTwips = twips;
    applyRowHeight();
}

void SpreadGrid::applyRowHeight()
{
    // Zero or less keeps the style's row height.
    if (m_rowHeightTwips <= 0)
        return;
    const int pixels = static_cast<int>(std::lround(m_rowHeightTwips * m_font.pixelsPerTwip));
    // A minimum of 1 keeps small twip heights from being raised to the header's minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void SpreadGrid::setColWidthTwips(int col, int twips)
{
    if (col < 1 || col > columnCount())
        return;
    // The twips are stored so that setPixelsPerTwip can compute the width again at a new scale.
    m_widthTwips[static_cast<size_t>(col - 1)] = twips;
    // A changed width refits its header through sectionResized.
    setColumnWidth(col - 1, static_cast<int>(std::lround(twips * m_font.pixelsPerTwip)));
}

int SpreadGrid::colWidthTwips(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    return m_widthTwips[static_cast<size_t>(col - 1)];
}

void SpreadGrid::applyColumnWidths()
{
    for (int c = 0; c < columnCount(); ++c) {
        // Columns left at 0 keep their current width.
        const int t = m_widthTwips[static_cast<size_t>(c)];
        if (t > 0)
            setColumnWidth(c, static_cast<int>(std::lround(t * m_font.pixelsPerTwip)));
    }
}

void SpreadGrid::setNameColumn(int col, int lines)
{
    // The rule is stored only while the delegate is a CellFace; the viewport is updated either
    // way.
    if (auto* face = dynamic_cast<CellFace*>(itemDelegate()))
        face->nameColumns[col - 1] = lines;
    viewport()->update();
}

void SpreadGrid::setFontSize(double points)
{
    m_font.points = points;
    setFont(m_font.applyTo(font()));
    // Every header is refitted after the font changes.
    fitHeaderFonts();
}

void SpreadGrid::setPixelsPerTwip(double pixelsPerTwip)
{
    // An unchanged scale does nothing; otherwise the font, widths, row height and headers are all
    // recomputed from their twips.
    if (m_font.pixelsPerTwip == pixelsPerTwip)
        return;
    m_font.pixelsPerTwip = pixelsPerTwip;
    setFont(m_font.applyTo(font()));
    applyColumnWidths();
    applyRowHeight();
    fitHeaderFonts();
}

} // namespace knit::ui
