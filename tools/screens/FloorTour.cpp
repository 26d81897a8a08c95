#include "FloorTour.h"

#include "ListedRolls.h"
#include "frmfac/FrmFac.h"
#include "frmfac/RollEntryWiring.h"
#include "platform/LabelPrinter.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/PictureButton.h"
#include "production/LotList.h"
#include "production/UsualWeight.h"
#include "production/WeightCheck.h"
#include "records/LabelWindow.h"
#include "records/RecordCorrection.h"
#include "records/RollCorrection.h"
#include "records/WorkerList.h"
#include "records/workers/WorkerPanel.h"
#include "startup/Statement.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingLabelPrinter.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/entry/EntryPanel.h"
#include "terminal/machines/MachineSelection.h"
#include "terminal/shell/ShellView.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace knit::screens {

namespace {

// The section (1..7) of a machine, from its FT_CODE.
int sectionOf(RecordAccess& db, const QString& machineCode)
{
    Statement s(QStringLiteral("SELECT FT_CODE FROM MK_MACHINE WHERE MACH_CODE = '"));
    s.text(machineCode);
    s << "'";
    if (!db.OpenRecordset(s) || db.IsEof())
        throw std::runtime_error("machine not found: " + machineCode.toStdString());
    const int section = db.FieldText(0).toInt();
    db.CloseRecordset();
    return section;
}

void touch(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void touchMachine(FrmFac& frm, RecordAccess& db, const QString& machineCode)
{
    const int section = sectionOf(db, machineCode);
    touch(frm.machines().sectionButton(section));
    for (int j = 1; j <= 70; ++j) {
        ui::PictureButton* b = frm.machines().machineButton(j);
        if (!b->isHidden() && b->tag() == machineCode) {
            touch(b);
            return;
        }
    }
    throw std::runtime_error("no button for machine " + machineCode.toStdString());
}

// The first machine in use of a section (its code, "01".."07").
QString firstMachineOf(RecordAccess& db, const QString& section)
{
    Statement s(QStringLiteral("SELECT MIN(MACH_CODE) FROM MK_MACHINE WHERE USE_YN = 'Y' AND FT_CODE = '"));
    s.text(section);
    s << "'";
    if (!db.OpenRecordset(s) || db.IsEof())
        throw std::runtime_error("no machine in section " + section.toStdString());
    const QString code = db.FieldText(0);
    db.CloseRecordset();
    return code;
}

// The boxes a state brings up on purpose (besides an order's confirmation,
// answered Yes); a missing one means the state shows something else.
void expectBoxes(RecordingMessageService& messages, const std::vector<Message>& expected)
{
    for (const Message& m : expected)
        if (std::find(messages.shown().begin(), messages.shown().end(), m) == messages.shown().end())
            throw std::runtime_error("expected box not shown: " + m.text.toStdString());
    messages.clear();
}

} // namespace

DemoFloor::DemoFloor(QSize size)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString path = m_dir.filePath(QStringLiteral("demo.db"));
    demo::DemoOptions options;
    options.seed = 1;
    options.today = QDate(2026, 3, 2);
    m_demo = demo::buildDemoStore(path, options);

    m_clock = std::make_shared<ManualClock>(QDateTime(options.today, QTime(9, 41, 5)));
    m_connection = db::openEmbeddedStore(path, m_clock);
    m_db.SetConnection(m_connection);

    m_frm = std::make_unique<FrmFac>(m_connection, m_messages, m_ticks);
    m_frm->setQuit([](int) {});
    m_frm->setAddressProvider([] { return QStringLiteral("192.168.10.161"); });
    m_frm->resize(size);
    m_frm->show();
    m_frm->Form_Activate();
    m_ticks.tick();
}

DemoFloor::~DemoFloor() = default;

void tourFloor(DemoFloor& floor, const TourStops& stops)
{
    FrmFac& frm = floor.frm();
    RecordAccess& db = floor.db();
    RecordingMessageService& messages = floor.messages();
    ManualTickSource& ticks = floor.ticks();
    const demo::DemoLandmarks& landmarks = floor.demo().landmarks;
    const auto at = [&](const char* state) {
        QApplication::processEvents();
        stops.at(QString::fromLatin1(state));
    };

    at("home");

    // The biggest section fills both blocks of machine buttons.
    touch(frm.machines().sectionButton(landmarks.bigSection.toInt()));
    at("section-machines");

    touchMachine(frm, db, landmarks.fiveOrderMachine);
    at("order-board-five-orders");

    touchMachine(frm, db, landmarks.overProducedMachine);
    at("order-board-over-produced");

    frm.Form_Activate();
    ticks.tick();
    QTest::mouseDClick(frm.shell().LBL, Qt::LeftButton, {}, frm.shell().LBL->rect().center());
    // Two digits typed on the keypad show as dots.
    for (const char* key : {"BTN_NUM(3)", "BTN_NUM(8)"})
        touch(frm.findChild<QWidget*>(QString::fromLatin1(key)));
    at("exit-panel");

    // Roll entry: the scale on a port fed by hand (its connection state
    // shows from the next activation on), an order chosen, the count typed
    // on the keypad, the scale's line arrived.
    RollEntryDevices devices;
    auto port = std::make_unique<FakeSerialPort>();
    FakeSerialPort* scale = port.get();
    devices.scalePort = std::move(port);
    devices.labelPrinter = std::make_unique<RecordingLabelPrinter>();
    devices.labelWait = std::make_unique<SkippedWait>();
    attachRollEntryDevices(frm, std::move(devices));
    // The weight check on, as the demo mill's knitfloor.ini switches it on.
    frm.weightCheck().setTolerance(WeightTolerance::suggested());
    frm.Form_Activate();
    ticks.tick();
    touchMachine(frm, db, landmarks.fiveOrderMachine);
    touch(frm.board().panel(1).BTNORD);
    touch(frm.entry().LBLROLL_COUNT);
    for (const char* key : {"BTN_NUM(1)", "BTN_NUM(4)", "BTN_NUM(8)", "BTN_NUM(0)"})
        touch(frm.findChild<QWidget*>(QString::fromLatin1(key)));
    scale->feed("ST,GS,   18.37 kg\r\n");
    at("entry-order-loaded");

    // A reading far below the order's usual weight (a roll cut at half its
    // count): the usual weight under it, the weight panel amber.
    const std::optional<DecimalWeight> usual = frm.weightCheck().usual();
    if (!usual)
        throw std::runtime_error("the first order of the five-order machine has no usual weight");
    const QString usualKg = weightKgText(*usual);
    scale->feed(QStringLiteral("ST,GS,   %1 kg\r\n").arg(usualKg.toDouble() * 0.55, 0, 'f', 2).toLatin1());
    at("entry-weight-far-from-usual");
    scale->feed("ST,GS,   18.37 kg\r\n");

    // The roll saved, then opened again from the shift's list with the
    // correction bar (lot, worker and count may be changed).
    touch(frm.findChild<QWidget*>(QStringLiteral("BTNSAVE")));
    const QString rollNumber = frm.labelRecord().ROLL_NUM;
    Statement thatShift(QStringLiteral("SELECT A.JOB_DATE, A.DAY_GUBUN, E.FT_CODE, A.MACH_CODE "
                                       "FROM MK_DAYMAKE A JOIN MK_MACHINE E ON E.MACH_CODE = A.MACH_CODE "
                                       "WHERE A.ROLL_NUM = '"));
    thatShift.text(rollNumber) << "'";
    auto listed = std::make_shared<const std::vector<ShiftListRow>>(demo::listedRolls(db, thatShift));
    const auto saved = std::find_if(listed->begin(), listed->end(),
                                    [&](const ShiftListRow& r) { return r.rollNum == rollNumber; });
    if (saved == listed->end())
        throw std::runtime_error("the saved roll was not found");
    const int savedRow = int(saved - listed->begin()) + 1;
    frm.setListedRolls([listed](int row) -> const ShiftListRow* {
        return row >= 1 && row <= int(listed->size()) ? &(*listed)[size_t(row - 1)] : nullptr;
    });
    frm.correction().SS1_Click(1, savedRow);
    at("correction-panel");
    touch(frm.correction().BTNCAN);

    // The barcode reprint panel with the roll's number typed, and the
    // question its OK button asks.
    touch(frm.shell().Btn_Barcode);
    frm.shell().TxtBarcode->setText(rollNumber);
    at("barcode-reprint-number");
    std::optional<Message> question;
    messages.setOnShow([&question](const Message& m) { question = m; });
    messages.setDefaultAnswer(MsgAnswer::No);
    touch(frm.shell().CmdBarCode_Ok);
    messages.setOnShow(nullptr);
    if (!question)
        throw std::runtime_error("the reprint question was not asked");
    stops.box(*question, QStringLiteral("barcode-reprint-question"));
    messages.clear();
    touch(frm.shell().CmdBarCode_Cancel);

    // The rolls of the shift before (the evening before the day shift) with
    // their count and total.
    touchMachine(frm, db, landmarks.fiveOrderMachine);
    touch(frm.board().BTNSBEFORE);
    at("shift-list");

    // The order with more than 60 lots: its warning, then the list, on its
    // second page.
    touchMachine(frm, db, landmarks.manyLotsMachine);
    touch(frm.board().panel(1).BTNORD);
    touch(frm.entry().LBLLOT_NO);
    touch(frm.findChild<QWidget*>(QStringLiteral("cmdLOT_MOVE(1)")));
    at("lot-list-page-2");
    expectBoxes(messages, {tooManyLotsMessage()});

    // The team of more than 80 workers, with the other teams' buttons.
    touchMachine(frm, db, firstMachineOf(db, landmarks.bigSection));
    touch(frm.board().panel(1).BTNORD);
    touch(frm.entry().LBLWORKER);
    at("worker-list");
    expectBoxes(messages, {tooManyWorkersMessage()});

    // The team named as a Vietnamese mill names its workers, from its tab.
    for (int i = 1; i <= WorkerTeamCount; ++i)
        if (workerTeamCode(i) == landmarks.vietnameseTeam)
            touch(frm.workerList().teamButton(i));
    at("worker-list-vietnamese-team");

    stops.box(deleteQuestion(), QStringLiteral("delete-question"));

    if (!messages.shown().empty()) {
        QString boxes;
        for (const Message& m : messages.shown())
            boxes += QStringLiteral("\n") + m.title + QStringLiteral(": ") + m.text;
        throw std::runtime_error("unexpected boxes:" + boxes.toStdString());
    }
}

} // namespace knit::screens
