#pragma once

#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"

#include <array>

namespace knit {

// The on-screen keypad in the picture box Picture4: the letter block
// BTN_STR(0..26) and to its right the numeric block BTN_NUM(0..13).
class KeypadView {
public:
    static constexpr int LetterCount = 27;
    static constexpr int NumberCount = 14;

    explicit KeypadView(ui::Panel3D* picture4);

    ui::Panel3D* Picture4;
    ui::PictureButton* letter(int index) const { return m_letters.at(size_t(index)); }
    ui::PictureButton* number(int index) const { return m_numbers.at(size_t(index)); }

private:
    std::array<ui::PictureButton*, LetterCount> m_letters{};
    std::array<ui::PictureButton*, NumberCount> m_numbers{};
};

} // namespace knit
