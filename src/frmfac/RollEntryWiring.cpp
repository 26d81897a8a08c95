#include "RollEntryWiring.h"

#include "platform/Clock.h"
#include "platform/DeviceSettings.h"
#include "platform/LabelPrinter.h"
#include "platform/SerialPort.h"
#include "platform/widgets/Panel3D.h"
#include "platform/widgets/TouchLabel.h"
#include "production/WeightCheck.h"
#include "terminal/entry/EntryPanel.h"
#include "records/LabelWindow.h"
#include "records/ScaleLink.h"
#include "frmfac/FrmFac.h"
#include "terminal/shell/ShellView.h"

#include <QPointer>

namespace knit {

namespace {

// Holds the devices as a child of the window, so they live exactly as long
// as the window that uses them. The link goes before the port it reads.
class RollEntryDeviceOwner final : public QObject {
public:
    RollEntryDeviceOwner(FrmFac& frm, RollEntryDevices devices)
        : QObject(&frm), m_devices(std::move(devices)),
          m_scale(std::make_unique<ScaleLink>(*m_devices.scalePort, m_devices.scaleDevice))
    {
    }

    ScaleLink& scale() { return *m_scale; }
    LabelPrinter& printer() { return *m_devices.labelPrinter; }
    LabelWait& wait() { return *m_devices.labelWait; }

private:
    RollEntryDevices m_devices;
    std::unique_ptr<ScaleLink> m_scale;
};

} // namespace

RollEntryDevices programRollEntryDevices(const DeviceSettings& settings, std::shared_ptr<const Clock> clock)
{
    RollEntryDevices d;
    d.scalePort = std::make_unique<QtSerialPort>();
    d.scaleDevice = settings.scalePort;
    d.labelPrinter = std::make_unique<DeviceLabelPrinter>(settings, *clock);
    d.labelWait = std::make_unique<EventLoopWait>();
    d.clock = std::move(clock);
    return d;
}

ScaleLink& attachRollEntryDevices(FrmFac& frm, RollEntryDevices devices)
{
    auto* owner = new RollEntryDeviceOwner(frm, std::move(devices));
    ScaleLink& scale = owner->scale();
    ShellView& shell = frm.shell();
    EntryPanel& entry = frm.entry();

    ui::TouchLabel* weight = entry.LBLWEIGHT;
    QObject::connect(&scale, &ScaleLink::weightReceived, weight,
                     [weight](const QString& text) { weight->setCaption(text); });
    ui::TouchLabel* conn = shell.LBLCONN;
    ui::TouchLabel* connEnglish = shell.LBLCONN_ENG;
    QObject::connect(&scale, &ScaleLink::statusChanged, conn,
                     [conn, connEnglish](const QString& korean, const QString& english) {
                         conn->setCaption(korean);
                         connEnglish->setCaption(english);
                     });
    // The bar's own visibility, as the correction sets it, whatever panel
    // happens to be over the entry panel.
    ui::Panel3D* correctionBar = entry.SPUP;
    scale.setCorrectionBarVisible([correctionBar] { return !correctionBar->isHidden(); });
    frm.setScaleConnector([&scale] { scale.Rs232Conn(); });

    FrmFac* window = &frm;
    frm.setLabelWindowOpener([window, owner] {
        // The window may go while the label shows (the program ending);
        // the guarded pointer then tells not to delete it again.
        QPointer<FRMPRT> label =
            new FRMPRT(window->labelRecord(), owner->printer(), owner->wait(), window->messages(), window);
        label->exec();
        const LabelOutcome outcome = label ? label->outcome() : LabelOutcome{};
        delete label.data();
        return outcome;
    });
    return scale;
}

ScaleLink& attachProgramRollEntryDevices(FrmFac& frm)
{
    const DeviceSettings settings = DeviceSettings::load();
    frm.weightCheck().setTolerance(WeightTolerance::fromHundredths(settings.weightToleranceHundredths));
    return attachRollEntryDevices(frm, programRollEntryDevices(settings, std::make_shared<SystemClock>()));
}

} // namespace knit
