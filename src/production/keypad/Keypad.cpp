/*
 * Routes touches on the on-screen keypad to a single field. The focus events of the password and
 * roll-number boxes, and a touch on the revolution count, set FormState's InputTarget. Each key
 * press then rewrites that field's text through keypad::applyKey. A press or a count touch first
 * resets the idle counter, and keyCounts can discard a press depending on which of six panels are
 * visible.
 */
#include "Keypad.h"

#include "platform/ErrorTrap.h"
#include "platform/VbColor.h"
#include "production/KeypadLogic.h"

namespace knit {

Keypad::Keypad(KeypadView& view, Fields fields, Panels panels, FormState& state, MessageService& messages)
    : m_fields(fields), m_panels(panels), m_state(state), m_messages(messages)
{
    // Each connection uses the key button as its context, so it is dropped when that button is
    // destroyed. The key's index is captured by value.
    for (int i = 0; i < KeypadView::LetterCount; ++i)
        QObject::connect(view.letter(i), &QAbstractButton::clicked, view.letter(i), [this, i] { BTN_STR_Click(i); });
    for (int i = 0; i < KeypadView::NumberCount; ++i)
        QObject::connect(view.number(i), &QAbstractButton::clicked, view.number(i), [this, i] { BTN_NUM_Click(i); });
    QObject::connect(m_fields.LBLROLL_COUNT, &ui::TouchLabel::clicked, m_fields.LBLROLL_COUNT,
                     [this] { LBLROLL_COUNT_Click(); });
    QObject::connect(m_fields.SPROLL_COUNT, &ui::Panel3D::clicked, m_fields.SPROLL_COUNT,
                     [this] { LBLROLL_COUNT_Click(); });
    QObject::connect(m_fields.TXTPW, &ui::TouchLineEdit::gotFocus, m_fields.TXTPW, [this] { TXTPW_GotFocus(); });
    QObject::connect(m_fields.TxtBarcode, &ui::TouchLineEdit::gotFocus, m_fields.TxtBarcode,
                     [this] { TxtBarcode_GotFocus(); });
}

void Keypad::BTN_NUM_Click(int index)
{
    press(false, index);
}

void Keypad::BTN_STR_Click(int index)
{
    press(true, index);
}

void Keypad::press(bool letters, int index)
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        const keypad::VisiblePanels visible{!m_panels.SP4->isHidden(), !m_panels.SP3->isHidden(),
                                            !m_panels.SP5->isHidden(), !m_panels.SP2->isHidden(),
                                            !m_panels.SPBarcode->isHidden(), !m_panels.SP6->isHidden()};
        // keyCounts decides from these six visibility flags whether the key is ignored, before any
        // field is touched.
        if (!keypad::keyCounts(visible))
            return;
        const keypad::Key& key = letters ? keypad::letterKey(index) : keypad::numberKey(index);
        const QString& target = m_state.InputTarget;
        // An empty or unrecognised InputTarget matches none of the branches, so the key does
        // nothing. LotPanel clears InputTarget while its list is open.
        if (target == keypad::target::Password) {
            const keypad::KeyResult r = keypad::applyKey(target, key, m_fields.TXTPW->text());
            if (!r.applies)
                return;
            m_fields.TXTPW->setText(r.text);
            // applyKey decides whether the box takes the focus back after the edit.
            if (r.takeFocus)
                m_fields.TXTPW->takeFocus();
        } else if (target == keypad::target::RollCount) {
            // The count is a label, not an edit box, so there is no focus to hand back here.
            const keypad::KeyResult r = keypad::applyKey(target, key, m_fields.LBLROLL_COUNT->caption());
            if (r.applies)
                m_fields.LBLROLL_COUNT->setCaption(r.text);
        } else if (target == keypad::target::Barcode) {
            const keypad::KeyResult r = keypad::applyKey(target, key, m_fields.TxtBarcode->text());
            if (!r.applies)
                return;
            m_fields.TxtBarcode->setText(r.text);
            if (r.takeFocus)
                m_fields.TxtBarcode->takeFocus();
        }
    });
}

void Keypad::LBLROLL_COUNT_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.InputTarget = keypad::target::RollCount;
        // Unlike the two focus handlers, this one also recolours the value panels, and through
        // sbInputFocus it may empty the count.
        sbInputFocus(keypad::target::RollCount);
    });
}

void Keypad::TXTPW_GotFocus()
{
    // Only the target changes here; the panel colours stay as sbInputFocus last left them.
    m_state.InputTarget = keypad::target::Password;
}

void Keypad::TxtBarcode_GotFocus()
{
    m_state.InputTarget = keypad::target::Barcode;
}

void Keypad::sbInputFocus(const QString& name)
{
    // inputFocus supplies the count panel's colour and says whether to clear the count. The other
    // three panels are reset to white first.
    const keypad::InputFocus f = keypad::inputFocus(name);
    const QColor white = colors::White.toQColor();
    m_fields.SPLOT_NO->setBackColor(white);
    m_fields.SPRPM->setBackColor(white);
    m_fields.SPWEIGHT->setBackColor(white);
    m_fields.SPROLL_COUNT->setBackColor(f.rollCountColour.toQColor());
    if (f.clearRollCount)
        m_fields.LBLROLL_COUNT->setCaption(QString());
}

} // namespace knit
