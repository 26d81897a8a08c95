#pragma once

#include "KeypadView.h"
#include "platform/MessageService.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/TouchLabel.h"
#include "platform/widgets/TouchLineEdit.h"
#include "terminal/FormState.h"

#include <array>

namespace knit {

// What the keys type: the one field named by InputTarget, chosen by touching
// the revolution count or by the password or roll-number box receiving the
// focus. Only the count panel is ever highlighted.
class Keypad {
public:
    // The fields the keypad can type into, and the four value panels of the
    // entry panel whose highlight it sets.
    struct Fields {
        ui::TouchLineEdit* TXTPW;
        ui::TouchLabel* LBLROLL_COUNT;
        ui::TouchLineEdit* TxtBarcode;
        ui::Panel3D* SPLOT_NO;
        ui::Panel3D* SPRPM;
        ui::Panel3D* SPROLL_COUNT;
        ui::Panel3D* SPWEIGHT;
    };
    // A key counts only while one of these panels is shown.
    struct Panels {
        QWidget* SP4;
        QWidget* SP3;
        QWidget* SP5;
        QWidget* SP2;
        QWidget* SPBarcode;
        QWidget* SP6;
    };

    Keypad(KeypadView& view, Fields fields, Panels panels, FormState& state, MessageService& messages);

    void BTN_NUM_Click(int index);
    void BTN_STR_Click(int index);
    // Touch on LBLROLL_COUNT or its panel SPROLL_COUNT.
    void LBLROLL_COUNT_Click();
    void TXTPW_GotFocus();
    void TxtBarcode_GotFocus();
    // Highlight for the field name: "SPROLL_COUNT" lights the count panel and
    // empties the count; any other name leaves all four panels white.
    void sbInputFocus(const QString& name);

private:
    void press(bool letters, int index);

    Fields m_fields;
    Panels m_panels;
    FormState& m_state;
    MessageService& m_messages;
};

} // namespace knit
