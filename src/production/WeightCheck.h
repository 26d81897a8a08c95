#pragma once

#include "platform/VbColor.h"
#include "production/UsualWeight.h"

#include <QObject>

#include <optional>

namespace knit {

class EntryPanel;

// The check of a new roll's reading against its order's usual weight, on the
// entry panel: order selection hands it the usual weight it read, the panel
// then shows "usual 18.4 kg" under the reading and turns the weight panel
// amber as soon as the scale's reading lies outside the tolerance; the save
// asks before it stores such a roll (warningFor).
//
// It works only while the new-roll bar SPINS is up: a roll opened for
// correction is never compared with the last order's weight.
//
// A QObject without a parent: its one owner is whoever made it (the window),
// and its watch on the reading ends with whichever of the two goes first.
class WeightCheck : public QObject {
public:
    explicit WeightCheck(EntryPanel& entry);

    void setTolerance(const WeightTolerance& tolerance);
    const WeightTolerance& tolerance() const { return m_tolerance; }
    // The chosen order's usual weight, or none (fewer than three rolls, a
    // failed read): shown at once.
    void setUsual(std::optional<DecimalWeight> usual);
    const std::optional<DecimalWeight>& usual() const { return m_usual; }

    // What the save warns about for a reading: nothing when it lies inside
    // the tolerance (the edge included), or when there is nothing to compare.
    std::optional<WeightWarning> warningFor(const DecimalWeight& reading) const;

    // The weight panel's colour while the reading is far from the usual one.
    static constexpr VbColor FarFromUsual{0x00BFFF};

private:
    bool active() const;
    void refresh();

    EntryPanel& m_entry;
    WeightTolerance m_tolerance;
    std::optional<DecimalWeight> m_usual;
};

} // namespace knit
