/*
 * Drives the barcode reprint panel SPBarcode. The constructor wires its three buttons. The open
 * and cancel handlers only raise, show or hide the panel. The OK handler runs the helpers from
 * LabelReprint in order: trim the typed number, look the roll up, ask, build the label texts.
 * Every handler runs inside trapErrors, so a thrown error is reported through the message service.
 * The shared LabelRecord is overwritten only after a Yes answer, just before the label window hook
 * runs.
 */
#include "BarcodeReprint.h"

#include "LabelReprint.h"

#include "platform/ErrorTrap.h"
#include "terminal/shell/ShellView.h"

namespace knit {

BarcodeReprint::BarcodeReprint(ShellView& shell, RecordAccess& db, LabelRecord& label, MessageService& messages,
                               Hooks hooks)
    : m_shell(shell), m_db(db), m_label(label), m_messages(messages), m_hooks(std::move(hooks))
{
    // The lambdas hold this, so this object must outlive the shell's buttons; each connection uses
    // its button as context and ends with it.
    QObject::connect(shell.Btn_Barcode, &QAbstractButton::clicked, shell.Btn_Barcode, [this] { Btn_Barcode_Click(); });
    QObject::connect(shell.CmdBarCode_Ok, &QAbstractButton::clicked, shell.CmdBarCode_Ok,
                     [this] { CmdBarCode_Ok_Click(); });
    QObject::connect(shell.CmdBarCode_Cancel, &QAbstractButton::clicked, shell.CmdBarCode_Cancel,
                     [this] { CmdBarCode_Cancel_Click(); });
}

void BarcodeReprint::Btn_Barcode_Click()
{
    trapErrors(m_messages, [&] {
        // raise comes before show so the panel lies above the sibling panels that share its area.
        m_shell.SPBarcode->raise();
        m_shell.SPBarcode->show();
    });
}

void BarcodeReprint::CmdBarCode_Cancel_Click()
{
    trapErrors(m_messages, [&] {
        m_shell.TxtBarcode->setText(QString());
        m_shell.SPBarcode->hide();
    });
}

void BarcodeReprint::CmdBarCode_Ok_Click()
{
    trapErrors(m_messages, [&] {
        ui::TouchLineEdit* box = m_shell.TxtBarcode;
        if (box->text().isEmpty()) {
            m_messages.show(rollNumberMissingMessage());
            box->takeFocus();
            return;
        }
        // Only trailing blanks go: " 123  " is looked up as " 123".
        const QString rollNumber = typedRollNumber(box->text());
        const ReprintLookup found = lookupReprintRoll(m_db, rollNumber);
        // A query that could not run is told apart from an empty result, so the operator sees a
        // server error rather than "no such roll".
        if (!found.ok) {
            m_messages.show(serverErrorMessage());
            return;
        }
        if (!found.roll) {
            m_messages.show(rollNumberUnknownMessage());
            box->takeFocus();
            return;
        }
        // Any answer but Yes leaves the label record untouched and puts focus back in the box.
        if (m_messages.show(reprintQuestion(*found.roll)) != MsgAnswer::Yes) {
            box->takeFocus();
            return;
        }
        // The box is emptied and the panel hidden before the modal label window opens, so the
        // panel is closed behind it.
        m_label = reprintLabel(*found.roll, rollNumber);
        box->setText(QString());
        m_shell.SPBarcode->hide();
        if (m_hooks.showLabelWindow)
            m_hooks.showLabelWindow(*found.roll);
    });
}

} // namespace knit
