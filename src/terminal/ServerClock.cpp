/*
 * Reads the database server's clock with one query, parses its text strictly into a QDateTime and
 * turns every failure into ServerTimeError. fnServerTime runs the query with a short timeout and
 * keeps the server's error text. now() wraps it, maps database exceptions and empty or unreadable
 * text to ServerTimeError, and on success stores the reading with the steady clock's time.
 * recent() projects that stored reading forward for up to RecentReadingMs before querying again.
 * fnShiftCheck compares the shift at now() with a caption.
 */
#include "ServerClock.h"

#include "platform/ErrorTrap.h"
#include "startup/RecordAccess.h"

namespace knit {

namespace {

const QString ServerTimeStatement = QStringLiteral(" SELECT GETDATE() ");

// Texts of the errors that end the program when the server gives no time.
const QString NoTimeText = QStringLiteral("The database server gave no time.");
const QString BadTimeText = QStringLiteral("The database server's time \"%1\" is not a date and time.");

} // namespace

Message ServerTimeError::box() const
{
    return generalErrorMessage(m_message);
}

std::optional<QDateTime> parseServerTime(const QString& text)
{
    QString t = text.trimmed();
    // 19 characters is the length of "yyyy-MM-dd HH:mm:ss"; anything shorter cannot hold a full
    // time.
    if (t.size() < 19)
        return std::nullopt;
    // An ISO "T" is turned into a blank so that one separator check below covers both forms.
    if (t.at(10) == QLatin1Char('T'))
        t[10] = QLatin1Char(' ');
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime time = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
    // Any separator other than a blank or "T" at position 10 is refused.
    if (!date.isValid() || !time.isValid() || t.at(10) != QLatin1Char(' '))
        return std::nullopt;
    const QString rest = t.mid(19);
    if (!rest.isEmpty()) {
        // Only a fraction of a second may follow: ".f" to ".fffffff".
        static const QString digits = QStringLiteral("0123456789");
        if (rest.size() < 2 || rest.at(0) != QLatin1Char('.'))
            return std::nullopt;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (!digits.contains(rest.at(i)))
                return std::nullopt;
        // Only the first three fraction digits count, as milliseconds: ".5" becomes "500", so 500
        // ms, and ".1234567" becomes 123 ms.
        time = time.addMSecs(rest.mid(1, 3).leftJustified(3, QLatin1Char('0')).toInt());
    }
    QDateTime local(date, time);
    // A wall time that the PC's own zone skips (a daylight-saving gap) is
    // still the server's time: keep its fields rather than lose the tick.
    if (!local.isValid() || local.time() != time || local.date() != date)
        return QDateTime(date, time, Qt::UTC);
    return local;
}

QString ServerClock::fnServerTime()
{
    // The error is cleared first, so lastError() only ever describes this call.
    m_lastError.clear();
    RecordAccess rs;
    rs.SetConnection(m_connection);
    rs.SetCommandTimeout(ReadTimeoutSeconds);
    if (!rs.OpenRecordset(ServerTimeStatement, 1, 3)) {
        m_lastError = rs.lastError();
        return {};
    }
    // A result with no row gives "", which now() treats as no time.
    const QString text = rs.IsEof() ? QString() : rs.FieldText(0);
    rs.CloseRecordset();
    return text;
}

QDateTime ServerClock::now()
{
    QString text;
    try {
        text = fnServerTime();
    } catch (const db::DbError& e) {
        throw ServerTimeError(e.message());
    } catch (const DataAccessError& e) {
        throw ServerTimeError(e.message());
    }
    if (text.trimmed().isEmpty())
        throw ServerTimeError(m_lastError.isEmpty() ? NoTimeText : m_lastError);
    if (const std::optional<QDateTime> t = parseServerTime(text)) {
        m_lastReading = *t;
        // The reading and its steady time are stored only after a successful parse, so recent()
        // never builds on a failed read.
        m_readAt = m_steady->milliseconds();
        return *t;
    }
    throw ServerTimeError(BadTimeText.arg(text));
}

QDateTime ServerClock::recent()
{
    if (m_readAt) {
        // Example: a reading of 10:00:00.000 taken at steady 5000 ms, asked for at 5400 ms, gives
        // 10:00:00.400. At 6001 ms the server is queried again. A negative age also forces a
        // query.
        const qint64 age = m_steady->milliseconds() - *m_readAt;
        if (age >= 0 && age <= RecentReadingMs)
            return m_lastReading.addMSecs(age);
    }
    return now();
}

bool ServerClock::fnShiftCheck(const QString& lbldnCaption)
{
    // Throws ServerTimeError like now(); the comparison is exact, with no trimming.
    return shiftAt(now()).label == lbldnCaption;
}

} // namespace knit
