#pragma once

#include <QString>

#include <memory>

namespace knit {

class Clock;
class FrmFac;
class LabelPrinter;
class LabelWait;
class ScaleLink;
class SerialPort;
struct DeviceSettings;

// The devices a roll passes through on its way to a label: the scale's
// serial port, the label printer and the label window's display wait.
struct RollEntryDevices {
    std::unique_ptr<SerialPort> scalePort;
    QString scaleDevice;
    std::unique_ptr<LabelPrinter> labelPrinter;
    std::unique_ptr<LabelWait> labelWait;
    // Kept alive for the printer, which stamps label files with it.
    std::shared_ptr<const Clock> clock;
};

// The program's devices as knitfloor.ini names them: the Qt serial port on
// the scale's device, the label printer to the configured output, and the
// real three-second display of the label window.
RollEntryDevices programRollEntryDevices(const DeviceSettings& settings, std::shared_ptr<const Clock> clock);

// Wires the devices into the floor terminal window, which owns them from
// then on:
//  - a scale link on the port, reopened on every activation of the window
//    (Rs232Conn); its weights go to LBLWEIGHT, its state to LBLCONN and
//    LBLCONN_ENG; lines are not shown while the correction bar SPUP is;
//  - the label window FRMPRT, shown modally for LabelRecord whenever the
//    window prints a label.
// Returns the scale link (owned by the window).
ScaleLink& attachRollEntryDevices(FrmFac& frm, RollEntryDevices devices);

// The program's wiring in one call: the devices knitfloor.ini in the system
// directory names, label files stamped with the PC's clock, and the weight
// check's tolerance from the same file.
ScaleLink& attachProgramRollEntryDevices(FrmFac& frm);

} // namespace knit
