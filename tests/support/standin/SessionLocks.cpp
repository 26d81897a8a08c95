/*
 * Gives each session its part of the server's shared lock table and reads the lock-related parts
 * of statements. A request that must wait parks the session, marks it waiting in the server's
 * control and may start a single-shot timer. A grant or the timer then calls the resume callback,
 * and the statement reruns from its start. Its repeated request then returns Granted or, after a
 * timeout, TimedOut. The free functions read sp_getapplock's arguments, the tables hinted WITH
 * (...) and the table a write statement targets.
 */
#include "SessionLocks.h"

#include "ColumnTyping.h"
#include "StandInServer.h"

namespace knit::standin {

namespace {

bool isWord(const db::TsqlToken& token, const char* word)
{
    return token.isWord(QLatin1StringView(word));
}

} // namespace

SessionLocks::SessionLocks(Server& server, int spid, std::function<void()> resume)
    : m_server(server), m_spid(spid), m_resume(std::move(resume))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SessionLocks::waitTimedOut);
}

SessionLocks::~SessionLocks()
{
    // Every lock of this spid goes, whatever its owner, and the server no longer counts the
    // session as waiting.
    m_server.locks().releaseAll(m_spid);
    m_server.control().setWaiting(m_spid, false);
}

void SessionLocks::setParked(bool parked)
{
    m_parked = parked;
    m_server.control().setWaiting(m_spid, parked);
}

void SessionLocks::clearStatement() { m_resumed = m_waited = m_timedOut = false; }

void SessionLocks::startBatch() { clearStatement(); }

void SessionLocks::endStatement()
{
    clearStatement();
    m_server.locks().releaseStatementLocks(m_spid);
}

void SessionLocks::releaseTransactionLocks() { m_server.locks().releaseTransactionLocks(m_spid); }

bool SessionLocks::release(const QString& resource) { return m_server.locks().release(m_spid, resource); }

void SessionLocks::granted()
{
    // A grant for a session that is not parked, such as one already timed out or cancelled, is
    // ignored.
    if (!m_parked)
        return;
    setParked(false);
    m_timer.stop();
    m_resumed = m_waited = true;
    m_resume();
}

void SessionLocks::waitTimedOut()
{
    if (!m_parked)
        return;
    setParked(false);
    m_server.locks().cancelWait(m_spid);
    // m_timedOut stays set for the rerun: its request still waits, and acquire turns that into
    // TimedOut instead of parking again.
    m_resumed = m_timedOut = true;
    m_resume();
}

void SessionLocks::cancel()
{
    if (m_parked) {
        m_timer.stop();
        m_server.locks().cancelWait(m_spid);
        setParked(false);
    }
    m_server.locks().releaseStatementLocks(m_spid);
    clearStatement();
}

SessionLocks::Acquired SessionLocks::acquire(const QString& resource, LockMode mode, LockOwner owner, int timeoutMs)
{
    switch (m_server.locks().request(m_spid, resource, mode, owner)) {
    case LockTable::Outcome::Granted: return Acquired::Granted;
    case LockTable::Outcome::Deadlock: return Acquired::Deadlock;
    case LockTable::Outcome::Waiting: break;
    }
    // m_timedOut is consumed once, so a later request in the same statement may park afresh.
    if (m_timedOut || timeoutMs == 0) {
        m_server.locks().cancelWait(m_spid);
        m_timedOut = false;
        return Acquired::TimedOut;
    }
    setParked(true);
    // A negative timeout starts no timer, so only a grant or a cancel ends the wait.
    if (timeoutMs > 0)
        m_timer.start(timeoutMs);
    return Acquired::Parked;
}

AppLockCall readAppLockCall(const BatchStatement& statement, size_t at, const QHash<QString, QVariant>& variables)
{
    QHash<QString, QVariant> arguments;
    const auto& tokens = statement.tokens;
    // Stops two tokens before the end, so a name and its '=' always have a value token after them.
    for (size_t i = at; i + 2 < tokens.size() + 0; ++i) {
        if (!tokens[i].text.startsWith(QLatin1Char('@')) || !tokens[i + 1].isPunct(QLatin1Char('=')))
            continue;
        const QString name = tokens[i].text.toUpper();
        size_t v = i + 2;
        QString value;
        // A negative number comes as two tokens, so '-' is joined to the next token: @LockTimeout
        // = -1 reads "-1".
        if (tokens[v].isPunct(QLatin1Char('-')) && v + 1 < tokens.size())
            value = QLatin1Char('-') + tokens[++v].text;
        else if (tokens[v].kind == db::TsqlToken::Kind::String)
            value = tokens[v].stringValue();
        else if (tokens[v].text.startsWith(QLatin1Char('@')))
            value = valueText(variables.value(tokens[v].text.toUpper()));
        else
            value = tokens[v].text;
        arguments.insert(name, value);
        // Moves past the value so it is not taken as another argument name.
        i = v;
    }
    AppLockCall call;
    const QString mode = arguments.value(QStringLiteral("@LOCKMODE")).toString().toUpper();
    const QString owner = arguments.value(QStringLiteral("@LOCKOWNER"), QStringLiteral("Transaction")).toString().toUpper();
    call.owner = owner == QLatin1String("TRANSACTION") ? std::optional(LockOwner::Transaction)
               : owner == QLatin1String("SESSION")     ? std::optional(LockOwner::Session)
                                                       : std::nullopt;
    bool timeoutGiven = false;
    // The timeout stays unset when it is absent or not an integer.
    const int timeout = arguments.value(QStringLiteral("@LOCKTIMEOUT")).toString().toInt(&timeoutGiven);
    if (timeoutGiven)
        call.timeoutMs = timeout;
    call.resource = arguments.value(QStringLiteral("@RESOURCE")).toString();
    call.mode = mode == QLatin1String("SHARED")      ? std::optional(LockMode::Shared)
              : mode == QLatin1String("UPDATE")    ? std::optional(LockMode::Update)
              : mode == QLatin1String("EXCLUSIVE") ? std::optional(LockMode::Exclusive)
                                                   : std::nullopt;
    return call;
}

QStringList hintedTables(const std::vector<db::TsqlToken>& tokens)
{
    QStringList tables;
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (!isWord(tokens[i], "WITH") || !tokens[i + 1].isPunct(QLatin1Char('(')))
            continue;
        size_t name = i - 1;
        // With an alias before WITH, the table is one token back, or two across AS. In "FROM
        // Orders AS o WITH (UPDLOCK)" the name is ORDERS. In "FROM Orders WITH (UPDLOCK)" the
        // token before is FROM, so Orders itself is taken.
        if (name >= 1 && tokens[name - 1].kind == db::TsqlToken::Kind::Identifier && !isWord(tokens[name - 1], "FROM")
            && !isWord(tokens[name - 1], "JOIN") && !isWord(tokens[name - 1], "UPDATE"))
            name = isWord(tokens[name - 1], "AS") && name >= 2 ? name - 2 : name - 1;
        tables << tokens[name].nameValue().toUpper();
    }
    return tables;
}

QString writtenTable(const BatchStatement& statement)
{
    const QString first = statement.word(0);
    if (first != QLatin1String("INSERT") && first != QLatin1String("UPDATE") && first != QLatin1String("DELETE"))
        return {};
    size_t at = 1;
    if (statement.word(at) == QLatin1String("INTO") || statement.word(at) == QLatin1String("FROM"))
        ++at;
    // For "INSERT INTO dbo.Orders", INTO moves the index to 2 and DBO with its point moves it to
    // 4, giving ORDERS.
    if (statement.word(at) == QLatin1String("DBO") && at + 2 < statement.tokens.size()
        && statement.tokens[at + 1].isPunct(QLatin1Char('.')))
        at += 2;
    return at < statement.tokens.size() ? statement.tokens[at].nameValue().toUpper() : QString();
}

} // namespace knit::standin
