#include "RollRegistration.h"

#include "platform/ErrorTrap.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/TwipLayout.h"
#include "production/OrderGridColumns.h"
#include "production/RollInsert.h"
#include "production/RollWeight.h"
#include "production/entry/EntryPanel.h"
#include "records/LabelRecord.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/shell/Artwork.h"
#include "terminal/shell/ShellView.h"

namespace knit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Message saveWarning(const QString& korean, const QString& english)
{
    return {QStringLiteral("Save"), korean + kCrLf + kCrLf + english, MsgIcon::Exclamation, MsgButtons::Ok};
}

// Rolls the roll's transaction back unless it was settled, so that an
// exception between BeginTrans and CommitTrans never leaves it open on the
// window's long-lived Db.
class OpenTransaction {
public:
    explicit OpenTransaction(RecordAccess& db) : m_db(db) { m_db.BeginTrans(); }
    ~OpenTransaction()
    {
        if (m_open) {
            try {
                m_db.RollbackTrans();
            } catch (...) {
                // Nothing more can be done about a connection that can't roll back.
            }
        }
    }
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;

    // Commits; a commit that fails has been rolled back and gives false.
    bool commit()
    {
        m_open = false;
        try {
            m_db.CommitTrans();
            return true;
        } catch (const DataAccessError&) {
            return false;
        }
    }
    void rollback()
    {
        m_open = false;
        m_db.RollbackTrans();
    }

private:
    RecordAccess& m_db;
    bool m_open = true;
};

} // namespace

RollRegistration::RollRegistration(ShellView& shell, EntryPanel& entry, OrderBoard& board, FormState& state,
                                   RecordAccess& db, LabelRecord& label, MessageService& messages, Hooks hooks)
    : m_shell(shell), m_entry(entry), m_board(board), m_state(state), m_db(db), m_label(label),
      m_messages(messages), m_hooks(std::move(hooks))
{
    ui::Panel3D* bar = entry.SPINS;
    ui::TwipLayout* l = ui::TwipLayout::of(bar);
    const auto button = [bar](const char* name, const QString& caption, const QColor& back, const QColor& fore) {
        auto* b = new ui::PictureButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFontSize(16);
        b->setFontBold(true);
        b->setBackColor(back);
        b->setForeColor(fore);
        return b;
    };
    // The save button is the one touched for every roll: the larger target.
    BTNSAVE = button("BTNSAVE", QStringLiteral("저  장\r\nSAVE"), art::palette::Accent, art::palette::Ink);
    BTNCANCEL = button("BTNCANCEL", QStringLiteral("취  소\r\nCANCEL"), QColor(0xDC, 0xE8, 0xF4), art::palette::Navy);
    // The bar's size as the entry panel lays it out.
    const QRect area = ui::TwipLayout::of(entry.SP4)->twipRect(bar);
    const int width = area.width();
    const int height = area.height();
    l->place(BTNSAVE, 60, 60, width * 3 / 5 - 90, height - 120);
    l->place(BTNCANCEL, width * 3 / 5 + 30, 60, width * 2 / 5 - 90, height - 120);
    QObject::connect(BTNSAVE, &QAbstractButton::clicked, BTNSAVE, [this] { BTNSAVE_Click(); });
    QObject::connect(BTNCANCEL, &QAbstractButton::clicked, BTNCANCEL, [this] { BTNCANCEL_Click(); });
}

Message RollRegistration::lotMissingMessage()
{
    return saveWarning(QStringLiteral("LOT NO를 입력하여 주십시오.     "), QStringLiteral("Enter the LOT NO.     "));
}

Message RollRegistration::weightMissingMessage()
{
    return saveWarning(QStringLiteral("중량을 입력하여 주십시오.     "), QStringLiteral("Enter the weight.     "));
}

Message RollRegistration::notSavedMessage()
{
    return saveWarning(QStringLiteral("자료가 저장되지 않았습니다. 다시시도하여주십시오.     "),
                       QStringLiteral("Could not be saved. Please try again.     "));
}

QString RollRegistration::cell(int column) const
{
    return m_board.SS->cellText(m_state.SelectedOrderSlot, column).trimmed();
}

int RollRegistration::selectedInspectionRoom() const
{
    for (int i = 1; i <= 3; ++i) {
        if (m_entry.optipt(i)->isChecked())
            return i;
    }
    return 4;
}

RollRow RollRegistration::rollRow(const QString& lot, const QString& storedWeight,
                                  const QString& measuredWeight) const
{
    RollRow r;
    r.jobDate = cell(sscol::JobDate);
    r.machineCode = cell(sscol::MachineCode);
    r.orderSerial = cell(sscol::OrderSerial);
    r.shiftCode = cell(sscol::ShiftCode);
    r.rollNumber = m_entry.LBLROLL_NO->caption().trimmed();
    r.lotNumber = lot;
    r.rpm = m_entry.LBLRPM->caption().trimmed();
    r.revolutionCount = m_entry.LBLROLL_COUNT->caption().trimmed();
    r.storedWeight = storedWeight;
    r.measuredWeight = measuredWeight;
    r.inspectionRoom = selectedInspectionRoom();
    r.workerCode = cell(sscol::WorkerCode);
    r.passCompany = m_entry.LBLPASS_COM->caption().trimmed();
    return r;
}

void RollRegistration::BTNSAVE_Click()
{
    trapErrors(m_messages, [&] {
        const QString lot = m_entry.LBLLOT_NO->caption().trimmed();
        if (lot.isEmpty()) {
            m_messages.show(lotMissingMessage());
            return;
        }
        // A reading that is no number is refused like a missing one.
        const std::optional<DecimalWeight> w = parseScaleReading(m_entry.LBLWEIGHT->caption());
        if (!w || !weightInSavableRange(*w)) {
            m_messages.show(weightMissingMessage());
            return;
        }

        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        OpenTransaction transaction(m_db);

        m_label.WS_NAME = cell(sscol::WorkSheetName);
        m_label.LOT_NO = lot;
        m_label.PASS_COM = m_entry.LBLPASS_COM->caption().trimmed();
        const QString measured = w->text();
        const QString stored = sbCalcWeight(*w, cell(sscol::CustomerCode)).text();
        const RollRow row = rollRow(lot, stored, measured);

        // A roll without a number (it could not be worked out when the order
        // was chosen) is refused like a rejected statement.
        const bool inserted = !row.rollNumber.isEmpty() && m_db.Execute(rollInsertStatement(row));
        if (!inserted) {
            transaction.rollback();
            m_messages.show(notSavedMessage());
            showHome();
            return;
        }

        ShellView& s = m_shell;
        ShellView::showAndHide({s.SP5}, {s.SP1, s.SP2, s.SP3, s.SP4, s.SP6, s.sspLot});
        if (!transaction.commit()) {
            m_messages.show(notSavedMessage());
            showHome();
            return;
        }

        // The label is printed after the commit: a failed print never undoes
        // a stored roll, which can be reprinted.
        m_label.JOB_DATE = row.jobDate;
        m_label.ROLL_NUM = row.rollNumber;
        m_label.STYLE_NO = cell(sscol::StyleNo);
        m_label.SNAME = cell(sscol::CustomerName);
        m_label.LOT_NO = lot;
        m_label.PASS_COM = row.passCompany;
        m_label.GUBUN_NAME = cell(sscol::ComboName);
        m_label.WEIGHT = stored;
        if (m_hooks.showLabelWindow)
            m_hooks.showLabelWindow();

        if (m_hooks.resetMachineColours)
            m_hooks.resetMachineColours();
        showHome();
        m_entry.LBLWEIGHT->setCaption(WeightAfterSave);
    });
}

void RollRegistration::BTNCANCEL_Click()
{
    trapErrors(m_messages, [&] {
        m_state.IdleMillis = 0;
        m_state.EntryBusy = 0;
        showHome();
        if (m_hooks.resetMachineColours)
            m_hooks.resetMachineColours();
    });
}

void RollRegistration::showHome()
{
    m_shell.showHome();
}

} // namespace knit
