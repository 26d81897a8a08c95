#pragma once

// The database server's clock: the only source of the working date and shift.
//
// Use (in the window):
//   knit::ServerClock clock(connectionHost.Connection());
//   try {
//       const QDateTime t = clock.now();          // one " SELECT GETDATE() " per call
//       const knit::Shift s = knit::shiftAt(t);   // -> LBLDN, LBLDATE, LBLDATE1
//       bool same = clock.fnShiftCheck(LBLDN->text());
//   } catch (const knit::ServerTimeError& e) {
//       messages.show(e.box());                   // "자료 관리", exclamation, the error text
//       // ... then end the program (Data_Exit)
//   }
// A server that gives no time at all (rejected statement, no row, empty or
// unreadable text, lost connection) is always a ServerTimeError, so every
// caller reacts the same way: the box above, then the end of the program.

#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/DbConnection.h"
#include "terminal/ShiftRule.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace knit {

// The server did not give a usable time. message() is the error's text.
class ServerTimeError : public std::runtime_error {
public:
    explicit ServerTimeError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
    // The box shown before the program ends.
    Message box() const;

private:
    QString m_message;
};

// The server's "YYYY-MM-DD HH:MM:SS" text (fractions of a second and a "T"
// separator accepted) as a local wall-clock date-time; nothing for an empty
// or unreadable text.
std::optional<QDateTime> parseServerTime(const QString& text);

class ServerClock {
public:
    // `steady` measures how old the last reading is (recent()).
    explicit ServerClock(std::shared_ptr<db::DbConnection> connection,
                         std::shared_ptr<const SteadyClock> steady = std::make_shared<SystemSteadyClock>())
        : m_connection(std::move(connection)), m_steady(std::move(steady))
    {
    }

    // fnServerTime: the server's date and time as text, or "" when the
    // statement fails or gives no row (lastError() then tells why).
    // A missing or lost connection throws (DataAccessError / db::DbError).
    // The read waits ReadTimeoutSeconds at most for its answer: it is the
    // terminal's watch on its link, twice a second, and a link that stops
    // answering without closing must end the terminal within seconds rather
    // than freeze the screen for the statements' longer limit. (FreeTDS
    // waits as long again for the server to acknowledge its cancel before
    // it closes the link: 4 s in all.)
    QString fnServerTime();
    static constexpr int ReadTimeoutSeconds = 2;

    // The server time; throws ServerTimeError when there is none.
    QDateTime now();

    // The server time from the last reading when it is at most
    // RecentReadingMs old, moved on by the time gone since on this PC's
    // steady clock; otherwise now(). For stamps that need the time but
    // not a query of their own: the clock tick reads the server twice a
    // second, so on a slow link this spares a round trip per change.
    QDateTime recent();

    // How old a reading recent() still uses: two ticks of the clock.
    static constexpr qint64 RecentReadingMs = 1000;

    // fnShiftCheck: whether the shift at the server's time now equals the
    // caption of LBLDN. Throws ServerTimeError like now().
    bool fnShiftCheck(const QString& lbldnCaption);

    // Why the last fnServerTime gave "" (the server's message), or "".
    const QString& lastError() const { return m_lastError; }

private:
    std::shared_ptr<db::DbConnection> m_connection;
    std::shared_ptr<const SteadyClock> m_steady;
    QString m_lastError;
    QDateTime m_lastReading;
    std::optional<qint64> m_readAt; // the steady clock's time of the last reading
};

} // namespace knit
