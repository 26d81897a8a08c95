#pragma once

// The floor terminal on a demo mill, walked through the screens an operator
// meets: the pictures of the README and the language test's fit check take
// the same states from here. The mill is built in a temporary folder for a
// fixed day and seed, and the server clock stands at a fixed time, so every
// run shows the same screens.
//
//   knit::screens::DemoFloor floor(QSize(1024, 768));
//   knit::screens::tourFloor(floor, {.at = [&](const QString& state) { ... floor.frm() as shown ... },
//                                    .box = [&](const knit::Message& m, const QString& name) { ... }});

#include "DemoMill.h"
#include "platform/MessageService.h"
#include "platform/db/DbConnection.h"
#include "startup/RecordAccess.h"
#include "support/ManualClock.h"
#include "support/ManualTickSource.h"
#include "support/RecordingMessageService.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace knit {
class FrmFac;
}

namespace knit::screens {

class DemoFloor {
public:
    // The window at size, activated once and its clock ticked: the home panel.
    // Throws std::runtime_error when the mill cannot be built.
    explicit DemoFloor(QSize size);
    ~DemoFloor();
    DemoFloor(const DemoFloor&) = delete;
    DemoFloor& operator=(const DemoFloor&) = delete;

    FrmFac& frm() { return *m_frm; }
    RecordAccess& db() { return m_db; }
    const demo::DemoSummary& demo() const { return m_demo; }
    RecordingMessageService& messages() { return m_messages; }
    ManualTickSource& ticks() { return m_ticks; }
    const std::shared_ptr<db::DbConnection>& connection() const { return m_connection; }
    const std::shared_ptr<ManualClock>& clock() const { return m_clock; }

private:
    QTemporaryDir m_dir;
    demo::DemoSummary m_demo;
    std::shared_ptr<ManualClock> m_clock;
    std::shared_ptr<db::DbConnection> m_connection;
    RecordAccess m_db;
    RecordingMessageService m_messages;
    ManualTickSource m_ticks;
    std::unique_ptr<FrmFac> m_frm;
};

struct TourStops {
    // Called in each state with its name ("home", "section-machines",
    // "order-board-five-orders", ...), the window as the operator sees it.
    std::function<void(const QString& state)> at;
    // The boxes the tour asks on purpose ("barcode-reprint-question",
    // "delete-question"), to be shown over the window.
    std::function<void(const Message& box, const QString& name)> box;
};

// Walks the terminal through its states. Throws std::runtime_error when a
// state cannot be reached or a box that was not meant to shows.
void tourFloor(DemoFloor& floor, const TourStops& stops);

} // namespace knit::screens
