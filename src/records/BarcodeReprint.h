#pragma once

#include "platform/MessageService.h"
#include "records/LabelRecord.h"
#include "records/LabelReprint.h"
#include "startup/RecordAccess.h"

#include <functional>

namespace knit {

class ShellView;

// The barcode reprint panel SPBarcode: Btn_Barcode opens it, the operator
// types a roll number ("단번") with the keypad (TxtBarcode_GotFocus belongs
// to the keypad), CmdBarCode_Ok looks the roll up, asks with the roll's
// particulars and prints its label again; CmdBarCode_Cancel empties the
// number and closes the panel.
class BarcodeReprint {
public:
    struct Hooks {
        // Shows the label window FRMPRT modally for LabelRecord, which holds
        // the texts of `roll` (whose machine and worker the journal names).
        std::function<void(const ReprintRoll& roll)> showLabelWindow;
    };

    BarcodeReprint(ShellView& shell, RecordAccess& db, LabelRecord& label, MessageService& messages, Hooks hooks);

    void Btn_Barcode_Click();
    void CmdBarCode_Ok_Click();
    void CmdBarCode_Cancel_Click();

private:
    ShellView& m_shell;
    RecordAccess& m_db;
    LabelRecord& m_label;
    MessageService& m_messages;
    Hooks m_hooks;
};

} // namespace knit
