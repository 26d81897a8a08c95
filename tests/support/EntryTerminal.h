#pragma once

// The floor terminal window on a small fixture mill, for the roll entry
// tests: order selection, roll registration and the whole path from touch to
// label. Header-only; each test program includes it once.
//
// The mill (working date 2026/03/02, the server clock at 09:15:30, day shift):
//   section 01: machine M01 "A01" and machine M02 "A02"
//   M01 order 1: customer 0001, [ST-100] 30/1 싱글저지 - BLACK, lot L-11 of
//                pass company P1, 200 kg ordered for the day shift, RPM 24,
//                1500 revolutions a roll, worker E001 김민수
//   M01 order 2: customer 0002, [ST-200] 40/1 인터록 - NAVY, lot L-12 of
//                동일염색, 150 kg, RPM 26
//   M02 order 1: customer 0001, like M01's first
#include "support/FailingConnection.h"
#include "support/FixtureStore.h"
#include "platform/Clock.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/SerialPort.h"
#include "platform/TickSource.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "platform/widgets/TouchLabel.h"
#include "production/OrderSelection.h"
#include "frmfac/RollEntryWiring.h"
#include "production/RollRegistration.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelWindow.h"
#include "startup/RecordAccess.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/MessagePrint.h"
#include "support/QtPrint.h"
#include "support/RecordingLabelPrinter.h"
#include "support/RecordingMessageService.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"
#include "terminal/shell/ShellView.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace entrytest {

inline QString fixtureMill()
{
    return QStringLiteral(R"SQL(
INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, USE_YN, FT_CODE) VALUES
  ('M01', 'A01', 'Y', '01'), ('M02', 'A02', 'Y', '01');
INSERT INTO TSL15 (CODE, SNAME) VALUES ('0001', '한빛니트'), ('0002', '대한섬유');
INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES ('E001', '김민수', '3011', '0');
INSERT INTO MK_JSTYLE (COM_CODE, PO_NO, STYLE_NO, IS_MAKE) VALUES
  ('0001', 'PO1', 'ST-100', 'Y'), ('0002', 'PO2', 'ST-200', 'Y');
INSERT INTO MK_WORKSHEET (COM_CODE, PO_NO, WS_SERL, WS_NAME, TG_CODE, CHIM_SU) VALUES
  ('0001', 'PO1', 1, '30/1 싱글저지', 'SJ', 2400), ('0002', 'PO2', 1, '40/1 인터록', 'IL', 2600);
INSERT INTO MK_WS_PATTERN (COM_CODE, PO_NO, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) VALUES
  ('0001', 'PO1', 1, 1, 'BLACK', 1000), ('0002', 'PO2', 1, 1, 'NAVY', 1000);
INSERT INTO MK_ROLL_ORDER (MACH_CODE, SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, PASS_COM, CHIM_SU, UNITCOUNT,
                           HIDE_YN, INS_DATE) VALUES
  ('M01', 1, '0001', 'PO1', 1, 1, 'L-11', 'P1', 2400, 1500, 'N', '2026-03-01 08:01:00'),
  ('M01', 2, '0002', 'PO2', 1, 1, 'L-12', '동일염색', 2600, 1400, 'N', '2026-03-01 08:02:00'),
  ('M02', 1, '0001', 'PO1', 1, 1, 'L-21', 'P1', 2400, 1500, 'N', '2026-03-01 08:00:00');
INSERT INTO MK_DAY_ORDER (MACH_CODE, ORDER_DATE, DAY_GUBUN, ORD_SERL, COM_CODE, PO_NO, WS_SERL, NAME_NO, ORDER_KG,
                          RPM, WORK_ID) VALUES
  ('M01', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 1, 200, 24, 'E001'),
  ('M01', '2026/03/02', 'D', 2, '0002', 'PO2', 1, 1, 150, 26, 'E001'),
  ('M02', '2026/03/02', 'D', 1, '0001', 'PO1', 1, 1, 200, 24, 'E001');
)SQL");
}

using storetest::FailingConnection;

inline QColor vb(quint32 bbggrr)
{
    return knit::VbColor(bbggrr).toQColor();
}

inline void touch(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The terminal on the fixture mill, wired as the program wires it, with a
// fake scale port, a recording label printer and the label window's wait
// skipped. SetUp opens it, activates it and lets the first tick put the
// working date and shift on the screen.
class EntryTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(store.build(fixtureMill() + extraSeed(), &error)) << error.toStdString();
        storePath = store.path;
        clock = store.clock;
        connection = std::make_shared<FailingConnection>(backend());
        other.SetConnection(store.openAnother());
        openWindow();
    }

    // Makes, shows and activates the window, and lets its first tick run:
    // what a start of the program does (again, for a test of the next start).
    void openWindow()
    {
        frm = makeWindow();
        ASSERT_NE(frm, nullptr);
        frm->setQuit([this](int status) { quits.push_back(status); });
        frm->setAddressProvider([] { return QStringLiteral("10.0.0.161"); });
        attachDevices();
        frm->resize(1024, 768);
        frm->show();
        frm->Form_Activate();
        ticks.tick();
        QCoreApplication::processEvents();
    }

    void TearDown() override { frm.reset(); }

    // More rows for the mill, for a test fixture that needs them.
    virtual QString extraSeed() const { return QString(); }
    // The window's database, once the store is built: the store itself, or
    // for a fixture that needs it, the store reached another way.
    virtual std::shared_ptr<knit::db::DbConnection> backend() { return store.connection; }

    // The window on the store's own connection; a fixture that reaches the
    // store another way (the program's start sequence over a server) makes
    // it there.
    virtual std::unique_ptr<knit::FrmFac> makeWindow()
    {
        return std::make_unique<knit::FrmFac>(connection, messages, ticks);
    }

    virtual void attachDevices()
    {
        knit::RollEntryDevices devices;
        auto port = std::make_unique<knit::FakeSerialPort>();
        scalePort = port.get();
        devices.scalePort = std::move(port);
        devices.scaleDevice = QStringLiteral("COM2");
        auto recording = std::make_unique<knit::RecordingLabelPrinter>();
        printer = recording.get();
        devices.labelPrinter = std::move(recording);
        auto skipped = std::make_unique<knit::SkippedWait>();
        wait = skipped.get();
        devices.labelWait = std::move(skipped);
        knit::attachRollEntryDevices(*frm, std::move(devices));
    }

    knit::ShellView& shell() { return frm->shell(); }
    knit::EntryPanel& entry() { return frm->entry(); }
    knit::OrderBoard& board() { return frm->board(); }
    knit::FormState& state() { return frm->state(); }

    // Section 01, then the machine's button: the order board.
    void openBoard(const QString& machineCode = QStringLiteral("M01"))
    {
        frm->machines().BTN_S_Click(1);
        for (int j = 1; j <= 70; ++j) {
            knit::ui::PictureButton* b = frm->machines().machineButton(j);
            if (!b->isHidden() && b->tag() == machineCode) {
                frm->machines().BTN_HO_Click(j);
                return;
            }
        }
        ADD_FAILURE() << "no button for machine " << machineCode.toStdString();
    }

    // The board of a machine and its order k chosen: the entry panel.
    void chooseOrder(int k, const QString& machineCode = QStringLiteral("M01"))
    {
        openBoard(machineCode);
        frm->orderSelection().BTNORD_Click(k);
    }

    // Every value of the first row of a statement run on a second connection
    // (it sees only what was committed); empty when there is no row. A
    // statement that fails fails the test: an empty answer means no row.
    QStringList committedRow(const QString& sql)
    {
        QStringList row;
        if (!other.OpenRecordset(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << other.lastError().toStdString();
        else if (!other.IsEof())
            for (int c = 0; c < other.columnCount(); ++c)
                row << other.FieldText(c);
        other.CloseRecordset();
        return row;
    }
    int rollCount() { return committedRow(QStringLiteral("SELECT COUNT(*) FROM MK_DAYMAKE")).value(0).toInt(); }

    storetest::FixtureStore store;
    QTemporaryDir dir; // for the files a test writes beside the store
    QString storePath;
    std::shared_ptr<knit::ManualClock> clock;
    std::shared_ptr<FailingConnection> connection;
    knit::RecordAccess other;
    knit::RecordingMessageService messages;
    knit::ManualTickSource ticks;
    std::unique_ptr<knit::FrmFac> frm;
    std::vector<int> quits; // the statuses the window ended the program with
    knit::FakeSerialPort* scalePort = nullptr;
    knit::RecordingLabelPrinter* printer = nullptr;
    knit::SkippedWait* wait = nullptr;
};

} // namespace entrytest
