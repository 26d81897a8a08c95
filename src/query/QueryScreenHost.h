#pragma once

#include "common/CodeFinder.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/DbConnection.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace knit {

class Fzmq0107;

// Holds the one order progress window of the program: opening it while it is
// open brings it forward; once closed, the next opening loads a new one with
// its defaults. The lookup dialog is the real one unless a test hands in
// its own.
class QueryScreenHost final : public QObject {
    Q_OBJECT
public:
    QueryScreenHost(std::shared_ptr<db::DbConnection> connection, MessageService& messages, QWidget* owner = nullptr,
                    CodeFinderService* finder = nullptr,
                    std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
    ~QueryScreenHost() override;

    // Shows the window modeless over the owner.
    void open();
    // Closes (unloads) the window when it is open.
    void unload();
    // The open window, or null.
    Fzmq0107* window() const;

private:
    std::shared_ptr<db::DbConnection> m_connection;
    MessageService& m_messages;
    QPointer<QWidget> m_owner;
    std::unique_ptr<QtCodeFinderService> m_ownFinder;
    CodeFinderService* m_finder;
    std::shared_ptr<const Clock> m_clock;
    QPointer<Fzmq0107> m_window;
};

} // namespace knit
