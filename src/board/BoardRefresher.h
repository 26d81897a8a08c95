#pragma once

// The board's database thread: reads the database once per refresh interval,
// whatever the number of viewers, and publishes the page's data.
//
// Use (main; the refresher lives on a thread of its own):
//   BoardRefresher refresher(openConnection, settings, slot, log);
//   refresher.moveToThread(&databaseThread);
//   QMetaObject::invokeMethod(&refresher, &BoardRefresher::start);
//
// A read that fails keeps the last figures, marks the answer as not current
// (the page then says since when it has no data), drops the connection and
// opens a new one at the next interval: the board never ends because of the
// database. The first failure and the recovery are told through log, once
// each, with the reason (which may name the server: it never reaches a page).

#include "board/BoardAnswer.h"
#include "board/BoardFigures.h"
#include "board/BoardJson.h"
#include "platform/db/DbConnection.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace knit::board {

struct RefreshSettings {
    int refreshSeconds = 15;
    int idleMinutes = 60;
    int rotateSeconds = 20;
};

class BoardRefresher : public QObject {
    Q_OBJECT
public:
    // Opens a connection; throws db::DbError when it cannot.
    using ConnectionFactory = std::function<std::shared_ptr<db::DbConnection>()>;
    using Log = std::function<void(const QString&)>;

    BoardRefresher(ConnectionFactory open, RefreshSettings settings, AnswerSlot& slot, Log log,
                   QObject* parent = nullptr);

    // Refreshes now and then every refreshSeconds (on the object's thread).
    void start();
    void stop();
    // One read of the database and a new answer.
    void refresh();

    // Reads begun so far (any thread).
    qint64 reads() const { return m_reads.load(); }
    // Whether the last read gave data (the refresher's thread).
    bool current() const { return m_current; }

private:
    void publish();

    ConnectionFactory m_open;
    RefreshSettings m_settings;
    AnswerSlot& m_slot;
    Log m_log;
    QTimer* m_timer = nullptr;
    std::shared_ptr<db::DbConnection> m_connection;
    std::optional<BoardFigures> m_figures;
    bool m_current = false;
    bool m_failureTold = false;
    std::atomic<qint64> m_reads{0};
};

} // namespace knit::board
