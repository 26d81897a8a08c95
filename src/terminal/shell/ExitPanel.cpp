/*
 * Handles the exit panel SP2. A double touch on LBL toggles between SP2 and the home panel.
 * cmdEXIT compares the password box with the exit code from the hooks. Both handlers reset
 * IdleMillis.
 */
#include "ExitPanel.h"

#include "ShellView.h"
#include "platform/ErrorTrap.h"

namespace knit {

ExitPanel::ExitPanel(ShellView& shell, FormState& state, MessageService& messages, Hooks hooks)
    : m_shell(shell), m_state(state), m_messages(messages), m_hooks(std::move(hooks))
{
    QObject::connect(shell.LBL, &ui::TouchLabel::doubleClicked, shell.LBL, [this] { LBL_DblClick(); });
    QObject::connect(shell.cmdEXIT, &QAbstractButton::clicked, shell.cmdEXIT, [this] { cmdEXIT_Click(); });
}

void ExitPanel::LBL_DblClick()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        // The machine colours are reset so that no machine stays selected.
        m_hooks.resetMachineColours();
        m_state.InputTarget.clear();
        ShellView& s = m_shell;
        // If SP2 is shown, it closes to home; otherwise it opens. Both branches empty the box so
        // earlier input never carries over.
        if (!s.SP2->isHidden()) {
            ShellView::showAndHide({s.SP1}, {s.SP6, s.SP5, s.SP4, s.SP3, s.SP2, s.sspLot});
            s.TXTPW->setText(QString());
        } else {
            ShellView::showAndHide({s.SP2}, {s.SP1, s.SP3, s.SP4, s.SP5, s.SP6, s.sspLot});
            s.TXTPW->setText(QString());
            // The box's focus makes it the keypad's target.
            s.TXTPW->takeFocus();
        }
    });
}

void ExitPanel::cmdEXIT_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // An empty code would let an empty box end the program: never a match.
        const QString code = m_hooks.exitCode();
        // On a mismatch the panel falls through to home and resets the colours; the box keeps its
        // text until SP2 is opened again.
        if (!code.isEmpty() && m_shell.TXTPW->text() == code) {
            m_hooks.endProgram();
            return;
        }
        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP1}, {s.SP2, s.SP3, s.SP4, s.SP5, s.SP6, s.sspLot});
        m_hooks.resetMachineColours();
    });
}

} // namespace knit
