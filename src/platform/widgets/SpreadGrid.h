#pragma once

#include "TwipLayout.h"

#include <QPointer>
#include <QTableWidget>

class QAbstractItemModel;

namespace knit::ui {

// The grid of the floor terminal's lists and hidden order rows. Rows and
// columns are numbered from 1, as the screens count them; cells hold text.
// Painting can be switched off while a screen fills many cells.
class SpreadGrid : public QTableWidget, public TwipScaled {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);

    int maxRows() const { return rowCount(); }
    void setMaxRows(int rows);
    int maxCols() const { return columnCount(); }
    void setMaxCols(int cols);

    // "" for a cell outside the grid or never written.
    QString cellText(int row, int col) const;
    // Writing outside the grid is ignored, as the grid control did.
    void setCellText(int row, int col, const QString& text);
    // One whole row at once: values[0] goes to column 1.
    void setRowTexts(int row, const QStringList& values);

    // Makes the grid a view of a table model: it takes the model's size and
    // display texts now and follows every change (reset, rows inserted or
    // removed, changed cells). Screens then write the model, not the cells.
    // nullptr detaches; a model destroyed first detaches itself.
    void mirror(QAbstractItemModel* model);

    void setHeaderText(int col, const QString& text);
    QString headerText(int col) const;

    int activeRow() const;
    int activeCol() const;
    void setActiveCell(int row, int col);

    int leftColumn() const;
    void setLeftColumn(int col);

    void setRedraw(bool on) { setUpdatesEnabled(on); }
    bool redraw() const { return updatesEnabled(); }

    // Column width in twips at the design scale.
    void setColWidthTwips(int col, int twips);
    int colWidthTwips(int col) const;
    // Height of every row in twips at the design scale (0: the style's own).
    void setRowHeightTwips(int twips);
    int rowHeightTwips() const { return m_rowHeightTwips; }
    void setColHidden(int col, bool hidden) { setColumnHidden(col - 1, hidden); }
    bool colHidden(int col) const { return isColumnHidden(col - 1); }

    void setFontSize(double points);
    void setPixelsPerTwip(double pixelsPerTwip) override;

    // A column of people: its cells show a worker's name (on their first
    // line, over any lines after it) shortened to fit the cell in at most
    // lines lines, the given name always whole (NameFit). The cell's text
    // stays as written.
    void setNameColumn(int col, int lines);

signals:
    // A touch on a cell, 1-based.
    void cellTouched(int row, int col);

private:
    void applyColumnWidths();
    // Each header caption in its face (captionFont), made smaller where its
    // widest line is wider than its column (a Vietnamese second line), never
    // below ShrinkLimit of the header's size.
    void fitHeaderFonts();
    void fitHeaderFont(int column);
    static constexpr double ShrinkLimit = 0.75;
    void applyRowHeight();
    void refill();
    void refresh(int firstRow, int lastRow, int firstCol, int lastCol);

    QPointer<QAbstractItemModel> m_model;
    std::vector<QMetaObject::Connection> m_modelConnections;

    ScaledFont m_font;
    std::vector<int> m_widthTwips; // 0 = default
    int m_rowHeightTwips = 0;      // 0 = default
};

} // namespace knit::ui
