#pragma once

// The shift board as a whole: the web server on its own thread, the database
// reads on another, the newest answer handed between them. main() and the
// tests both run it so.
//
// Use:
//   BoardService board(openConnection, settings, log);
//   board.start();                  // throws std::runtime_error when it cannot listen
//   ... board.port() ...
//   board.stop();                   // or the destructor

#include "board/BoardAnswer.h"
#include "board/BoardRefresher.h"
#include "board/BoardSettings.h"
#include "board/BoardSite.h"
#include "board/http/HttpServer.h"

#include <QThread>

#include <memory>

namespace knit::board {

class BoardService {
public:
    BoardService(BoardRefresher::ConnectionFactory open, const BoardSettings& settings, BoardRefresher::Log log,
                 http::Limits limits = {});
    ~BoardService();
    BoardService(const BoardService&) = delete;
    BoardService& operator=(const BoardService&) = delete;

    // Listens, then starts the database thread (a first read at once).
    void start();
    void stop();

    unsigned short port() const { return m_server.port(); }
    // A read of the database now, on its thread; returns when it is done.
    void refreshNow();
    qint64 databaseReads() const { return m_refresher->reads(); }
    const http::HttpServer& server() const { return m_server; }
    const AnswerSource& answers() const { return m_slot; }

private:
    BoardSettings m_settings;
    AnswerSlot m_slot;
    BoardSite m_site;
    http::HttpServer m_server;
    QThread m_databaseThread;
    BoardRefresher* m_refresher; // lives on m_databaseThread
};

// The connection of the board's login: the settings record named by the
// board's settings (the server, user, password and database items), the
// embedded store's file relative to it, [database] of knitfloor.ini for SQL
// Server. Read afresh at every connection. Throws on any failure.
BoardRefresher::ConnectionFactory settingsRecordConnection(const BoardSettings& settings);

} // namespace knit::board
