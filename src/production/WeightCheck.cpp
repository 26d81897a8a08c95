#include "WeightCheck.h"

#include "terminal/entry/EntryPanel.h"

namespace knit {

WeightCheck::WeightCheck(EntryPanel& entry) : m_entry(entry)
{
    // Every writer of the reading (the scale, the idle refresh, the save)
    // goes through the label.
    connect(entry.LBLWEIGHT, &ui::TouchLabel::captionChanged, this, [this] { refresh(); });
}

void WeightCheck::setTolerance(const WeightTolerance& tolerance)
{
    m_tolerance = tolerance;
    refresh();
}

void WeightCheck::setUsual(std::optional<DecimalWeight> usual)
{
    m_usual = usual;
    refresh();
}

bool WeightCheck::active() const
{
    return !m_entry.SPINS->isHidden() && m_usual && !m_tolerance.off();
}

std::optional<WeightWarning> WeightCheck::warningFor(const DecimalWeight& reading) const
{
    if (!active() || !farFromUsual(reading, *m_usual, m_tolerance))
        return std::nullopt;
    return WeightWarning{*m_usual, m_tolerance};
}

void WeightCheck::refresh()
{
    const bool shown = active();
    const UsualWeightCaption caption = shown ? usualWeightCaption(*m_usual) : UsualWeightCaption{};
    m_entry.usualWeight.korean->setCaption(caption.korean);
    m_entry.usualWeight.english->setCaption(caption.english);

    // Only a reading the roll could be saved with counts: the "0.0" of an
    // entry that has no reading yet is no weight far from anything.
    const std::optional<DecimalWeight> reading = parseScaleReading(m_entry.LBLWEIGHT->caption());
    const bool far = shown && reading && weightInSavableRange(*reading) && warningFor(*reading);
    m_entry.SPWEIGHT->setBackColor(far ? FarFromUsual.toQColor() : colors::White.toQColor());
    m_entry.LBLWEIGHT->setBackColor(far ? FarFromUsual.toQColor() : QColor());
}

} // namespace knit
