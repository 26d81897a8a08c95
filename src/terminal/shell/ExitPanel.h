#pragma once

#include "platform/MessageService.h"
#include "terminal/FormState.h"

#include <QString>

#include <functional>

namespace knit {

class ShellView;

// The exit panel SP2: opened and closed by a double touch on the hidden
// label LBL; cmdEXIT ends the program when the password box holds the exit
// code exactly (compared as text: no trimming, so " 3817" is refused), and
// otherwise silently returns to the home panel.
class ExitPanel {
public:
    struct Hooks {
        std::function<QString()> exitCode;          // the code that ends the program
        std::function<void()> resetMachineColours;  // every BTN_HO unselected
        std::function<void()> endProgram;           // unload the windows, then FRMFAC
    };

    ExitPanel(ShellView& shell, FormState& state, MessageService& messages, Hooks hooks);

    void LBL_DblClick();
    void cmdEXIT_Click();

private:
    ShellView& m_shell;
    FormState& m_state;
    MessageService& m_messages;
    Hooks m_hooks;
};

} // namespace knit
