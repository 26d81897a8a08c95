#pragma once

#include "platform/widgets/TwipLayout.h"
#include "query/ProgressGridModel.h"

#include <QTableView>

namespace knit::query {

// The grid SS: a view of the search's rows with the columns' widths (in the
// grid's character units), hidden columns, row heights, and the notes of a
// work-sheet line joined into one cell over its lines.
class ProgressGrid final : public QTableView, public ui::TwipScaled {
    Q_OBJECT
public:
    explicit ProgressGrid(QWidget* parent = nullptr);

    ProgressGridModel& rows() { return m_model; }
    // Shows the model's rows: joins the notes cells the "계" rows call for.
    void showRows(std::vector<ProgressRow> rows);
    void showBlank();

    void setPixelsPerTwip(double pixelsPerTwip) override;

signals:
    // The first touch of the grid (the mouse pointer goes back to normal).
    void touched();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applySizes();
    void joinNotes();

    ProgressGridModel m_model;
    ui::ScaledFont m_font;
};

} // namespace knit::query
