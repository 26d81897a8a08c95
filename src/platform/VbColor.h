#pragma once

// Colours written as &HBBGGRR (blue-green-red), the notation in which the
// terminal's colours are established, converted to QColor in this one place.
//
// Use:
//   widget palette:  pal.setColor(QPalette::Button, knit::colors::OverProduced.toQColor());
//   system colours:  knit::VbColor(0x80000012).toQColor(pal)  -> pal's ButtonText
//   compare in tests: EXPECT_EQ(model.colour, knit::colors::OverProduced);
// A value with the high bit set (&H8000xxxx) names a system colour; it is
// resolved against a palette (the application's by default).

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QtGlobal>

namespace knit {

class VbColor {
public:
    constexpr VbColor() = default;
    constexpr explicit VbColor(quint32 bbggrr) : m_value(bbggrr) {}

    constexpr quint32 value() const { return m_value; }
    constexpr bool isSystem() const { return (m_value & 0x80000000u) != 0; }

    QColor toQColor(const QPalette& palette) const
    {
        if (isSystem())
            return palette.color(systemRole(m_value & 0xFFu));
        return QColor(int(m_value & 0xFFu), int((m_value >> 8) & 0xFFu), int((m_value >> 16) & 0xFFu));
    }
    QColor toQColor() const { return toQColor(QGuiApplication::palette()); }

    constexpr bool operator==(const VbColor&) const = default;

private:
    // The system colours the terminal uses, by their index in the system
    // colour table, mapped to the palette role that plays the same part.
    static QPalette::ColorRole systemRole(quint32 index)
    {
        switch (index) {
        case 0x05: return QPalette::Base;        // window background
        case 0x08: return QPalette::WindowText;  // window text
        case 0x0D: return QPalette::Highlight;
        case 0x0E: return QPalette::HighlightedText;
        case 0x0F: return QPalette::Button;      // button face
        case 0x11: return QPalette::PlaceholderText;  // grey text
        case 0x12: return QPalette::ButtonText;
        default: return QPalette::Window;
        }
    }

    quint32 m_value = 0;
};

// Colours with a meaning shared by several screens.
namespace colors {
inline constexpr VbColor MachineSelected{0xC0C0C0};
inline constexpr VbColor MachineUnselected{0xD2EBEC};
inline constexpr VbColor OverProduced{0x8080FF};     // an order button refused as over-produced
inline constexpr VbColor KeypadTarget{0x9BC8C7};     // the field the keypad types into
inline constexpr VbColor White{0xFFFFFF};
inline constexpr VbColor ButtonText{0x80000012};     // system colour: text on buttons
} // namespace colors

} // namespace knit
