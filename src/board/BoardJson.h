#pragma once

// The page's data: the board's figures as one JSON document, built once per
// refresh and served to every viewer as the same bytes.
//
//   {"current": true, "dataTime": "2026-03-02 09:15:30", "refreshSeconds": 15, "rotateSeconds": 20,
//    "idleMinutes": 60, "colours": {"open": "#c00000", "reached": "#ff8000", "over": "#ff8080"},
//    "shift": {"date": "2026/03/02", "code": "D", "start": "2026-03-02 06:00:00", "minutesIn": 195,
//              "previousDate": "2026/03/01", "previousCode": "V"},
//    "floor": {"rolls": 12, "kg": 250.5, "previousRolls": 10, "previousKg": 201},
//    "sections": [{"code": "01", "name": "...", <totals as floor>, "hourly": [8 kg], "previousHourly": [8 kg],
//                  "machines": [{"code", "name", "rolls", "kg", "lastRoll": "..." | null, "idleMinutes",
//                                "idle": "running" | "amber" | "red",
//                                "order": null | {"style", "colour", "orderedKg", "producedKg",
//                                                 "progress": "unknown" | "open" | "reached" | "over"}}]}],
//    "workers": [{"code", "name", "rolls", "kg"}]}
//
// "current" is false while the database gives no data: the figures are then
// the last ones read (at "dataTime"), or none at all (no "shift", empty lists).
// Texts from the database go in as JSON strings; the page writes them only as
// text, never as markup. Kilograms carry one decimal.

#include "board/BoardFigures.h"

#include <QByteArray>

namespace knit::board {

struct PageTiming {
    int refreshSeconds = 15;
    int rotateSeconds = 20;
};

QByteArray boardJson(const BoardFigures* figures, bool current, const PageTiming& timing);

} // namespace knit::board
