#pragma once

// What the benchmarks of the floor terminal share: the mill's last
// production day, the machines of its day shift busiest first, and a
// machine's board opened by its section and button.
#include "BenchDatabase.h"
#include "platform/LabelPrinter.h"
#include "platform/MessageService.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/SpreadGrid.h"
#include "frmfac/FrmFac.h"
#include "terminal/board/OrderBoard.h"
#include "terminal/machines/MachineSelection.h"
#include "frmfac/RollEntryWiring.h"
#include "production/WeightCheck.h"
#include "records/LabelWindow.h"
#include "support/FakeSerialPort.h"
#include "support/ManualTickSource.h"

#include <QApplication>

#include <memory>
#include <vector>

namespace knit::bench {

// The last day with rolls, as the store writes job dates (yyyy/MM/dd).
inline QString lastProductionDay(const std::shared_ptr<db::DbConnection>& connection)
{
    return firstRow(connection, QStringLiteral("SELECT MAX(JOB_DATE) FROM MK_DAYMAKE")).value(0);
}

struct SectionMachine {
    QString code;
    int section = 0;
};

// The machines in use with day-shift orders on `date`, those with the most
// rolls that day first.
inline std::vector<SectionMachine> dayShiftMachinesBusiestFirst(const std::shared_ptr<db::DbConnection>& connection,
                                                                const QString& date)
{
    RecordAccess db;
    db.SetConnection(connection);
    std::vector<SectionMachine> machines;
    if (db.OpenRecordset(QStringLiteral(
            "SELECT B.MACH_CODE, E.FT_CODE FROM MK_DAY_ORDER B JOIN MK_MACHINE E ON E.MACH_CODE = B.MACH_CODE "
            "LEFT JOIN (SELECT MACH_CODE, COUNT(*) AS N FROM MK_DAYMAKE WHERE JOB_DATE = '%1' GROUP BY MACH_CODE) R "
            "ON R.MACH_CODE = B.MACH_CODE WHERE B.ORDER_DATE = '%1' AND B.DAY_GUBUN = 'D' AND E.USE_YN = 'Y' "
            "GROUP BY B.MACH_CODE, E.FT_CODE ORDER BY MAX(IFNULL(R.N, 0)) DESC, B.MACH_CODE")
                             .arg(date)))
        for (; !db.IsEof(); db.MoveNext())
            machines.push_back({db.FieldText(0), db.FieldText(1).toInt()});
    db.CloseRecordset();
    return machines;
}

// Touches the section, then the machine's button: its board. The button's
// slot, 0 when the section shows no button for the machine.
inline int openMachineBoard(FrmFac& frm, const QString& code, int section)
{
    frm.machines().BTN_S_Click(section);
    for (int j = 1; j <= 70; ++j) {
        if (!frm.machines().machineButton(j)->isHidden() && frm.machines().machineButton(j)->tag() == code) {
            frm.machines().BTN_HO_Click(j);
            return j;
        }
    }
    return 0;
}

// The terminal on the connection as a floor PC runs it, with a fake scale,
// `printer` for its labels and the label window's three seconds skipped:
// shown, activated, and the first tick has put the working date on it.
inline std::unique_ptr<FrmFac> startTerminal(std::shared_ptr<db::DbConnection> connection, MessageService& messages,
                                             ManualTickSource& ticks, std::unique_ptr<LabelPrinter> printer,
                                             const QString& address)
{
    auto frm = std::make_unique<FrmFac>(std::move(connection), messages, ticks);
    frm->setQuit([](int) {});
    frm->setAddressProvider([address] { return address; });
    RollEntryDevices devices;
    devices.scalePort = std::make_unique<FakeSerialPort>();
    devices.labelPrinter = std::move(printer);
    devices.labelWait = std::make_unique<SkippedWait>();
    attachRollEntryDevices(*frm, std::move(devices));
    // The weight check on, as the demo mill's and the package's knitfloor.ini
    // switch it on: an order touch reads the order's usual weight.
    frm->weightCheck().setTolerance(WeightTolerance::suggested());
    frm->resize(1024, 768);
    frm->show();
    frm->Form_Activate();
    ticks.tick();
    QApplication::processEvents();
    return frm;
}

} // namespace knit::bench
