#pragma once

// Reads what the shift board shows from the mill's database: the server's
// time (the terminal's clock statement), the machines with their last roll
// and order, and the rolls of this shift and the one before. Three
// statements, all reads, on one connection.
//
// Use (on the board's database thread):
//   try {
//       const BoardInput input = readBoardInput(connection);
//       const BoardFigures figures = computeBoard(input, settings.idleMinutes);
//   } catch (const BoardReadError& e) { ... e.message() ... }

#include "board/BoardFigures.h"
#include "platform/db/DbConnection.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace knit::board {

// The database gave no board: no server time, a statement refused, a value
// that cannot be read, or a lost connection. message() says which.
class BoardReadError : public std::runtime_error {
public:
    explicit BoardReadError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

BoardInput readBoardInput(const std::shared_ptr<db::DbConnection>& connection);

} // namespace knit::board
