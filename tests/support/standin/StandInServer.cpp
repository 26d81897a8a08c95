#include "StandInServer.h"

#include "ColumnTyping.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/ValueText.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace knit::standin {

namespace {

const QString serverName = QStringLiteral("STANDIN");
const QString storeLock = QStringLiteral("STORE");

// Command codes of DONE tokens.
constexpr quint16 cmdSelect = 0xC1, cmdInsert = 0xC3, cmdDelete = 0xC4, cmdUpdate = 0xC5;

// ENVCHANGE types.
constexpr quint8 envDatabase = 1, envLanguage = 2, envPacketSize = 4, envCollation = 7, envBegin = 8, envCommit = 9,
                 envRollback = 10;

QByteArray descriptorBytes(quint64 descriptor)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(descriptor, bytes.data());
    return bytes;
}

QString utf16Text(const QByteArray& bytes)
{
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// What follows ALL_HEADERS in a batch or transaction-manager request.
QByteArray afterHeaders(const QByteArray& payload)
{
    if (payload.size() < 4)
        return payload;
    const quint32 total = qFromLittleEndian<quint32>(payload.constData());
    return total <= quint32(payload.size()) ? payload.mid(total) : payload;
}

bool isWord(const db::TsqlToken& token, const char* word)
{
    return token.isWord(QLatin1StringView(word));
}

// INSERT, UPDATE, DELETE or REPLACE: the statements whose rows SQLite counts.
quint16 dmlCommand(sqlite3_stmt* statement)
{
    if (sqlite3_stmt_readonly(statement))
        return 0;
    const QString sql = QString::fromUtf8(sqlite3_sql(statement)).trimmed().toUpper();
    if (sql.startsWith(QLatin1String("INSERT")) || sql.startsWith(QLatin1String("REPLACE")))
        return cmdInsert;
    if (sql.startsWith(QLatin1String("UPDATE")))
        return cmdUpdate;
    if (sql.startsWith(QLatin1String("DELETE")))
        return cmdDelete;
    return 0;
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

struct ServerError {
    int number;
    int severity;
    QString text;
};

// SQL Server's error for what SQLite reported, where the program can meet it.
ServerError serverError(int extendedCode, const QString& message)
{
    static const QString overflow = QStringLiteral("Arithmetic overflow error converting numeric to data type varchar.");
    if (message.contains(overflow))
        return {8115, 16, overflow};
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return {2627, 14, QStringLiteral("Violation of PRIMARY KEY constraint. Cannot insert duplicate key (%1).").arg(message)};
    case SQLITE_CONSTRAINT_UNIQUE:
        return {2627, 14, QStringLiteral("Violation of UNIQUE KEY constraint. Cannot insert duplicate key (%1).").arg(message)};
    case SQLITE_CONSTRAINT_NOTNULL:
        return {515, 16, QStringLiteral("Cannot insert the value NULL into a column that does not allow nulls (%1).").arg(message)};
    case SQLITE_CONSTRAINT_TRIGGER:
        return {50000, 16, message};
    default: break;
    }
    if ((extendedCode & 0xFF) == SQLITE_CONSTRAINT)
        return {547, 16, QStringLiteral("The statement conflicted with a constraint (%1).").arg(message)};
    if (message.startsWith(QLatin1String("no such table: ")))
        return {208, 16, QStringLiteral("Invalid object name '%1'.").arg(message.mid(15))};
    if (message.startsWith(QLatin1String("no such column: ")))
        return {207, 16, QStringLiteral("Invalid column name '%1'.").arg(message.mid(16))};
    if (message.contains(QLatin1String("syntax error")))
        return {102, 15, QStringLiteral("Incorrect syntax (%1).").arg(message)};
    return {50000, 16, message};
}

struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

} // namespace

// ---------------------------------------------------------------- control

bool StandInControl::takeDeadlock(const QString& statement)
{
    QMutexLocker lock(&mutex);
    if (deadlockText.isEmpty() || !statement.contains(deadlockText, Qt::CaseInsensitive))
        return false;
    deadlockText.clear();
    return true;
}

bool StandInControl::takeDrop(const QString& statement, SqlServerStandIn::DropPoint point)
{
    QMutexLocker lock(&mutex);
    if (dropText.isEmpty() || dropPoint != point || !statement.contains(dropText, Qt::CaseInsensitive))
        return false;
    dropText.clear();
    return true;
}

bool StandInControl::takeSilentCommit()
{
    QMutexLocker lock(&mutex);
    return std::exchange(silenceCommit, false);
}

bool StandInControl::cancelsIgnored() const
{
    QMutexLocker lock(&mutex);
    return ignoreCancels;
}

int StandInControl::delay() const
{
    QMutexLocker lock(&mutex);
    return delayMs;
}

void StandInControl::countRoundTrip(int spid)
{
    QMutexLocker lock(&mutex);
    ++roundTrips[spid];
}

void StandInControl::setWaiting(int spid, bool on)
{
    QMutexLocker lock(&mutex);
    if (on)
        waiting.insert(spid);
    else
        waiting.remove(spid);
}

// ---------------------------------------------------------------- server

Server::Server(QString storeFile, std::shared_ptr<const Clock> clock, std::shared_ptr<StandInControl> control)
    : m_storeFile(std::move(storeFile)), m_clock(std::move(clock)), m_control(std::move(control)),
      m_locks([this](LockTable::Session spid) {
          // Later, from the event loop: the grant may come from inside
          // another session's statement.
          if (QPointer<Session> session = m_sessions.value(spid))
              QMetaObject::invokeMethod(session, [session] {
                  if (session)
                      session->lockGranted();
              }, Qt::QueuedConnection);
      })
{
}

Server::~Server()
{
    // Sessions first: they give their locks back to the table.
    const QList<Session*> sessions = findChildren<Session*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(sessions);
}

QString Server::listen(quint16 port)
{
    m_listener = new QTcpServer(this);
    if (!m_listener->listen(QHostAddress::LocalHost, port))
        return m_listener->errorString();
    connect(m_listener, &QTcpServer::newConnection, this, &Server::accept);
    return {};
}

quint16 Server::port() const { return m_listener ? m_listener->serverPort() : 0; }

void Server::accept()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
        const int spid = m_nextSpid++;
        auto* session = new Session(*this, socket, spid);
        session->setParent(this);
        m_sessions.insert(spid, session);
    }
}

// ---------------------------------------------------------------- session: transport

Session::Session(Server& server, QTcpSocket* socket, int spid) : m_server(server), m_socket(socket), m_spid(spid)
{
    socket->setParent(this);
    m_sendTimer.setSingleShot(true);
    m_lockTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &Session::flush);
    connect(&m_lockTimer, &QTimer::timeout, this, &Session::waitTimedOut);
    connect(socket, &QTcpSocket::readyRead, this, &Session::readPackets);
    connect(socket, &QTcpSocket::disconnected, this, &Session::closed);
}

Session::~Session()
{
    // As SQL Server does when a client goes: its open transaction rolls back.
    if (m_storeTransaction && m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_server.locks().releaseAll(m_spid);
    m_server.control().setWaiting(m_spid, false);
}

void Session::closed()
{
    m_silent = true;
    deleteLater();
}

void Session::drop()
{
    m_silent = true;
    m_socket->abort();
    deleteLater();
}

void Session::readPackets()
{
    m_input += m_socket->readAll();
    while (m_input.size() >= PacketHeaderSize) {
        const int length = qFromBigEndian<quint16>(m_input.constData() + 2);
        if (length < PacketHeaderSize) {
            drop(); // not TDS
            return;
        }
        if (m_input.size() < length)
            return;
        const auto type = static_cast<PacketType>(m_input.at(0));
        const bool last = (m_input.at(1) & EndOfMessage) != 0;
        const QByteArray payload = m_input.mid(PacketHeaderSize, length - PacketHeaderSize);
        m_input.remove(0, length);
        if (type == PacketType::Attention) {
            m_server.control().countRoundTrip(m_spid);
            attention();
            continue;
        }
        m_messageType = type;
        m_message += payload;
        if (!last)
            continue;
        m_server.control().countRoundTrip(m_spid);
        m_queue.push_back({m_messageType, std::exchange(m_message, {})});
        takeNext();
    }
}

void Session::takeNext()
{
    while (!m_queue.empty() && !m_batch.running && !m_silent) {
        const Message message = std::move(m_queue.front());
        m_queue.pop_front();
        handle(message);
    }
}

void Session::handle(const Message& message)
{
    switch (message.type) {
    case PacketType::PreLogin: send(preLoginAnswer()); break;
    case PacketType::Login7: answerLogin(message.payload); break;
    case PacketType::SqlBatch: startBatch(message.payload); break;
    case PacketType::TransactionManager: transactionRequest(message.payload); break;
    default: {
        TokenWriter out;
        out.error(50000, 1, 16, QStringLiteral("The stand-in takes SQL batches and transaction requests only."),
                  serverName, 1);
        out.done(DoneKind::Done, DoneError, 0, 0);
        send(out.bytes());
        break;
    }
    }
}

void Session::send(const QByteArray& tokens)
{
    if (m_silent)
        return;
    m_outgoing.emplace_back(QDeadlineTimer(m_server.control().delay()),
                            packetsOf(PacketType::Response, tokens, m_packetSize, quint16(m_spid)));
    flush();
}

void Session::flush()
{
    while (!m_outgoing.empty() && m_outgoing.front().first.hasExpired()) {
        m_socket->write(m_outgoing.front().second);
        m_outgoing.pop_front();
    }
    if (!m_outgoing.empty())
        m_sendTimer.start(std::max<qint64>(1, m_outgoing.front().first.remainingTime()));
}

void Session::answerLogin(const QByteArray& login)
{
    TokenWriter out;
    const auto field = [&](int at) -> QString {
        if (login.size() < at + 4)
            return {};
        const int offset = qFromLittleEndian<quint16>(login.constData() + at);
        const int chars = qFromLittleEndian<quint16>(login.constData() + at + 2);
        return utf16Text(login.mid(offset, chars * 2));
    };
    if (login.size() >= 12) {
        const quint32 asked = qFromLittleEndian<quint32>(login.constData() + 8);
        m_packetSize = asked == 0 ? 4096 : int(std::clamp<quint32>(asked, 512, 32767));
    }
    QString database = field(68);
    if (database.isEmpty())
        database = QStringLiteral("master");
    try {
        m_store = db::openEmbeddedStore(m_server.storeFile(), m_server.clock(), db::EmbeddedOptions{2000});
        m_sqlite = dynamic_cast<db::SqliteConnection*>(m_store.get());
        m_db = m_sqlite ? m_sqlite->handle() : nullptr;
    } catch (const db::DbError& e) {
        out.error(4060, 1, 11, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)")
                                   .arg(database, e.message()), serverName, 1);
        out.done(DoneKind::Done, DoneError, 0, 0);
        send(out.bytes());
        return;
    }
    out.envChange(envDatabase, database, QStringLiteral("master"));
    out.info(5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(database), serverName, 1);
    out.envChangeBytes(envCollation, koreanCollation(), {});
    out.envChange(envLanguage, QStringLiteral("us_english"), QString());
    out.info(5703, 1, 0, QStringLiteral("Changed language setting to us_english."), serverName, 1);
    out.loginAck(QStringLiteral("knitfloor SQL Server stand-in"));
    out.envChange(envPacketSize, QString::number(m_packetSize), QStringLiteral("4096"));
    out.done(DoneKind::Done, DoneFinal, 0, 0);
    m_loggedIn = true;
    send(out.bytes());
}

void Session::attention()
{
    if (m_silent || m_server.control().cancelsIgnored())
        return;
    TokenWriter out;
    if (m_batch.running) {
        // The parked statement is given up; what ran before it stays.
        if (m_parked) {
            m_lockTimer.stop();
            m_server.locks().cancelWait(m_spid);
            setParked(false);
        }
        endStatementLocks();
        out = std::move(m_batch.out);
        m_batch = Batch();
        m_resumed = m_waited = m_timedOut = false;
    }
    out.done(DoneKind::Done, DoneAttention, 0, 0);
    send(out.bytes());
    takeNext();
}

// ---------------------------------------------------------------- transactions

void Session::beginTransaction(TokenWriter& out)
{
    if (m_tranCount == 0) {
        m_descriptor = m_server.nextTransactionDescriptor();
        out.envChangeBytes(envBegin, descriptorBytes(m_descriptor), {});
    }
    ++m_tranCount;
}

bool Session::commitTransaction(TokenWriter& out, QString* error)
{
    if (m_tranCount > 1) {
        --m_tranCount;
        return true;
    }
    if (m_storeTransaction && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        rollbackTransaction(out);
        return false;
    }
    m_storeTransaction = false;
    m_tranCount = 0;
    m_server.locks().releaseAll(m_spid);
    out.envChangeBytes(envCommit, {}, descriptorBytes(m_descriptor));
    m_descriptor = 0;
    return true;
}

void Session::rollbackTransaction(TokenWriter& out)
{
    if (m_storeTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_storeTransaction = false;
    m_tranCount = 0;
    m_server.locks().releaseAll(m_spid);
    out.envChangeBytes(envRollback, {}, descriptorBytes(m_descriptor));
    m_descriptor = 0;
}

void Session::transactionRequest(const QByteArray& payload)
{
    const QByteArray request = afterHeaders(payload);
    TokenWriter out;
    quint16 status = DoneFinal;
    const quint16 type = request.size() >= 2 ? qFromLittleEndian<quint16>(request.constData()) : 0;
    // COMMIT and ROLLBACK: a name (B_VARCHAR), then a flag byte whose bit 0
    // asks for a new transaction right after.
    bool beginNew = false;
    if ((type == 7 || type == 8) && request.size() >= 3) {
        const int nameBytes = quint8(request.at(2)) * 2;
        if (request.size() > 3 + nameBytes)
            beginNew = (request.at(3 + nameBytes) & 0x01) != 0;
    }
    const auto fail = [&](int number, const QString& text) {
        out.error(number, 1, 16, text, serverName, 1);
        status |= DoneError;
    };
    switch (type) {
    case 5: // begin
        beginTransaction(out);
        break;
    case 7: // commit
        if (m_server.control().takeSilentCommit()) {
            m_silent = true; // the link died during the commit
            return;
        }
        if (m_tranCount == 0) {
            fail(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        } else {
            m_tranCount = 1;
            QString error;
            if (!commitTransaction(out, &error))
                fail(50000, error);
        }
        if (beginNew)
            beginTransaction(out);
        break;
    case 8: // rollback
        if (m_tranCount == 0)
            fail(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        else
            rollbackTransaction(out);
        if (beginNew)
            beginTransaction(out);
        break;
    default:
        fail(50000, QStringLiteral("Transaction request %1 is not supported by the stand-in.").arg(type));
        break;
    }
    m_rowCount = 0;
    out.done(DoneKind::Done, status, 0, 0);
    send(out.bytes());
}

// ---------------------------------------------------------------- batches

void Session::startBatch(const QByteArray& payload)
{
    m_batch = Batch();
    m_batch.statements = splitBatch(utf16Text(afterHeaders(payload)));
    m_batch.running = true;
    m_resumed = m_waited = m_timedOut = false;
    runBatch();
}

void Session::runBatch()
{
    while (m_batch.next < m_batch.statements.size()) {
        const Step step = runStatement(m_batch.statements[m_batch.next]);
        if (step == Step::Parked || step == Step::Gone)
            return;
        m_resumed = m_waited = m_timedOut = false;
        endStatementLocks();
        if (step == Step::EndBatch)
            break;
        ++m_batch.next;
    }
    if (!m_batch.out.endWithLastDone())
        m_batch.out.done(DoneKind::Done, DoneFinal, 0, 0);
    const QByteArray answer = m_batch.out.bytes();
    m_batch = Batch();
    send(answer);
    takeNext();
}

void Session::setParked(bool parked)
{
    m_parked = parked;
    m_server.control().setWaiting(m_spid, parked);
}

void Session::lockGranted()
{
    if (!m_parked)
        return;
    setParked(false);
    m_lockTimer.stop();
    m_resumed = m_waited = true;
    runBatch();
}

void Session::waitTimedOut()
{
    if (!m_parked)
        return;
    setParked(false);
    m_server.locks().cancelWait(m_spid);
    m_resumed = m_timedOut = true;
    runBatch();
}

void Session::endStatementLocks() { m_server.locks().releaseStatementLocks(m_spid); }

Session::Acquired Session::acquire(const QString& resource, LockMode mode, bool untilTransactionEnd, int timeoutMs)
{
    switch (m_server.locks().request(m_spid, resource, mode, untilTransactionEnd)) {
    case LockTable::Outcome::Granted: return Acquired::Granted;
    case LockTable::Outcome::Deadlock: return Acquired::Deadlock;
    case LockTable::Outcome::Waiting: break;
    }
    if (m_timedOut || timeoutMs == 0) {
        m_server.locks().cancelWait(m_spid);
        m_timedOut = false;
        return Acquired::TimedOut;
    }
    setParked(true);
    if (timeoutMs > 0)
        m_lockTimer.start(timeoutMs);
    return Acquired::Parked;
}

// Only a statement that writes takes the store's write lock: inside a
// transaction it holds it (and the store's own transaction) to the end, so
// the transaction's later statements see its writes; outside one it holds
// it for the statement. Reads take no lock and see what is committed, as
// under READ COMMITTED (they would wait for a writer's row locks on SQL
// Server; here they do not).
Session::Acquired Session::acquireStore(bool write)
{
    if (!write || m_storeTransaction)
        return Acquired::Granted;
    const bool inTransaction = m_tranCount > 0;
    const Acquired a = acquire(storeLock, LockMode::Exclusive, inTransaction, m_lockTimeoutMs);
    if (a == Acquired::Granted && inTransaction) {
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return Acquired::TimedOut; // another program holds the store
        m_storeTransaction = true;
    }
    return a;
}

quint16 Session::counted(quint16 status) const { return m_noCount ? status : quint16(status | DoneCount); }

Session::Step Session::statementError(const BatchStatement& statement, int number, int severity, const QString& text,
                                      int state)
{
    m_batch.out.error(number, quint8(state), quint8(severity), text, serverName, statement.line);
    m_rowCount = 0;
    if (m_xactAbort) {
        // XACT_ABORT: the error rolls the transaction back and ends the batch.
        if (m_tranCount > 0)
            rollbackTransaction(m_batch.out);
        m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
        return Step::EndBatch;
    }
    m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
    return Step::Next;
}

Session::Step Session::deadlockVictim(const BatchStatement& statement)
{
    if (m_tranCount > 0)
        rollbackTransaction(m_batch.out);
    else
        m_server.locks().releaseAll(m_spid);
    m_batch.out.error(1205, 51, 13,
                      QStringLiteral("Transaction (Process ID %1) was deadlocked on lock resources with another process "
                                     "and has been chosen as the deadlock victim. Rerun the transaction.")
                          .arg(m_spid),
                      serverName, statement.line);
    m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
    m_rowCount = 0;
    return Step::EndBatch;
}

Session::Step Session::runStatement(const BatchStatement& statement)
{
    if (!m_resumed) {
        if (m_server.control().takeDrop(statement.text, SqlServerStandIn::DropPoint::BeforeStatement)) {
            drop();
            return Step::Gone;
        }
        if (m_server.control().takeDeadlock(statement.text))
            return deadlockVictim(statement);
    }
    const QString first = statement.word(0);
    Step step;
    if (first == QLatin1String("SET"))
        step = runSet(statement);
    else if (first == QLatin1String("DECLARE"))
        step = runDeclare(statement);
    else if (first == QLatin1String("BEGIN") || first == QLatin1String("COMMIT") || first == QLatin1String("ROLLBACK")
             || first == QLatin1String("SAVE"))
        step = runTransactionText(statement);
    else if (first == QLatin1String("EXEC") || first == QLatin1String("EXECUTE"))
        step = runExec(statement);
    else {
        QString sql, undeclared;
        step = substitute(statement.text, &sql, &undeclared)
            ? runSql(statement, sql)
            : statementError(statement, 137, 15, QStringLiteral("Must declare the scalar variable \"%1\".").arg(undeclared));
    }
    if (step != Step::Parked && step != Step::Gone
        && m_server.control().takeDrop(statement.text, SqlServerStandIn::DropPoint::AfterStatement)) {
        drop();
        return Step::Gone;
    }
    return step;
}

bool Session::substitute(const QString& text, QString* out, QString* undeclared) const
{
    out->clear();
    for (const db::TsqlToken& token : db::tokenizeTsql(text)) {
        if (token.kind != db::TsqlToken::Kind::Identifier || !token.text.startsWith(QLatin1Char('@'))) {
            *out += token.text;
            continue;
        }
        const QString name = token.text.toUpper();
        if (name == QLatin1String("@@ROWCOUNT"))
            *out += QString::number(m_rowCount);
        else if (name == QLatin1String("@@TRANCOUNT"))
            *out += QString::number(m_tranCount);
        else if (name == QLatin1String("@@SPID"))
            *out += QString::number(m_spid);
        else if (name == QLatin1String("@@ERROR"))
            *out += QStringLiteral("0");
        else if (m_batch.variables.contains(name)) {
            const QVariant value = m_batch.variables.value(name);
            if (value.isNull())
                *out += QStringLiteral("NULL");
            else if (value.typeId() == QMetaType::QString)
                *out += QStringLiteral("N'%1'").arg(value.toString().replace(QLatin1Char('\''), QStringLiteral("''")));
            else
                *out += valueText(value);
        } else {
            *undeclared = token.text;
            return false;
        }
    }
    return true;
}

Session::Step Session::runSet(const BatchStatement& statement)
{
    const QString option = statement.word(1);
    const bool on = statement.word(2) == QLatin1String("ON");
    if (statement.tokens.size() > 1 && statement.tokens[1].text.startsWith(QLatin1Char('@'))) {
        // SET @name = expression
        const QString name = statement.tokens[1].text.toUpper();
        if (!m_batch.variables.contains(name))
            return statementError(statement, 137, 15, QStringLiteral("Must declare the scalar variable \"%1\".").arg(statement.tokens[1].text));
        const qsizetype equals = statement.text.indexOf(QLatin1Char('='));
        QString sql, undeclared;
        if (!substitute(QStringLiteral("SELECT ") + statement.text.mid(equals + 1), &sql, &undeclared))
            return statementError(statement, 137, 15, QStringLiteral("Must declare the scalar variable \"%1\".").arg(undeclared));
        const db::TsqlTranslation translation = m_sqlite->dialect().translate(sql);
        sqlite3_stmt* raw = nullptr;
        if (!translation.ok() || sqlite3_prepare_v2(m_db, translation.sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
            const ServerError e = serverError(sqlite3_extended_errcode(m_db), translation.ok() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : translation.error);
            return statementError(statement, e.number, e.severity, e.text);
        }
        Statement prepared(raw);
        if (sqlite3_step(raw) == SQLITE_ROW)
            m_batch.variables.insert(name, columnValue(raw, 0));
        m_rowCount = 1;
        return Step::Next;
    }
    if (option == QLatin1String("NOCOUNT"))
        m_noCount = on;
    else if (option == QLatin1String("XACT_ABORT"))
        m_xactAbort = on;
    else if (option == QLatin1String("LOCK_TIMEOUT")) {
        QString value;
        for (size_t i = 2; i < statement.tokens.size(); ++i)
            value += statement.tokens[i].text;
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok)
            return statementError(statement, 102, 15, QStringLiteral("Incorrect syntax near '%1'.").arg(value));
        m_lockTimeoutMs = ms < 0 ? -1 : ms;
    }
    // Other options (ANSI settings, TEXTSIZE, ...) change nothing here.
    m_rowCount = 0;
    return Step::Next;
}

Session::Step Session::runDeclare(const BatchStatement& statement)
{
    int depth = 0;
    bool expectName = true;
    for (size_t i = 1; i < statement.tokens.size(); ++i) {
        const db::TsqlToken& t = statement.tokens[i];
        if (t.isPunct(QLatin1Char('(')))
            ++depth;
        else if (t.isPunct(QLatin1Char(')')))
            --depth;
        else if (depth == 0 && t.isPunct(QLatin1Char(',')))
            expectName = true;
        else if (expectName && t.text.startsWith(QLatin1Char('@'))) {
            m_batch.variables.insert(t.text.toUpper(), QVariant());
            expectName = false;
        }
    }
    return Step::Next;
}

Session::Step Session::runTransactionText(const BatchStatement& statement)
{
    const QString first = statement.word(0);
    if (first == QLatin1String("SAVE"))
        return Step::Next;
    if (first == QLatin1String("BEGIN")) {
        const QString second = statement.word(1);
        if (second != QLatin1String("TRAN") && second != QLatin1String("TRANSACTION"))
            return statementError(statement, 102, 15, QStringLiteral("Incorrect syntax near 'BEGIN'."));
        beginTransaction(m_batch.out);
        m_rowCount = 0;
        return Step::Next;
    }
    if (first == QLatin1String("COMMIT")) {
        if (m_server.control().takeSilentCommit()) {
            m_silent = true; // the link died during the commit
            return Step::Gone;
        }
        if (m_tranCount == 0)
            return statementError(statement, 3902, 16,
                                  QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
        QString error;
        if (!commitTransaction(m_batch.out, &error))
            return statementError(statement, 50000, 16, error);
        m_rowCount = 0;
        return Step::Next;
    }
    if (m_tranCount == 0)
        return statementError(statement, 3903, 16,
                              QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
    rollbackTransaction(m_batch.out);
    m_rowCount = 0;
    return Step::Next;
}

Session::Step Session::runExec(const BatchStatement& statement)
{
    const auto& tokens = statement.tokens;
    size_t at = 1;
    QString resultVariable;
    if (tokens.size() > 3 && tokens[1].text.startsWith(QLatin1Char('@')) && tokens[2].isPunct(QLatin1Char('='))) {
        resultVariable = tokens[1].text.toUpper();
        if (!m_batch.variables.contains(resultVariable))
            return statementError(statement, 137, 15,
                                  QStringLiteral("Must declare the scalar variable \"%1\".").arg(tokens[1].text));
        at = 3;
    }
    if (at + 2 < tokens.size() && isWord(tokens[at], "DBO") && tokens[at + 1].isPunct(QLatin1Char('.')))
        at += 2;
    if (at >= tokens.size())
        return statementError(statement, 102, 15, QStringLiteral("Incorrect syntax near 'EXEC'."));
    if (isWord(tokens[at], "sp_getapplock"))
        return runAppLock(statement, at + 1, resultVariable);

    QString call = QStringLiteral("EXEC");
    for (size_t i = at; i < tokens.size(); ++i)
        call += QLatin1Char(' ') + tokens[i].text;
    QString sql, undeclared;
    if (!substitute(call, &sql, &undeclared))
        return statementError(statement, 137, 15, QStringLiteral("Must declare the scalar variable \"%1\".").arg(undeclared));
    const Step step = runSql(statement, sql);
    if (!resultVariable.isEmpty() && step == Step::Next)
        m_batch.variables.insert(resultVariable, QVariant(qlonglong(0)));
    return step;
}

// sp_getapplock with named arguments: @Resource, @LockMode (Shared, Update,
// Exclusive), @LockOwner (Transaction) and @LockTimeout (ms; the session's
// LOCK_TIMEOUT when absent). Its return status: 0 granted at once, 1 granted
// after waiting, -1 timed out, -3 chosen as deadlock victim, -999 a call
// the stand-in does not take (another owner, no transaction).
Session::Step Session::runAppLock(const BatchStatement& statement, size_t at, const QString& resultVariable)
{
    QHash<QString, QVariant> arguments;
    const auto& tokens = statement.tokens;
    for (size_t i = at; i + 2 < tokens.size() + 0; ++i) {
        if (!tokens[i].text.startsWith(QLatin1Char('@')) || !tokens[i + 1].isPunct(QLatin1Char('=')))
            continue;
        const QString name = tokens[i].text.toUpper();
        size_t v = i + 2;
        QString value;
        if (tokens[v].isPunct(QLatin1Char('-')) && v + 1 < tokens.size())
            value = QLatin1Char('-') + tokens[++v].text;
        else if (tokens[v].kind == db::TsqlToken::Kind::String)
            value = tokens[v].stringValue();
        else if (tokens[v].text.startsWith(QLatin1Char('@')))
            value = valueText(m_batch.variables.value(tokens[v].text.toUpper()));
        else
            value = tokens[v].text;
        arguments.insert(name, value);
        i = v;
    }
    const QString mode = arguments.value(QStringLiteral("@LOCKMODE")).toString().toUpper();
    const QString owner = arguments.value(QStringLiteral("@LOCKOWNER"), QStringLiteral("Transaction")).toString().toUpper();
    bool timeoutGiven = false;
    const int timeout = arguments.value(QStringLiteral("@LOCKTIMEOUT")).toString().toInt(&timeoutGiven);
    const QString resource = arguments.value(QStringLiteral("@RESOURCE")).toString();

    int result = -999;
    const std::optional<LockMode> lockMode = mode == QLatin1String("SHARED")      ? std::optional(LockMode::Shared)
                                             : mode == QLatin1String("UPDATE")    ? std::optional(LockMode::Update)
                                             : mode == QLatin1String("EXCLUSIVE") ? std::optional(LockMode::Exclusive)
                                                                                  : std::nullopt;
    if (lockMode && owner == QLatin1String("TRANSACTION") && m_tranCount > 0 && !resource.isEmpty()) {
        switch (acquire(QStringLiteral("APP:") + resource, *lockMode, true, timeoutGiven ? timeout : m_lockTimeoutMs)) {
        case Acquired::Parked: return Step::Parked;
        case Acquired::Granted: result = m_waited ? 1 : 0; break;
        case Acquired::TimedOut: result = -1; break;
        case Acquired::Deadlock: result = -3; break;
        }
    }
    if (!resultVariable.isEmpty())
        m_batch.variables.insert(resultVariable, QVariant(qlonglong(result)));
    m_batch.out.returnStatus(result);
    m_batch.out.done(DoneKind::DoneProc, DoneMore, 0, 0);
    m_rowCount = 0;
    return Step::Next;
}

// The tables a statement reads WITH (UPDLOCK ...): the name before WITH, or
// before its alias.
static QStringList hintedTables(const std::vector<db::TsqlToken>& tokens)
{
    QStringList tables;
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (!isWord(tokens[i], "WITH") || !tokens[i + 1].isPunct(QLatin1Char('(')))
            continue;
        size_t name = i - 1;
        if (name >= 1 && tokens[name - 1].kind == db::TsqlToken::Kind::Identifier && !isWord(tokens[name - 1], "FROM")
            && !isWord(tokens[name - 1], "JOIN") && !isWord(tokens[name - 1], "UPDATE"))
            name = isWord(tokens[name - 1], "AS") && name >= 2 ? name - 2 : name - 1;
        tables << tokens[name].nameValue().toUpper();
    }
    return tables;
}

Session::Step Session::runSql(const BatchStatement& statement, const QString& text)
{
    const db::TsqlTranslation translation = m_sqlite->dialect().translate(text);
    if (!translation.ok())
        return statementError(statement, 50000, 16, translation.error);

    // A read WITH (UPDLOCK, HOLDLOCK): an update lock on the range it read,
    // the whole table here, held to the transaction's end.
    if (translation.locksForUpdate) {
        for (const QString& table : hintedTables(statement.tokens)) {
            switch (acquire(QStringLiteral("TABLE:") + table, LockMode::Update, m_tranCount > 0, m_lockTimeoutMs)) {
            case Acquired::Granted: break;
            case Acquired::Parked: return Step::Parked;
            case Acquired::TimedOut:
                return statementError(statement, 1222, 16, QStringLiteral("Lock request time out period exceeded."), 56);
            case Acquired::Deadlock: return deadlockVictim(statement);
            }
        }
    }

    QByteArray sql = translation.sql.toUtf8();
    if (translation.isProcedureCall()) {
        const std::optional<QByteArray> body = m_sqlite->procedureSql(translation.procedure);
        if (!body)
            return statementError(statement, 2812, 16,
                                  QStringLiteral("Could not find stored procedure '%1'.").arg(translation.procedure));
        sql = *body;
    }

    std::vector<Statement> prepared;
    bool writes = false;
    const char* tail = sql.constData();
    const char* const end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &tail) != SQLITE_OK) {
            const ServerError e = serverError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
            return statementError(statement, e.number, e.severity, e.text);
        }
        if (!raw)
            break;
        writes = writes || !sqlite3_stmt_readonly(raw);
        prepared.emplace_back(raw);
    }

    switch (acquireStore(writes)) {
    case Acquired::Granted: break;
    case Acquired::Parked: return Step::Parked;
    case Acquired::TimedOut:
        return statementError(statement, 1222, 16, QStringLiteral("Lock request time out period exceeded."), 56);
    case Acquired::Deadlock: return deadlockVictim(statement);
    }

    const bool procedure = translation.isProcedureCall();
    for (const Statement& s : prepared) {
        sqlite3_stmt* st = s.get();
        if (procedure) {
            const int parameters = sqlite3_bind_parameter_count(st);
            if (translation.arguments.size() != parameters)
                return statementError(statement, 8144, 16,
                                      QStringLiteral("Procedure or function %1 has %2 arguments specified; it takes %3.")
                                          .arg(translation.procedure)
                                          .arg(translation.arguments.size())
                                          .arg(parameters));
            for (int i = 0; i < parameters; ++i) {
                const QVariant& a = translation.arguments.at(i);
                if (a.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(st, i + 1, a.toLongLong());
                else if (a.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, i + 1, a.toDouble());
                else if (!a.isNull()) {
                    const QByteArray t = a.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
        }
        const qint64 before = sqlite3_total_changes64(m_db);
        StoreResult result;
        const int columns = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.push_back(columnValue(st, c));
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            const ServerError e = serverError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
            return statementError(statement, e.number, e.severity, e.text);
        }
        const DoneKind doneKind = procedure ? DoneKind::DoneInProc : DoneKind::Done;
        if (columns > 0) {
            for (int c = 0; c < columns; ++c) {
                result.names.push_back(QString::fromUtf8(sqlite3_column_name(st, c)));
                const char* declared = sqlite3_column_decltype(st, c);
                result.declaredTypes.push_back(declared ? QString::fromUtf8(declared) : QString());
            }
            const WireResult wire = typeResult(result);
            m_batch.out.columns(wire.columns);
            for (const auto& row : wire.rows)
                m_batch.out.row(wire.columns, row);
            m_rowCount = qint64(wire.rows.size());
            m_batch.out.done(doneKind, counted(DoneMore), cmdSelect, quint64(m_rowCount));
        } else if (const quint16 command = dmlCommand(st)) {
            const qint64 changes = sqlite3_changes64(m_db);
            const qint64 triggerRows = sqlite3_total_changes64(m_db) - before - changes;
            // A trigger's statements report their own counts ahead of the statement's.
            if (triggerRows > 0)
                m_batch.out.done(DoneKind::DoneInProc, counted(DoneMore), command, quint64(triggerRows));
            m_rowCount = changes;
            m_batch.out.done(doneKind, counted(DoneMore), command, quint64(changes));
        } else {
            m_rowCount = 0;
            m_batch.out.done(doneKind, DoneMore, 0, 0);
        }
    }
    if (procedure) {
        m_batch.out.returnStatus(0);
        m_batch.out.done(DoneKind::DoneProc, DoneMore, 0, 0);
    }
    return Step::Next;
}

// ---------------------------------------------------------------- thread and API

StandInThread::StandInThread(QString storeFile, std::shared_ptr<const Clock> clock, std::shared_ptr<StandInControl> control,
                             quint16 port)
    : m_storeFile(std::move(storeFile)), m_clock(std::move(clock)), m_control(std::move(control)), m_requestedPort(port)
{
}

void StandInThread::run()
{
    QString error;
    std::unique_ptr<Server> server;
    try {
        db::openEmbeddedStore(m_storeFile, m_clock); // the store must open before anyone logs in
        server = std::make_unique<Server>(m_storeFile, m_clock, m_control);
        error = server->listen(m_requestedPort);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_started = true;
        m_error = error;
        m_port = error.isEmpty() ? server->port() : 0;
        m_ready.wakeAll();
    }
    if (error.isEmpty())
        exec();
    server.reset();
}

quint16 StandInThread::waitUntilListening()
{
    QMutexLocker lock(&m_mutex);
    while (!m_started)
        m_ready.wait(&m_mutex);
    if (!m_error.isEmpty())
        throw std::runtime_error(QStringLiteral("The SQL Server stand-in cannot start: %1").arg(m_error).toStdString());
    return m_port;
}

quint16 StandInThread::port()
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

} // namespace knit::standin
