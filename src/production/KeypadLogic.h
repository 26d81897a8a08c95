#pragma once

// The on-screen keypad without its widgets: the two key blocks (BTN_STR,
// BTN_NUM), what each key does to the current input target, when keys count
// at all, and the highlight of the count field.
//
// Use (in the window):
//   building the keys:  for (const knit::keypad::Key& k : knit::keypad::letterKeys()) ... BTN_STR(k.index)
//                       at (k.row, k.column) spanning (k.rowSpan, k.columnSpan), face k.face
//   BTN_NUM_Click(i) / BTN_STR_Click(i):
//       state.IdleMillis = 0;                                   // even when the key is ignored
//       if (!knit::keypad::keyCounts({SP4 visible, SP3 ..., SP5 ..., SP2 ..., SPBarcode ..., SP6 ...})) return;
//       const QString field = knit::keypad::targetControl(state.InputTarget);   // "" -> nothing
//       const auto r = knit::keypad::applyKey(state.InputTarget, knit::keypad::numberKey(i), <field's text>);
//       if (r.applies) { set the field's text to r.text; if (r.takeFocus) give the field the focus; }
//   sbInputFocus(name):
//       const auto f = knit::keypad::inputFocus(name);
//       SPLOT_NO, SPRPM, SPWEIGHT back colour = colors::White; SPROLL_COUNT back colour = f.rollCountColour;
//       if (f.clearRollCount) LBLROLL_COUNT caption = "";

#include "platform/VbColor.h"

#include <QString>

#include <vector>

namespace knit::keypad {

// The values of InputTarget.
namespace target {
inline const QString Password = QStringLiteral("TXTPW");
inline const QString RollCount = QStringLiteral("SPROLL_COUNT");
inline const QString Barcode = QStringLiteral("SPBARCODE");
} // namespace target

enum class Block { Letters, Numbers };      // BTN_STR, BTN_NUM
enum class KeyKind { Character, Delete, Back };

struct Key {
    Block block;
    int index;          // index in its control array
    KeyKind kind;
    QString enters;     // the characters the key appends; "" for DELETE and back
    QString face;       // what the key shows
    int row, column;    // 1-based place in its block
    int rowSpan = 1, columnSpan = 1;
    // Which meaning of a worded face its translation takes (the DELETE
    // that empties the field is not the DELETE of a roll); nullptr for none.
    const char* faceMeaning = nullptr;
};

// Letter block BTN_STR 0..26 (ten columns, three rows), by index.
const std::vector<Key>& letterKeys();
// Numeric block BTN_NUM 0..13 (five columns, three rows), by index.
const std::vector<Key>& numberKeys();
// One key; an index outside the block throws std::out_of_range.
const Key& letterKey(int index);
const Key& numberKey(int index);

// Name of the control that a target types into: "TXTPW", "LBLROLL_COUNT",
// "TxtBarcode"; "" for no target or an unknown one.
QString targetControl(const QString& inputTarget);

struct KeyResult {
    bool applies = false;    // false: the key is ignored for this target
    QString text;            // the field's new text
    bool takeFocus = false;  // the field takes the focus afterwards
};

// What a key does to the field of the target, given the field's text now.
// Characters are appended to the trimmed text. Per target:
//   TXTPW:        any character key appends and focuses; back and DELETE empty and focus.
//   SPROLL_COUNT: number keys append; back only trims; letters are ignored; DELETE empties.
//   SPBARCODE:    number keys append (focus stays); back only trims;
//                 letters append and focus; DELETE empties and focuses.
KeyResult applyKey(const QString& inputTarget, const Key& key, const QString& fieldText);

// Panels that make a key count: at least one of them must be visible.
struct VisiblePanels {
    bool SP4 = false, SP3 = false, SP5 = false, SP2 = false, SPBarcode = false, SP6 = false;
};
bool keyCounts(const VisiblePanels& visible);

// The highlight after sbInputFocus(name): only the count panel is ever lit,
// and lighting it empties the count so the operator types it from scratch.
struct InputFocus {
    VbColor rollCountColour = colors::White;  // back colour of SPROLL_COUNT; the other three stay white
    bool clearRollCount = false;
};
InputFocus inputFocus(const QString& name);

} // namespace knit::keypad
