#pragma once

// What one order panel of the machine order board shows, from one board row.
//
// Use (in sbOrderBoard, for i = 1..min(5, n), inside the window's error trap):
//   const knit::OrderPanel p = knit::orderPanelFor(board.rows[i-1], n);   // may throw
//   BTNEND(i):   visible = p.endVisible, back colour = p.endColour
//   BTNORD(i):   back colour = p.orderColour, caption = p.orderCaption, font size = p.orderFontPoints
//   SPORD(i):    shown
//   LBLORD_WORKER(i), LBLORD_WORKER1(i): caption = p.worker (then the one/two-line placement)
//   LBLORD_TARGETS(i): p.targets in p.targetsColour;  LBLORD_MAKE(i): p.made in p.madeColour
//   LBLMI(i):    p.missing in p.missingColour
// Colours are VbColor (platform/VbColor.h): call toQColor() when applying them.
// A column that is not a number throws OrderRowError; computing the whole
// panel before touching any widget keeps the panels already filled intact.

#include "platform/VbColor.h"
#include "terminal/OrderRows.h"

#include <QString>
#include <QStringList>


namespace knit {

namespace ordercolors {
inline constexpr VbColor Normal{0xE6D9D9};    // order and end buttons
inline constexpr VbColor Marked{0x8080FF};    // over-produced order; end button of a finished order
inline constexpr VbColor Grey{0x808080};      // an ordered or produced weight of zero
inline constexpr VbColor MissingOpen{0xC0};   // weight still to make
inline constexpr VbColor MissingDone{0x80FF}; // weight reached or passed
} // namespace ordercolors

struct OrderPanel {
    bool endVisible = false;
    VbColor endColour = ordercolors::Normal;
    VbColor orderColour = ordercolors::Normal;
    QString orderCaption;      // fabric, CR LF, "     LOT NO : " lot, "   " remaining-weight note
    int orderFontPoints = 12;  // chosen from the caption's length before the note
    QString worker;
    QString targets;           // ordered kg, "0.00"
    VbColor targetsColour = colors::ButtonText;
    QString made;              // produced kg in this shift, "0.00"
    VbColor madeColour = colors::ButtonText;
    QString missing;           // ordered - produced, "0.00"
    VbColor missingColour = ordercolors::MissingOpen;
};

// The panel for one row (result columns 1..38 at indexes 0..37) of a board
// of rowCount rows.
OrderPanel orderPanelFor(const QStringList& row, int rowCount);
inline OrderPanel orderPanelFor(const OrderRow& row, int rowCount) { return orderPanelFor(row.texts(), rowCount); }

// Font size of an order caption (fabric + CR LF + lot part) by its length.
int orderCaptionPoints(qsizetype length);

// A number in the "0.00" format: two decimals, halves rounded away from zero,
// rounded on the value's shortest decimal form (so 1.005 gives "1.01").
QString formatTwoDecimals(double value);

} // namespace knit
