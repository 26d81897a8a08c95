#pragma once

#include "platform/MessageService.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TwipLayout.h"
#include "startup/RecordAccess.h"
#include "terminal/FormState.h"

#include <array>
#include <functional>

namespace knit {

class ShellView;

// Section and machine selection: the seven section buttons BTN_S(1..7) with
// their highlighted pictures IMG_S_ON(1..7) under them, and the 70 machine
// buttons BTN_HO(1..70). Touching a section lists its machines in use;
// touching a machine opens its order board.
class MachineSelection {
public:
    static constexpr int SectionCount = 7;

    // What the selection asks of the rest of the window.
    struct Hooks {
        // sbDateShift: refreshes date and shift; false when the program is ending.
        std::function<bool()> refreshDateShift;
        // sbOrderBoard with the machine code.
        std::function<void(const QString&)> showOrderBoard;
        // sbInputFocus("") of the keypad: all field highlights off.
        std::function<void()> clearInputHighlight;
    };

    MachineSelection(QWidget* window, ui::TwipLayout& canvas, ShellView& shell, FormState& state,
                     RecordAccess& db, MessageService& messages, Hooks hooks);

    ui::PictureButton* sectionButton(int i) const { return m_sections.at(size_t(i - 1)); }
    ui::PictureButton* sectionOnPicture(int i) const { return m_sectionsOn.at(size_t(i - 1)); }
    ui::PictureButton* machineButton(int i) const { return m_machines.at(size_t(i - 1)); }

    // Handlers.
    void BTN_S_Click(int index);
    void BTN_HO_Click(int index);
    // A section or machine button received the focus.
    void buttonGotFocus();
    // Fills the machine buttons with the machines of section (its number as text).
    void fnMachineQuery(const QString& section);

    // Every machine button back to the unselected colour.
    void resetMachineColours();
    // Unselected colour, then hidden: the idle return.
    void hideMachines();
    // All seven section buttons shown again.
    void showSectionButtons();

    // Code of the selected machine (the first button, from BTN_HO(1) on, in
    // the selected colour); "" when none is selected.
    QString selectedMachineCode() const;
    // Whether BTN_S(i) is shown; the selected section's button is hidden.
    bool sectionButtonShown(int i) const;

private:
    ShellView& m_shell;
    FormState& m_state;
    RecordAccess& m_db;
    MessageService& m_messages;
    Hooks m_hooks;
    std::array<ui::PictureButton*, SectionCount> m_sections{};
    std::array<ui::PictureButton*, SectionCount> m_sectionsOn{};
    std::array<ui::PictureButton*, 70> m_machines{};
};

} // namespace knit
