#pragma once

#include <QString>

namespace knit {

// The inspection room (1..4) preselected from the terminal's own address:
// its last three characters read as a number - 161/162 room 1, 163/164 room 2,
// 165/166 room 3, anything else room 4.
int inspectionRoomForAddress(const QString& terminalIp);

// The fabric caption of the entry panel: the fabric name, then the
// remaining-quantity note on a second line when the name is at most 50
// characters long, on the same line otherwise.
QString fabricCaption(const QString& fabricName, const QString& remainingNote);
// Its (bold) font size in points by length: > 95: 8, > 86: 9, > 72: 10, > 58: 11, else 12.
int fabricCaptionFontSize(const QString& caption);

// A shortfall in the general number format: no grouping, as many decimals
// as needed ("84.5", "0", "-12.25").
QString generalNumber(double value);

// The question asked before an order is taken when its quantity is already
// reached or the shift has changed since the board was loaded; while a
// language is set, the same in the operator's language after it (shiftLabel
// as shown, shownShiftLabel).
QString orderConfirmationText(const QString& workingDate, const QString& shiftLabel, const QString& fabricName,
                              const QString& workerName, double shortfall);

// The refusal of an order that the board marks as over-produced.
QString overProductionText();

} // namespace knit
