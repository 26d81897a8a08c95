/*
 * Runs the T-SQL batches of one client session against the embedded SQLite store and writes SQL
 * Server's reply tokens for them. startBatch splits a batch into statements and compiles all of
 * them first, which checks quoting, syntax only SQLite has, unknown functions and undeclared
 * variables, and prepares the translated SQL. One compile error fails the whole batch; otherwise
 * runBatch runs the statements one by one, sending each to the SET, DECLARE, transaction, EXEC or
 * plain-SQL path. Session state in m_state (transaction count, the store's own transaction,
 * savepoints, options, last row count) outlives a batch, while m_batch (statements, next index,
 * variables, output) is reset for each batch. A lock that has to wait parks the batch at
 * m_batch.next; the SessionLocks callback set in the constructor calls runBatch again, and
 * finishBatch hands the reply to m_link.
 */
#include "BatchEngine.h"

#include "ColumnTyping.h"
#include "StandInServer.h"
#include "TsqlGrammar.h"
#include "platform/db/EmbeddedStore.h"
#include "platform/db/SqliteConnection.h"

#include <QtEndian>

#include <sqlite3.h>

namespace knit::standin {

namespace {

// The single lock name that serializes writes to the store between sessions; acquireStore takes it
// exclusively.
const QString storeLock = QStringLiteral("STORE");

// The transaction descriptor as 8 little-endian bytes, the form the begin, commit and rollback
// environment changes carry; descriptor 1 gives 01 followed by seven zero bytes.
QByteArray descriptorBytes(quint64 descriptor)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(descriptor, bytes.data());
    return bytes;
}

bool isWord(const db::TsqlToken& token, const char* word)
{
    return token.isWord(QLatin1StringView(word));
}

// INSERT, UPDATE, DELETE or REPLACE: the statements whose rows SQLite counts.
quint16 dmlCommand(sqlite3_stmt* statement)
{
    // Read-only statements report no row count, so runSql sends them a DONE with no command.
    if (sqlite3_stmt_readonly(statement))
        return 0;
    // Only the leading keyword decides the command, after trimming and upper-casing, so a
    // statement that starts with any other word gives 0.
    const QString sql = QString::fromUtf8(sqlite3_sql(statement)).trimmed().toUpper();
    if (sql.startsWith(QLatin1String("INSERT")) || sql.startsWith(QLatin1String("REPLACE")))
        return CmdInsert;
    if (sql.startsWith(QLatin1String("UPDATE")))
        return CmdUpdate;
    if (sql.startsWith(QLatin1String("DELETE")))
        return CmdDelete;
    return 0;
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    // The choice follows the storage class of the value in this row, not the column's declared
    // type; any class not listed here, blobs included, is read as text.
    switch (sqlite3_column_type(statement, column)) {
    // SQL NULL becomes an invalid QVariant, which substitute later writes back as NULL.
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    default:
        // The byte count from sqlite3_column_bytes, taken after the text, keeps the whole value
        // even if it contains NUL characters.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

// Turns SQLite's extended error code and message into a SQL Server error through fromStore;
// callers treat number 208 specially.
ServerError storeError(sqlite3* db)
{
    return fromStore(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// The deleter that makes Prepared own a statement, so every early return in columnsOf, runSet and
// runSql finalizes it.
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Prepared = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Every plain literal as SQL Server holds it: converted to the collation's
// code page, so a letter the code page lacks is '?'. N'...' stays whole.
QString codePageLiterals(const QString& text)
{
    // A text without a quote has no literal, so it is returned untouched.
    if (!text.contains(QLatin1Char('\'')))
        return text;
    QString out;
    // The text is rebuilt token by token so everything else stays exactly as written. Only
    // terminated plain literals are rewritten; an unterminated one passes through so compile can
    // report it. Example: 'it''s' has the value it's, which is converted and re-escaped to
    // 'it''s'.
    for (const db::TsqlToken& t : db::tokenizeTsql(text)) {
        if (t.kind == db::TsqlToken::Kind::String && !t.hasNationalPrefix() && t.terminated)
            out += QLatin1Char('\'') + codePageText(t.stringValue()).replace(QLatin1Char('\''), QStringLiteral("''"))
                + QLatin1Char('\'');
        else
            out += t.text;
    }
    return out;
}

// Both spellings are accepted wherever the optional TRAN word may appear.
bool isTransactionWord(const QString& word)
{
    return word == QLatin1String("TRAN") || word == QLatin1String("TRANSACTION");
}

// The name of BEGIN / COMMIT / ROLLBACK / SAVE TRAN[SACTION] name ("" for none).
QString transactionNameOf(const BatchStatement& statement)
{
    // Token 0 is the verb, and the name follows the optional TRAN word. "ROLLBACK TRAN t1" gives
    // t1, "ROLLBACK sp1" gives sp1, and "COMMIT" alone runs past the tokens and gives "".
    size_t at = 1;
    if (isTransactionWord(statement.word(at)))
        ++at;
    return at < statement.tokens.size() ? statement.tokens[at].nameValue() : QString();
}

// The procedure an EXEC calls and where its arguments start: EXEC [@v =] [DBO.]name.
struct ExecCall {
    QString resultVariable; // upper-cased, "" for none
    QString procedure;      // as written
    // The index of the first argument token, which is one past the procedure name.
    size_t arguments = 0;
};
ExecCall execCallOf(const BatchStatement& statement)
{
    const auto& tokens = statement.tokens;
    ExecCall call;
    size_t at = 1;
    // A size above 3 makes sure a token can follow "@v =". EXEC @r = dbo.p @a gives the tokens
    // EXEC @r = dbo . p @a: at becomes 3, then 5 after DBO and the dot, so the procedure is p and
    // the arguments start at 6.
    if (tokens.size() > 3 && tokens[1].text.startsWith(QLatin1Char('@')) && tokens[2].isPunct(QLatin1Char('='))) {
        call.resultVariable = tokens[1].text.toUpper();
        at = 3;
    }
    // at + 2 < size makes sure a name follows the dot before the schema is skipped.
    if (at + 2 < tokens.size() && isWord(tokens[at], "DBO") && tokens[at + 1].isPunct(QLatin1Char('.')))
        at += 2;
    if (at < tokens.size())
        call.procedure = tokens[at].nameValue();
    // This is set even when no procedure name was found; the index then lies past the tokens.
    call.arguments = at + 1;
    return call;
}

} // namespace

// SessionLocks gets runBatch as its callback, which is how a batch parked on a lock wait continues
// from m_batch.next.
BatchEngine::BatchEngine(Server& server, int spid, EngineLink link)
    : m_server(server), m_spid(spid), m_link(std::move(link)), m_locks(server, spid, [this] { runBatch(); })
{
}

BatchEngine::~BatchEngine()
{
    // As SQL Server does when a client goes: its open transaction rolls back
    // (the session's locks go with SessionLocks).
    if (m_state.storeTransaction && m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Returns an empty string on success and a message otherwise. m_db stays null unless the store
// really is a SqliteConnection.
QString BatchEngine::open(const QString& database)
{
    m_database = database;
    try {
        m_store = db::openEmbeddedStore(m_server.storeFile(), m_server.clock(), db::EmbeddedOptions{2000});
        m_sqlite = dynamic_cast<db::SqliteConnection*>(m_store.get());
        m_db = m_sqlite ? m_sqlite->handle() : nullptr;
    } catch (const db::DbError& e) {
        return e.message();
    }
    if (!m_db)
        return QStringLiteral("The store is not an embedded store.");
    // A double-quoted name is a name for SQL Server (QUOTED_IDENTIFIER ON,
    // as every ODBC driver sets it), never a string.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // Runs only after the double-quote setting is off, on the handle the rest of the engine
    // prepares against.
    registerStoreText(m_db, &m_database);
    return {};
}

// Returns whatever the running batch had written so far; when no batch runs, the writer is empty.
TokenWriter BatchEngine::cancel()
{
    TokenWriter out;
    if (m_batch.running) {
        // The parked statement is given up; what ran before it stays, unless
        // XACT_ABORT is on: then SQL Server rolls the transaction back, so a
        // client's timeout never leaves it open.
        m_locks.cancel();
        // The output is moved out before m_batch is reset, or the tokens written so far would be
        // lost.
        out = std::move(m_batch.out);
        m_batch = Batch();
        // The rollback is written into the same output, so the client sees its environment change
        // after the cancelled batch's tokens.
        if (m_state.xactAbort && m_state.tranCount > 0)
            rollbackTransaction(out);
    }
    return out;
}

// ---------------------------------------------------------------- transactions

void BatchEngine::beginTransaction(TokenWriter& out)
{
    // Only the outermost BEGIN takes a descriptor and tells the client. BEGIN TRAN twice leaves
    // tranCount at 2 with one environment change. No store transaction starts here: acquireStore
    // begins one at the first write.
    if (m_state.tranCount == 0) {
        m_state.descriptor = m_server.nextTransactionDescriptor();
        out.envChangeBytes(EnvBeginTransaction, descriptorBytes(m_state.descriptor), {});
    }
    ++m_state.tranCount;
}

bool BatchEngine::commitTransaction(TokenWriter& out, QString* error)
{
    // An inner COMMIT only lowers the count, so nothing reaches the store until the count is back
    // at 1.
    if (m_state.tranCount > 1) {
        --m_state.tranCount;
        return true;
    }
    // With no write yet there is no store transaction, and the commit only ends the bookkeeping.
    if (m_state.storeTransaction && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        // A failed COMMIT rolls everything back and ends the transaction, so the caller reports
        // the error with tranCount already 0.
        rollbackTransaction(out);
        return false;
    }
    m_state.storeTransaction = false;
    endTransaction(out, EnvCommitTransaction);
    return true;
}

void BatchEngine::rollbackTransaction(TokenWriter& out)
{
    // The result of ROLLBACK is not checked; the session's transaction ends either way.
    if (m_state.storeTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_state.storeTransaction = false;
    endTransaction(out, EnvRollbackTransaction);
}

// What a commit and a rollback both end: the session's count, name,
// savepoints and transaction locks, and the descriptor the client is told of.
void BatchEngine::endTransaction(TokenWriter& out, EnvChange type)
{
    m_state.tranCount = 0;
    m_state.transactionName.clear();
    m_state.savepoints.clear();
    m_locks.releaseTransactionLocks();
    // The ending descriptor goes in the old-value slot, the new value is empty, and only then is
    // the descriptor cleared.
    out.envChangeBytes(type, {}, descriptorBytes(m_state.descriptor));
    m_state.descriptor = 0;
}

// Answers the client's transaction-manager requests: 5 begins, 7 commits, 8 rolls back. beginNew
// starts a new transaction in the same reply. std::nullopt means no reply at all.
std::optional<QByteArray> BatchEngine::transactionRequest(quint16 type, bool beginNew)
{
    TokenWriter out;
    quint16 status = DoneFinal;
    const auto fail = [&](const ServerError& e) {
        out.error(e.number, quint8(e.state), quint8(e.severity), e.text, ServerName, 1);
        status |= DoneError;
    };
    switch (type) {
    case 5: // begin
        beginTransaction(out);
        break;
    case 7: // commit
        // The test control's silent commit is taken once: the link goes silent and the transaction
        // state is left as it was.
        if (m_server.control().takeSilentCommit()) {
            m_link.silence(); // the link died during the commit
            return std::nullopt;
        }
        if (m_state.tranCount == 0) {
            fail(errors::commitWithoutBegin());
        } else {
            // Setting the count to 1 makes commitTransaction commit outright, however deep the
            // nesting was.
            m_state.tranCount = 1;
            QString error;
            if (!commitTransaction(out, &error))
                fail({50000, 16, error});
        }
        if (beginNew && !(status & DoneError))
            beginTransaction(out);
        break;
    case 8: // rollback
        if (m_state.tranCount == 0)
            fail(errors::rollbackWithoutBegin());
        else
            rollbackTransaction(out);
        // A request that failed begins nothing either.
        if (beginNew && !(status & DoneError))
            beginTransaction(out);
        break;
    default:
        fail({50000, 16, QStringLiteral("Transaction request %1 is not supported by the stand-in.").arg(type)});
        break;
    }
    // Like a statement, the request resets @@ROWCOUNT.
    m_state.rowCount = 0;
    // One DONE closes the reply; fail has already added DoneError to the status when the request
    // failed.
    out.done(DoneKind::Done, status, 0, 0);
    return out.bytes();
}

// ---------------------------------------------------------------- batches

void BatchEngine::startBatch(const QString& text)
{
    // The batch is recorded before anything else, so tests also see batches that fail to compile.
    m_server.control().recordBatch(text);
    // Variables live for one batch only, so the previous batch's values and output are dropped
    // here.
    m_batch = Batch();
    m_batch.statements = splitBatch(text);
    m_batch.running = true;
    m_locks.startBatch();
    // The column cache is cleared for each batch, so a table changed by an earlier batch is read
    // again.
    m_columns.clear();
    int line = 1;
    // A compile error stops the batch before any statement runs; the error carries the failing
    // statement's line, and finishBatch adds the final DONE.
    if (const std::optional<ServerError> error = compile(&line)) {
        m_batch.out.error(error->number, quint8(error->state), quint8(error->severity), error->text, ServerName, line);
        m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
        finishBatch();
        return;
    }
    runBatch();
}

// ---------------------------------------------------------------- compiling

std::optional<ServerError> BatchEngine::compile(int* line)
{
    // The declared set grows statement by statement, so using a variable before its DECLARE is an
    // error.
    QSet<QString> declared;
    for (const BatchStatement& statement : m_batch.statements) {
        *line = statement.line;
        if (std::optional<ServerError> error = compileStatement(statement, declared))
            return error;
    }
    return std::nullopt;
}

std::optional<ServerError> BatchEngine::compileStatement(const BatchStatement& statement, QSet<QString>& declared)
{
    // The first unterminated token decides the error: an open comment is a missing end comment,
    // and an open string or quoted name is an unclosed quotation.
    for (const db::TsqlToken& t : db::tokenizeTsql(statement.text)) {
        if (t.terminated)
            continue;
        if (t.kind == db::TsqlToken::Kind::Comment)
            return errors::missingEndComment();
        return errors::unclosedQuotation(t.kind == db::TsqlToken::Kind::String ? t.stringValue() : t.nameValue());
    }
    if (const std::optional<tsql::Refusal> refusal = tsql::sqliteOnlySyntax(statement.tokens))
        return refusal->error;
    // A schema-qualified call such as dbo.f is left to the store; an unqualified one must be a
    // built-in function.
    for (const tsql::FunctionCall& call : tsql::functionCalls(statement.tokens))
        if (call.schema.isEmpty() && !tsql::isBuiltinFunction(call.name))
            return tsql::unknownFunction(statement.tokens[call.at].text);
    // DECLARE statements introduce names and EXEC statements are checked further down, where "@p
    // =" parameter names are allowed, so both are skipped here.
    for (const db::TsqlToken& t : statement.tokens) {
        if (t.kind == db::TsqlToken::Kind::Identifier && t.text.startsWith(QLatin1Char('@'))
            && !t.text.startsWith(QLatin1String("@@")) && !declared.contains(t.text.toUpper())
            && statement.word(0) != QLatin1String("DECLARE") && statement.word(0) != QLatin1String("EXEC")
            && statement.word(0) != QLatin1String("EXECUTE"))
            return errors::undeclaredVariable(t.text);
    }

    const QString first = statement.word(0);
    // Every token after DECLARE that starts with @ is declared, upper-cased like every variable
    // lookup.
    if (first == QLatin1String("DECLARE")) {
        for (size_t i = 1; i < statement.tokens.size(); ++i)
            if (statement.tokens[i].text.startsWith(QLatin1Char('@')))
                declared.insert(statement.tokens[i].text.toUpper());
        return std::nullopt;
    }
    if (first == QLatin1String("SET")) {
        // SET @v = expr is compiled as SELECT expr, cut at the text's first '='. SET @n = @n + 1
        // becomes "SELECT  @n + 1", with @n replaced by NULL in the compile pass.
        if (statement.tokens.size() > 1 && statement.tokens[1].text.startsWith(QLatin1Char('@'))) {
            const qsizetype equals = statement.text.indexOf(QLatin1Char('='));
            if (equals < 0)
                return errors::incorrectSyntaxNear(statement.tokens[1].text);
            return compileSql(QStringLiteral("SELECT ") + statement.text.mid(equals + 1));
        }
        // SET of an option (NOCOUNT, XACT_ABORT, ...) is not checked here.
        return std::nullopt;
    }
    if (first == QLatin1String("BEGIN") || first == QLatin1String("COMMIT") || first == QLatin1String("ROLLBACK")
        || first == QLatin1String("SAVE")) {
        // BEGIN and SAVE need TRAN or TRANSACTION; COMMIT and ROLLBACK may leave it out.
        const bool tran = isTransactionWord(statement.word(1));
        if ((first == QLatin1String("BEGIN") || first == QLatin1String("SAVE")) && !tran)
            return errors::incorrectSyntaxNear(statement.tokens[0].text);
        if (first == QLatin1String("SAVE") && transactionNameOf(statement).isEmpty())
            return errors::incorrectSyntaxNear(statement.tokens.back().text);
        // At most one name may follow. ROLLBACK TRAN t extra has 4 tokens, more than 3, so the
        // error is reported near "extra".
        if (statement.tokens.size() > (tran ? 3u : 2u))
            return errors::incorrectSyntaxNear(statement.tokens[tran ? 3 : 2].text);
        return std::nullopt;
    }
    if (first == QLatin1String("EXEC") || first == QLatin1String("EXECUTE")) {
        const ExecCall call = execCallOf(statement);
        // The variable that receives the return status must be declared like any other.
        if (!call.resultVariable.isEmpty() && !declared.contains(call.resultVariable))
            return errors::undeclaredVariable(statement.tokens[1].text);
        if (call.procedure.isEmpty())
            return errors::incorrectSyntaxNear(statement.tokens.back().text);
        for (size_t i = call.arguments; i < statement.tokens.size(); ++i) {
            const db::TsqlToken& t = statement.tokens[i];
            // An @ token followed by '=' names a parameter, not a variable; any other @ token must
            // be declared.
            if (t.text.startsWith(QLatin1Char('@')) && !declared.contains(t.text.toUpper())
                && !(i + 1 < statement.tokens.size() && statement.tokens[i + 1].isPunct(QLatin1Char('='))))
                return errors::undeclaredVariable(t.text);
        }
        // The system procedures are not translated, since the store has no body for them.
        if (call.procedure.startsWith(QLatin1String("sp_"), Qt::CaseInsensitive))
            return std::nullopt; // the system procedures the stand-in answers itself
        // The call is rebuilt from the procedure name onwards, with tokens joined by single
        // spaces; runExec builds the same text.
        QString text = QStringLiteral("EXEC");
        for (size_t i = call.arguments - 1; i < statement.tokens.size(); ++i)
            text += QLatin1Char(' ') + statement.tokens[i].text;
        QString sql, undeclared;
        // In the compile pass substitute writes NULL for every user variable and cannot fail, so
        // its result is not needed.
        substitute(text, &sql, &undeclared, Pass::Compile);
        // The call is only translated, not prepared; the procedure's body is looked up when the
        // statement runs.
        const db::TsqlTranslation translation = m_sqlite->dialect().translate(sql);
        if (!translation.ok())
            return ServerError{102, 15, translation.error};
        return std::nullopt;
    }
    return compileSql(statement.text);
}

std::optional<ServerError> BatchEngine::compileSql(const QString& text)
{
    QString sql, undeclared;
    if (!substitute(text, &sql, &undeclared, Pass::Compile))
        return errors::undeclaredVariable(undeclared);
    // The same pipeline as at run time, so compiling checks exactly the SQL that runSql will
    // prepare.
    const db::TsqlTranslation translation = storeText(sql);
    if (!translation.ok())
        return ServerError{102, 15, translation.error};
    const QByteArray bytes = translation.sql.toUtf8();
    const char* tail = bytes.constData();
    const char* const end = tail + bytes.size();
    // The translation may hold several statements; tail moves past each one as it is prepared and
    // finalized.
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &tail) != SQLITE_OK) {
            const ServerError e = storeError(m_db);
            // Error 208 is a name not found; a table an earlier statement of this batch creates
            // does not exist yet while compiling. The rest of this text is then left unchecked.
            if (e.number == 208)
                return std::nullopt; // resolved when the statement is reached (runSql: 208 then)
            return e;
        }
        // A null statement means only whitespace or a comment was left.
        if (!raw)
            break;
        sqlite3_finalize(raw);
    }
    return std::nullopt;
}

// Literals are converted to the code page first, then writes are shaped and comparisons padded
// using the table columns, and the dialect translates last.
db::TsqlTranslation BatchEngine::storeText(const QString& text)
{
    const ColumnsOf columns = [this](const QString& table) { return columnsOf(table); };
    return m_sqlite->dialect().translate(paddedComparisons(shapeWrites(codePageLiterals(text), columns), columns));
}

std::vector<TableColumn> BatchEngine::columnsOf(const QString& table)
{
    // The cache is keyed by the upper-cased name, and a table the store lacks is cached as an
    // empty list for the rest of the batch.
    const QString key = table.toUpper();
    if (const auto known = m_columns.constFind(key); known != m_columns.constEnd())
        return *known;
    std::vector<TableColumn> columns;
    sqlite3_stmt* raw = nullptr;
    // The table name is bound as a parameter, not pasted into the text; if preparing fails, an
    // empty list is cached.
    if (sqlite3_prepare_v2(m_db, "SELECT name, type FROM pragma_table_info(?1)", -1, &raw, nullptr) == SQLITE_OK) {
        Prepared statement(raw);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(raw, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            TableColumn c;
            // Column names are upper-cased, like the cache's table keys.
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))).toUpper();
            // characterKind also fills in c.length from the declared type.
            c.kind = characterKind(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1))),
                                   &c.length);
            columns.push_back(c);
        }
    }
    m_columns.insert(key, columns);
    return columns;
}

void BatchEngine::lockGranted() { m_locks.granted(); }

// Starts or resumes at m_batch.next. A parked statement does not advance next, so after the lock
// is granted that statement runs again from its start.
void BatchEngine::runBatch()
{
    while (m_batch.next < m_batch.statements.size()) {
        const Step step = runStatement(m_batch.statements[m_batch.next]);
        // Parked keeps the batch open with nothing sent; Gone means the link was dropped or
        // silenced, so no reply is written either.
        if (step == Step::Parked || step == Step::Gone)
            return;
        // Closes the statement's lock scope before the next statement; it also runs after a
        // statement error that lets the batch continue.
        m_locks.endStatement();
        // EndBatch skips the remaining statements but still sends the reply.
        if (step == Step::EndBatch)
            break;
        ++m_batch.next;
    }
    finishBatch();
}

void BatchEngine::finishBatch()
{
    // Either the last DONE already written closes the reply, or a final DONE is added.
    if (!m_batch.out.endWithLastDone())
        m_batch.out.done(DoneKind::Done, DoneFinal, 0, 0);
    const QByteArray answer = m_batch.out.bytes();
    // m_batch is reset before the reply goes out, so running is already false for a cancel or a
    // new batch that follows it.
    m_batch = Batch();
    m_link.answer(answer);
}

// Only a statement that writes takes the store's write lock: inside a
// transaction it holds it (and the store's own transaction) to the end, so
// the transaction's later statements see its writes; outside one it holds
// it for the statement. Reads take no lock and see what is committed, as
// under READ COMMITTED (they would wait for a writer's row locks on SQL
// Server; here they do not).
BatchEngine::Acquired BatchEngine::acquireStore(bool write)
{
    // Reads need nothing, and a write inside an existing store transaction already holds the lock
    // through it.
    if (!write || m_state.storeTransaction)
        return Acquired::Granted;
    const bool inTransaction = m_state.tranCount > 0;
    // Inside a transaction the lock belongs to the transaction; outside one it belongs to the
    // statement, and SQLite's autocommit commits the write.
    const Acquired a = m_locks.acquire(storeLock, LockMode::Exclusive,
                                       inTransaction ? LockOwner::Transaction : LockOwner::Statement,
                                       m_state.lockTimeoutMs);
    if (a == Acquired::Granted && inTransaction) {
        // BEGIN IMMEDIATE takes SQLite's write lock at once; if it fails, the failure is reported
        // as a lock timeout.
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return Acquired::TimedOut; // another program holds the store
        m_state.storeTransaction = true;
    }
    return a;
}

// DoneCount marks the row count as valid; with SET NOCOUNT ON the bit is left off while the count
// is still sent.
quint16 BatchEngine::counted(quint16 status) const
{
    return m_state.noCount ? status : quint16(status | DoneCount);
}

// Sends the error by its scope. Statement errors and errors that roll back the batch have their
// own paths; compile and batch errors end the batch here.
BatchEngine::Step BatchEngine::fail(const BatchStatement& statement, const ServerError& error)
{
    switch (scopeOf(error)) {
    case ErrorScope::Statement: return statementError(statement, error);
    case ErrorScope::BatchAndRollback: return abortBatch(statement, {error});
    case ErrorScope::Compile:
    case ErrorScope::Batch: break;
    }
    m_batch.out.error(error.number, quint8(error.state), quint8(error.severity), error.text, ServerName, statement.line);
    m_state.rowCount = 0;
    // A name resolved only now is a compile error, which XACT_ABORT leaves
    // alone; any other run-time error rolls back under it.
    const bool compileError = error.number == 208 || scopeOf(error) == ErrorScope::Compile;
    if (m_state.xactAbort && !compileError && m_state.tranCount > 0)
        rollbackTransaction(m_batch.out);
    m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
    return Step::EndBatch;
}

// Without XACT_ABORT the batch goes on with the next statement and any open transaction stays
// open.
BatchEngine::Step BatchEngine::statementError(const BatchStatement& statement, const ServerError& error)
{
    m_batch.out.error(error.number, quint8(error.state), quint8(error.severity), error.text, ServerName, statement.line);
    m_state.rowCount = 0;
    if (m_state.xactAbort) {
        // XACT_ABORT: the error rolls the transaction back and ends the batch.
        if (m_state.tranCount > 0)
            rollbackTransaction(m_batch.out);
        m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
        return Step::EndBatch;
    }
    m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
    return Step::Next;
}

// Errors that end the batch, with the transaction rolled back by the server.
BatchEngine::Step BatchEngine::abortBatch(const BatchStatement& statement, std::initializer_list<ServerError> errors)
{
    // Outside a transaction, any transaction-owned locks are still released.
    if (m_state.tranCount > 0)
        rollbackTransaction(m_batch.out);
    else
        m_locks.releaseTransactionLocks();
    // The errors follow the rollback's environment change, in the order given.
    for (const ServerError& e : errors)
        m_batch.out.error(e.number, quint8(e.state), quint8(e.severity), e.text, ServerName, statement.line);
    m_batch.out.done(DoneKind::Done, DoneMore | DoneError, 0, 0);
    m_state.rowCount = 0;
    return Step::EndBatch;
}

// An error raised inside a trigger.
BatchEngine::Step BatchEngine::triggerError(const BatchStatement& statement, const QString& text)
{
    // Two errors: the trigger's own text as 50000, then the message that the trigger aborted the
    // batch.
    return abortBatch(statement, {{50000, 16, text}, errors::triggerAbortedBatch()});
}

BatchEngine::Step BatchEngine::deadlockVictim(const BatchStatement& statement)
{
    return abortBatch(statement, {errors::deadlockVictim(m_spid)});
}

// The test control's drop and deadlock hooks are checked only when a statement is first reached,
// not when it runs again after a lock grant.
BatchEngine::Step BatchEngine::runStatement(const BatchStatement& statement)
{
    if (!m_locks.resumed()) {
        if (m_server.control().takeDrop(statement.text, SqlServerStandIn::DropPoint::BeforeStatement)) {
            m_link.drop();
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
        // Plain statements get their variables replaced by literal values before they go to
        // runSql.
        step = substitute(statement.text, &sql, &undeclared) ? runSql(statement, sql)
                                                            : statementError(statement, errors::undeclaredVariable(undeclared));
    }
    // The after-statement drop is checked only for statements that finished, successfully or not;
    // a parked statement has not finished yet.
    if (step != Step::Parked && step != Step::Gone
        && m_server.control().takeDrop(statement.text, SqlServerStandIn::DropPoint::AfterStatement)) {
        m_link.drop();
        return Step::Gone;
    }
    return step;
}

// Rebuilds the text with each @ token replaced by a literal. @@ROWCOUNT gives the last statement's
// count and @@ERROR is always 0. A string value becomes N'...' with its quotes doubled, so O'Brien
// becomes N'O''Brien'. On false, *out holds only the part before the unknown name.
bool BatchEngine::substitute(const QString& text, QString* out, QString* undeclared, Pass pass) const
{
    out->clear();
    for (const db::TsqlToken& token : db::tokenizeTsql(text)) {
        if (token.kind != db::TsqlToken::Kind::Identifier || !token.text.startsWith(QLatin1Char('@'))) {
            *out += token.text;
            continue;
        }
        const QString name = token.text.toUpper();
        if (name == QLatin1String("@@ROWCOUNT"))
            *out += QString::number(m_state.rowCount);
        else if (name == QLatin1String("@@TRANCOUNT"))
            *out += QString::number(m_state.tranCount);
        else if (name == QLatin1String("@@SPID"))
            *out += QString::number(m_spid);
        else if (name == QLatin1String("@@ERROR"))
            *out += QStringLiteral("0");
        else if (pass == Pass::Compile)
            *out += QStringLiteral("NULL"); // declared: compile() has checked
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

BatchEngine::Step BatchEngine::runSet(const BatchStatement& statement)
{
    const QString option = statement.word(1);
    // Any third word other than ON, OFF included, turns the option off.
    const bool on = statement.word(2) == QLatin1String("ON");
    if (statement.tokens.size() > 1 && statement.tokens[1].text.startsWith(QLatin1Char('@'))) {
        // SET @name = expression
        const QString name = statement.tokens[1].text.toUpper();
        // This is the run-time counterpart of compile's check: the variable must have been
        // declared by this batch.
        if (!m_batch.variables.contains(name))
            return statementError(statement, errors::undeclaredVariable(statement.tokens[1].text));
        // compile has already made sure a '=' exists.
        const qsizetype equals = statement.text.indexOf(QLatin1Char('='));
        QString sql, undeclared;
        if (!substitute(QStringLiteral("SELECT ") + statement.text.mid(equals + 1), &sql, &undeclared))
            return statementError(statement, errors::undeclaredVariable(undeclared));
        const db::TsqlTranslation translation = storeText(sql);
        sqlite3_stmt* raw = nullptr;
        if (!translation.ok()
            || sqlite3_prepare_v2(m_db, translation.sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
            // A translation error is mapped through fromStore together with SQLite's current error
            // code.
            const ServerError e = translation.ok() ? storeError(m_db)
                                                   : fromStore(sqlite3_extended_errcode(m_db), translation.error);
            return fail(statement, e);
        }
        Prepared prepared(raw);
        // A value is stored only when the SELECT returns a row; otherwise the variable keeps its
        // value, and @@ROWCOUNT is 1 either way.
        if (sqlite3_step(raw) == SQLITE_ROW)
            m_batch.variables.insert(name, columnValue(raw, 0));
        m_state.rowCount = 1;
        return Step::Next;
    }
    if (option == QLatin1String("NOCOUNT"))
        m_state.noCount = on;
    else if (option == QLatin1String("XACT_ABORT"))
        m_state.xactAbort = on;
    else if (option == QLatin1String("LOCK_TIMEOUT")) {
        QString value;
        // The tokens are joined so that a sign and its number parse together: "-" and "1" give -1.
        // Any negative value becomes -1, so -5 is stored as -1.
        for (size_t i = 2; i < statement.tokens.size(); ++i)
            value += statement.tokens[i].text;
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok)
            return statementError(statement, errors::incorrectSyntaxNear(value));
        m_state.lockTimeoutMs = ms < 0 ? -1 : ms;
    }
    // Other options (ANSI settings, TEXTSIZE, ...) change nothing here.
    m_state.rowCount = 0;
    return Step::Next;
}

// depth keeps the commas inside DECIMAL(10, 2) from starting a new name; after a top-level comma,
// the next @ token is a name. DECLARE @a DECIMAL(10,2), @b INT declares @A and @B. Each starts as
// NULL, an "= value" is not evaluated, and declaring a name again resets it to NULL.
BatchEngine::Step BatchEngine::runDeclare(const BatchStatement& statement)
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

BatchEngine::Step BatchEngine::runTransactionText(const BatchStatement& statement)
{
    const QString first = statement.word(0);
    if (first == QLatin1String("SAVE"))
        return runSave(statement);
    if (first == QLatin1String("BEGIN")) {
        // The name is recorded only on the outermost BEGIN; names on nested BEGINs are dropped.
        if (m_state.tranCount == 0)
            m_state.transactionName = transactionNameOf(statement);
        beginTransaction(m_batch.out);
        m_state.rowCount = 0;
        return Step::Next;
    }
    if (first == QLatin1String("COMMIT")) {
        // Same silent-commit hook as in transactionRequest, taken once.
        if (m_server.control().takeSilentCommit()) {
            m_link.silence(); // the link died during the commit
            return Step::Gone;
        }
        if (m_state.tranCount == 0)
            return statementError(statement, errors::commitWithoutBegin());
        QString error;
        if (!commitTransaction(m_batch.out, &error))
            return statementError(statement, {50000, 16, error});
        m_state.rowCount = 0;
        return Step::Next;
    }
    if (m_state.tranCount == 0)
        return statementError(statement, errors::rollbackWithoutBegin());
    // A name other than the outermost transaction's refers to a savepoint; that name, or none,
    // rolls everything back. After BEGIN TRAN t; SAVE TRAN s, ROLLBACK TRAN s goes to the
    // savepoint and ROLLBACK TRAN t ends the transaction.
    const QString name = transactionNameOf(statement);
    if (!name.isEmpty() && name != m_state.transactionName)
        return rollbackToSavepoint(statement, name);
    rollbackTransaction(m_batch.out);
    m_state.rowCount = 0;
    return Step::Next;
}

// SAVE TRAN name: a point the transaction can be rolled back to. Before the
// transaction has written anything the store has no transaction of its own
// yet; rolling back to such a point undoes the store's whole transaction.
BatchEngine::Step BatchEngine::runSave(const BatchStatement& statement)
{
    if (m_state.tranCount == 0)
        return statementError(statement, errors::saveWithoutTransaction());
    const QString name = transactionNameOf(statement);
    // SQLite gets a savepoint only once its own transaction exists. The name is double-quoted,
    // with any inner double quote doubled.
    if (m_state.storeTransaction) {
        const QByteArray sql = QStringLiteral("SAVEPOINT \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))).toUtf8();
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return statementError(statement, storeError(m_db));
    }
    // inStore records whether SQLite holds a matching savepoint, which rollbackToSavepoint depends
    // on.
    m_state.savepoints.push_back({name, m_state.storeTransaction});
    m_state.rowCount = 0;
    return Step::Next;
}

// ROLLBACK TRAN name of a savepoint: what the transaction did after it is
// undone, the transaction and its locks stay, later savepoints are gone.
BatchEngine::Step BatchEngine::rollbackToSavepoint(const BatchStatement& statement, const QString& name)
{
    auto& points = m_state.savepoints;
    // The search runs from the newest point, so a reused name finds the latest one.
    const auto found = std::find_if(points.rbegin(), points.rend(), [&](const Savepoint& p) { return p.name == name; });
    if (found == points.rend())
        return statementError(statement, errors::noSuchSavepoint(name));
    const Savepoint point = *found;
    // found.base() is the element just after the match in forward order, so the savepoint itself
    // stays and later ones go. For [a, b, c], rolling back to b leaves [a, b].
    points.erase(found.base(), points.end());
    if (point.inStore) {
        const QByteArray sql = QStringLiteral("ROLLBACK TO \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))).toUtf8();
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return statementError(statement, storeError(m_db));
    } else if (m_state.storeTransaction) {
        // The point was set before any write, so undoing everything after it means ending the
        // whole store transaction.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_state.storeTransaction = false; // the next write begins it again; the store's lock is still held
    }
    m_state.rowCount = 0;
    return Step::Next;
}

// The two applock procedures are answered by the engine's own locks; any other procedure is
// rebuilt as EXEC text and run by runSql.
BatchEngine::Step BatchEngine::runExec(const BatchStatement& statement)
{
    const auto& tokens = statement.tokens;
    const ExecCall exec = execCallOf(statement);
    const QString resultVariable = exec.resultVariable;
    if (exec.procedure.compare(QLatin1String("sp_getapplock"), Qt::CaseInsensitive) == 0)
        return runAppLock(statement, exec.arguments, resultVariable);
    if (exec.procedure.compare(QLatin1String("sp_releaseapplock"), Qt::CaseInsensitive) == 0)
        return runReleaseAppLock(statement, exec.arguments, resultVariable);

    QString call = QStringLiteral("EXEC");
    for (size_t i = exec.arguments - 1; i < tokens.size(); ++i)
        call += QLatin1Char(' ') + tokens[i].text;
    QString sql, undeclared;
    if (!substitute(call, &sql, &undeclared))
        return statementError(statement, errors::undeclaredVariable(undeclared));
    const Step step = runSql(statement, sql);
    // runSql always returns status 0 for a store procedure, so the result variable gets 0 after a
    // successful call.
    if (!resultVariable.isEmpty() && step == Step::Next)
        m_batch.variables.insert(resultVariable, QVariant(qlonglong(0)));
    return step;
}

// sp_getapplock with named arguments (see AppLockCall); the session's
// LOCK_TIMEOUT when @LockTimeout is absent. Its return status: 0 granted at
// once, 1 granted after waiting, -1 timed out, -3 chosen as deadlock victim,
// -999 a call the stand-in does not take (another owner, no transaction).
BatchEngine::Step BatchEngine::runAppLock(const BatchStatement& statement, size_t at, const QString& resultVariable)
{
    // The named arguments are read with this batch's variable values.
    const AppLockCall call = readAppLockCall(statement, at, m_batch.variables);
    int result = -999;
    // A transaction owner needs an open transaction; a session owner is always present.
    const bool ownerPresent = call.owner == LockOwner::Session || (call.owner == LockOwner::Transaction && m_state.tranCount > 0);
    // A missing mode, owner or resource gives -999 without touching any lock.
    if (call.mode && ownerPresent && !call.resource.isEmpty()) {
        // The APP: prefix keeps applock names apart from the STORE and TABLE: resources.
        switch (m_locks.acquire(QStringLiteral("APP:") + call.resource, *call.mode, *call.owner,
                                call.timeoutMs.value_or(m_state.lockTimeoutMs))) {
        // Parked returns before anything is written; when the statement runs again, waited() tells
        // whether the grant came only after a wait.
        case Acquired::Parked: return Step::Parked;
        case Acquired::Granted: result = m_locks.waited() ? 1 : 0; break;
        case Acquired::TimedOut: result = -1; break;
        case Acquired::Deadlock: result = -3; break;
        }
    }
    if (!resultVariable.isEmpty())
        m_batch.variables.insert(resultVariable, QVariant(qlonglong(result)));
    // The return status comes before the procedure's DONE, the same order runSql uses.
    m_batch.out.returnStatus(result);
    m_batch.out.done(DoneKind::DoneProc, DoneMore, 0, 0);
    m_state.rowCount = 0;
    return Step::Next;
}

// sp_releaseapplock @Resource[, @LockOwner]: 0 when the lock went, -999
// with error 1223 when the session did not hold it.
BatchEngine::Step BatchEngine::runReleaseAppLock(const BatchStatement& statement, size_t at,
                                                 const QString& resultVariable)
{
    const AppLockCall call = readAppLockCall(statement, at, m_batch.variables);
    // Without a readable owner nothing is released, and the call fails with error 1223 and -999.
    const bool released = call.owner && m_locks.release(QStringLiteral("APP:") + call.resource);
    const int result = released ? 0 : -999;
    if (!released)
        m_batch.out.error(1223, 1, 16, errors::releaseNotHeld(call.resource).text, ServerName, statement.line);
    if (!resultVariable.isEmpty())
        m_batch.variables.insert(resultVariable, QVariant(qlonglong(result)));
    m_batch.out.returnStatus(result);
    m_batch.out.done(DoneKind::DoneProc, DoneMore, 0, 0);
    m_state.rowCount = 0;
    return Step::Next;
}

BatchEngine::Step BatchEngine::runSql(const BatchStatement& statement, const QString& text)
{
    const db::TsqlTranslation translation = storeText(text);
    // A statement whose translation fails is a statement-level error, so the batch may continue.
    if (!translation.ok())
        return statementError(statement, {50000, 16, translation.error});

    // A read WITH (UPDLOCK, HOLDLOCK): an update lock on the range it read,
    // the whole table here, held to the transaction's end.
    if (translation.locksForUpdate) {
        // Each hinted table gets an Update lock before anything is prepared; it is held to the
        // transaction's end when one is open.
        for (const QString& table : hintedTables(statement.tokens)) {
            switch (m_locks.acquire(QStringLiteral("TABLE:") + table, LockMode::Update,
                                    m_state.tranCount > 0 ? LockOwner::Transaction : LockOwner::Statement,
                                    m_state.lockTimeoutMs)) {
            case Acquired::Granted: break;
            case Acquired::Parked: return Step::Parked;
            case Acquired::TimedOut: return statementError(statement, errors::lockTimedOut());
            case Acquired::Deadlock: return deadlockVictim(statement);
            }
        }
    }

    QByteArray sql = translation.sql.toUtf8();
    // A procedure call runs the stored body in place of the translated call; its arguments are
    // bound to each statement later.
    if (translation.isProcedureCall()) {
        const std::optional<QByteArray> body = m_sqlite->procedureSql(translation.procedure);
        if (!body)
            return statementError(statement, {2812, 16,
                                              QStringLiteral("Could not find stored procedure '%1'.")
                                                  .arg(translation.procedure)});
        sql = *body;
    }

    std::vector<Prepared> prepared;
    bool writes = false;
    const char* tail = sql.constData();
    const char* const end = tail + sql.size();
    // Every statement is prepared before any runs, so a prepare error stops before any change, and
    // whether anything writes is known before the locks are taken.
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &tail) != SQLITE_OK)
            return fail(statement, storeError(m_db));
        if (!raw)
            break;
        writes = writes || !sqlite3_stmt_readonly(raw);
        prepared.emplace_back(raw);
    }

    // A write to a table waits for another session's locking read of it
    // (an insert into a range that read holds), and holds the table against
    // such reads until its transaction ends (the new rows' key locks).
    const QString table = writes ? writtenTable(statement) : QString();
    // The table lock is taken first and then the store lock, in that order for every write. For
    // reads the store step grants at once.
    for (const bool store : {false, true}) {
        if (!store && table.isEmpty())
            continue;
        const Acquired a = store ? acquireStore(writes)
                                 : m_locks.acquire(QStringLiteral("TABLE:") + table, LockMode::Exclusive,
                                                   m_state.tranCount > 0 ? LockOwner::Transaction
                                                                         : LockOwner::Statement,
                                                   m_state.lockTimeoutMs);
        switch (a) {
        case Acquired::Granted: break;
        case Acquired::Parked: return Step::Parked;
        case Acquired::TimedOut: return statementError(statement, errors::lockTimedOut());
        case Acquired::Deadlock: return deadlockVictim(statement);
        }
    }

    const bool procedure = translation.isProcedureCall();
    for (const Prepared& s : prepared) {
        sqlite3_stmt* st = s.get();
        if (procedure) {
            // Each statement of the body binds all arguments by position. Two arguments and a
            // statement with 3 parameters give error 8144: "has 2 arguments specified; it takes
            // 3".
            const int parameters = sqlite3_bind_parameter_count(st);
            if (translation.arguments.size() != parameters)
                return statementError(statement, {8144, 16,
                                                  QStringLiteral("Procedure or function %1 has %2 arguments specified; "
                                                                 "it takes %3.")
                                                      .arg(translation.procedure)
                                                      .arg(translation.arguments.size())
                                                      .arg(parameters)});
            for (int i = 0; i < parameters; ++i) {
                const QVariant& a = translation.arguments.at(i);
                if (a.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(st, i + 1, a.toLongLong());
                else if (a.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, i + 1, a.toDouble());
                else if (!a.isNull()) {
                    const QByteArray t = a.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the text, since t goes out of scope on
                    // the next pass of the loop.
                    sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
        }
        // The total taken before the statement runs lets trigger rows be told apart from the
        // statement's own.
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
            const int code = sqlite3_extended_errcode(m_db);
            const ServerError e = storeError(m_db);
            // A trigger's RAISE comes back as SQLITE_CONSTRAINT_TRIGGER and aborts the batch,
            // unless fromStore mapped it to 8115, which takes the ordinary fail path.
            if (code == SQLITE_CONSTRAINT_TRIGGER && e.number != 8115)
                return triggerError(statement, e.text);
            return fail(statement, e);
        }
        const DoneKind doneKind = procedure ? DoneKind::DoneInProc : DoneKind::Done;
        // Column names and declared types are read after stepping; typeResult turns them and the
        // rows into wire columns.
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
            m_state.rowCount = qint64(wire.rows.size());
            m_batch.out.done(doneKind, counted(DoneMore), CmdSelect, quint64(m_state.rowCount));
        } else if (const quint16 command = dmlCommand(st)) {
            const qint64 changes = sqlite3_changes64(m_db);
            // Changes beyond the statement's own were made by triggers: with a total of 10 before,
            // 14 after and 1 own change, 3 trigger rows are reported in a DoneInProc first.
            const qint64 triggerRows = sqlite3_total_changes64(m_db) - before - changes;
            // A trigger's statements report their own counts ahead of the statement's.
            if (triggerRows > 0)
                m_batch.out.done(DoneKind::DoneInProc, counted(DoneMore), command, quint64(triggerRows));
            m_state.rowCount = changes;
            m_batch.out.done(doneKind, counted(DoneMore), command, quint64(changes));
        } else {
            // Statements that neither return rows nor change them, such as DDL, report no count
            // and set @@ROWCOUNT to 0.
            m_state.rowCount = 0;
            m_batch.out.done(doneKind, DoneMore, 0, 0);
        }
    }
    // A procedure call ends with return status 0 and a DoneProc after its statements' DoneInProc
    // tokens.
    if (procedure) {
        m_batch.out.returnStatus(0);
        m_batch.out.done(DoneKind::DoneProc, DoneMore, 0, 0);
    }
    return Step::Next;
}

} // namespace knit::standin
