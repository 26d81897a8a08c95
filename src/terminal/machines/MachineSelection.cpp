/*
 * Builds the section and machine touch buttons on the window canvas and handles their touches. A
 * section touch refreshes date and shift, returns to the home panel SP1, and hides that section's
 * button so the highlighted picture beneath shows. It then refills the machine buttons from the
 * database query. A machine touch paints its button in the selected colour and opens the order
 * board. The selected colour is the only record of which machine is chosen: selectedMachineCode
 * reads it back, and resetMachineColours and hideMachines clear it.
 */
#include "MachineSelection.h"

#include "platform/ErrorTrap.h"
#include "platform/VbColor.h"
#include "platform/widgets/ControlName.h"
#include "terminal/MachineQuery.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

namespace knit {

namespace {

// Section buttons share the top band right of the word mark.
constexpr int SectionLeft = 5340;
// The pitch is 60 wider than a button, which leaves that gap between neighbours; for example,
// button 3 starts at 5340 + 2 × 1428 = 8196.
constexpr int SectionPitch = 1428;
constexpr int SectionWidth = 1368;
constexpr int SectionTop = 45;
constexpr int SectionHeight = 900;

} // namespace

MachineSelection::MachineSelection(QWidget* window, ui::TwipLayout& canvas, ShellView& shell, FormState& state,
                                   RecordAccess& db, MessageService& messages, Hooks hooks)
    : m_shell(shell), m_state(state), m_db(db), m_messages(messages), m_hooks(std::move(hooks))
{
    for (int i = 1; i <= SectionCount; ++i) {
        // The picture and the button share exactly this rectangle, so hiding the button uncovers
        // the picture in the same place.
        const QRect place(SectionLeft + (i - 1) * SectionPitch, SectionTop, SectionWidth, SectionHeight);
        // The highlighted picture lies under its button and shows when the
        // button is hidden. It is a picture, not a control to touch.
        auto* on = new ui::PictureButton(window);
        on->setObjectName(ui::controlName(QStringLiteral("IMG_S_ON"), i));
        on->setPicture(art::sectionPicture(i, true));
        on->setFocusPolicy(Qt::NoFocus);
        on->setAttribute(Qt::WA_TransparentForMouseEvents);
        canvas.place(on, place);
        m_sectionsOn[size_t(i - 1)] = on;

        // The button is created after its picture, so as a later sibling it is stacked above the
        // picture and covers it while shown.
        auto* b = new ui::PictureButton(window);
        b->setObjectName(ui::controlName(QStringLiteral("BTN_S"), i));
        b->setPicture(art::sectionPicture(i, false));
        // The tags run "01" to "07" and BTN_S_Click copies them into SectionCode, while the query
        // receives the plain number, for example "3".
        b->setTag(QStringLiteral("0%1").arg(i));
        canvas.place(b, place);
        m_sections[size_t(i - 1)] = b;
        // The lambda captures i by value, so each button reports its own number.
        QObject::connect(b, &QAbstractButton::clicked, b, [this, i] { BTN_S_Click(i); });
        QObject::connect(b, &ui::PictureButton::focusEntered, b, [this] { buttonGotFocus(); });
    }
    const QColor unselected = colors::MachineUnselected.toQColor();
    for (int j = 1; j <= MachineButtonCount; ++j) {
        auto* b = new ui::PictureButton(window);
        b->setObjectName(ui::controlName(QStringLiteral("BTN_HO"), j));
        b->setBackColor(unselected);
        b->setForeColor(art::palette::Ink);
        b->setFontSize(13);
        b->setFontBold(true);
        canvas.place(b, machineButtonRect(j));
        m_machines[size_t(j - 1)] = b;
        QObject::connect(b, &QAbstractButton::clicked, b, [this, j] { BTN_HO_Click(j); });
        QObject::connect(b, &ui::PictureButton::focusEntered, b, [this] { buttonGotFocus(); });
    }
}

void MachineSelection::BTN_S_Click(int index)
{
    trapErrors(m_messages, [&] {
        // When the hook returns false, the touch changes nothing.
        if (!m_hooks.refreshDateShift())
            return;
        m_state.IdleMillis = 0;
        m_shell.TXTPW->setText(QString());
        m_shell.showAndHide({m_shell.SP1}, {m_shell.SP2, m_shell.SP3, m_shell.SP4, m_shell.SP5, m_shell.SP6,
                                            m_shell.sspLot});
        // Colours are reset before the new list is shown, so no button from the previous section
        // stays in the selected colour that selectedMachineCode looks for.
        resetMachineColours();
        for (int j = 1; j <= SectionCount; ++j) {
            // Only the touched section's button is hidden and every other one is shown, so at most
            // one highlighted picture is visible.
            if (j == index) {
                sectionButton(j)->hide();
                fnMachineQuery(QString::number(index));
            } else {
                sectionButton(j)->show();
            }
        }
        // sectionButton uses std::array::at, so an index outside 1..7 throws std::out_of_range
        // inside trapErrors.
        m_state.SectionCode = sectionButton(index)->tag();
    });
}

void MachineSelection::fnMachineQuery(const QString& section)
{
    // All buttons are hidden first so machines of the previous section disappear; if the query
    // fails, they all stay hidden.
    for (ui::PictureButton* b : m_machines)
        b->hide();
    const MachineList list = knit::fnMachineQuery(m_db, section);
    if (!list.ok) {
        m_messages.show(serverErrorMessage());
        return;
    }
    // Buttons are filled in order from BTN_HO(1). Buttons past the end of the list stay hidden and
    // keep their old caption and tag.
    for (size_t j = 0; j < list.machines.size(); ++j) {
        ui::PictureButton* b = m_machines[j];
        b->setCaption(list.machines[j].name);
        b->setTag(list.machines[j].code);
        b->show();
    }
    // A section with more machines than buttons: the first 70 stay listed
    // and the selection goes on after the box.
    if (!list.overflowError.isEmpty())
        m_messages.show(generalErrorMessage(list.overflowError));
}

void MachineSelection::BTN_HO_Click(int index)
{
    trapErrors(m_messages, [&] {
        if (!m_hooks.refreshDateShift())
            return;
        m_state.EntryBusy = 0;
        m_state.IdleMillis = 0;
        m_shell.showAndHide({m_shell.SP3}, {m_shell.SP1, m_shell.SP2, m_shell.SP4, m_shell.SP5, m_shell.SP6,
                                            m_shell.sspLot});
        // MachineSlot keeps the button number (1..70), while the order board receives the machine
        // code from the tag.
        m_state.MachineSlot = index;
        const QColor selected = colors::MachineSelected.toQColor();
        const QColor unselected = colors::MachineUnselected.toQColor();
        for (int k = 1; k <= MachineButtonCount; ++k)
            machineButton(k)->setBackColor(k == index ? selected : unselected);
        // The tag is passed untrimmed here, whereas selectedMachineCode trims it.
        m_hooks.showOrderBoard(machineButton(index)->tag());
    });
}

void MachineSelection::buttonGotFocus()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        // Clearing InputTarget leaves the keypad with no field to type into.
        m_state.InputTarget.clear();
        m_hooks.clearInputHighlight();
    });
}

void MachineSelection::resetMachineColours()
{
    const QColor unselected = colors::MachineUnselected.toQColor();
    for (ui::PictureButton* b : m_machines)
        b->setBackColor(unselected);
}

void MachineSelection::hideMachines()
{
    const QColor unselected = colors::MachineUnselected.toQColor();
    for (ui::PictureButton* b : m_machines) {
        b->setBackColor(unselected);
        b->hide();
    }
}

void MachineSelection::showSectionButtons()
{
    for (ui::PictureButton* b : m_sections)
        b->show();
}

QString MachineSelection::selectedMachineCode() const
{
    // The machine whose button carries the selected colour; the colour is
    // reset when the terminal goes home or the exit panel opens, and then
    // no machine is selected.
    const QColor selected = colors::MachineSelected.toQColor();
    // The buttons are scanned from BTN_HO(1) and the first one in the selected colour wins;
    // colours are compared with QColor equality.
    for (const ui::PictureButton* b : m_machines)
        if (b->backColor() == selected)
            return b->tag().trimmed();
    return QString();
}

bool MachineSelection::sectionButtonShown(int i) const
{
    // This stays false for the chosen section from BTN_S_Click until another section is touched or
    // showSectionButtons runs.
    return !sectionButton(i)->isHidden();
}

} // namespace knit
