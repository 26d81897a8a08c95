#include "StoreFunctions.h"

#include "DbConnection.h"
#include "LikePattern.h"
#include "TsqlDialect.h"
#include "ValueText.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace knit::db {

struct StoreFunctions::ResourceFunction {
    sqlite3* db = nullptr;
    QString name;
    QByteArray sql;
    sqlite3_stmt* statement = nullptr; // prepared on first use, then reused

    ~ResourceFunction() { sqlite3_finalize(statement); }
};

namespace {

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* context, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), static_cast<int>(utf8.size()));
}

QString valueText(sqlite3_value* value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

void getDate(sqlite3_context* context, int, sqlite3_value**)
{
    const auto* clock = static_cast<const Clock*>(sqlite3_user_data(context));
    resultText(context, clock->now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// LEN(x) as SQL Server counts: the characters of the text without its
// trailing blanks; NULL for NULL.
void len(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = valueText(argv[0]);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    sqlite3_result_int64(context, end);
}

// CONVERT(VARCHAR(n), x[, style]) as SQL Server answers it for the values the
// store holds: whole numbers in full (as an int converts), reals in plain
// digits as a decimal converts (the store keeps decimal columns and the
// database function's kilograms as reals; SQL Server would add the zeros of
// the column's scale), date-time texts in 'yyyy-mm-dd hh:mi:ss' under style
// 120 (and its twin 20), other texts unchanged. A text longer than n is cut
// to n (-1: no limit), as SQL Server cuts texts and dates. A number is never
// cut: a whole number that does not fit gives "*" as an int does, a real one
// fails with SQL Server's overflow error for a decimal, so a figure that does
// not fit fails the statement on both backends instead of showing other
// digits. NCHAR and NVARCHAR targets are treated as their 8-bit twins.
// CONVERT(CHAR(n), x) and CAST(x AS CHAR(n)) are the same with the result
// filled up to n with blanks, as a char(n) value is (convertChar).
void convert(sqlite3_context* context, int argc, sqlite3_value** argv, bool pad)
{
    const int length = sqlite3_value_int(argv[0]);
    sqlite3_value* value = argv[1];
    const int style = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
    const auto fits = [length](const QString& text) { return length < 0 || text.size() <= length; };
    QString text;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
        text = QString::number(sqlite3_value_int64(value));
        if (!fits(text))
            text = QStringLiteral("*");
        break;
    case SQLITE_FLOAT:
        text = realDisplayText(sqlite3_value_double(value));
        if (!fits(text)) {
            resultError(context, convertOverflowError());
            return;
        }
        break;
    default:
        text = valueText(value);
        if (style == 120 || style == 20) {
            const QString dateTime = dateTimeStyle120(text);
            if (!dateTime.isNull())
                text = dateTime;
        }
        if (!fits(text))
            text.truncate(length);
        break;
    }
    if (pad && length > text.size())
        text += QString(length - text.size(), QLatin1Char(' '));
    resultText(context, text);
}

void convertVarchar(sqlite3_context* context, int argc, sqlite3_value** argv) { convert(context, argc, argv, false); }

void convertChar(sqlite3_context* context, int argc, sqlite3_value** argv) { convert(context, argc, argv, true); }

// X LIKE Y [ESCAPE Z], which SQLite hands to like(Y, X[, Z]), with SQL
// Server's pattern rules (see likeMatches).
void like(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc > 2 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    QChar escape;
    if (argc > 2) {
        const QString e = valueText(argv[2]);
        if (e.size() != 1) {
            resultError(context, QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e));
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(context, likeMatches(valueText(argv[1]), valueText(argv[0]), escape) ? 1 : 0);
}

void callResourceFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* function = static_cast<StoreFunctions::ResourceFunction*>(sqlite3_user_data(context));
    sqlite3* db = function->db;

    // A call from inside the function's own statement (recursion) cannot reuse
    // the prepared statement while it runs: it gets one of its own.
    sqlite3_stmt* statement = function->statement;
    const bool ownStatement = statement && sqlite3_stmt_busy(statement);
    if (!statement || ownStatement) {
        statement = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db, function->sql.constData(), static_cast<int>(function->sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, &tail) != SQLITE_OK || !statement) {
            resultError(context, QStringLiteral("%1: %2").arg(function->name, QString::fromUtf8(sqlite3_errmsg(db))));
            sqlite3_finalize(statement);
            return;
        }
        if (!ownStatement)
            function->statement = statement;
    }

    const int parameters = sqlite3_bind_parameter_count(statement);
    if (parameters != argc) {
        resultError(context, QStringLiteral("The function %1 takes %2 arguments, not %3.")
                                 .arg(function->name).arg(parameters).arg(argc));
    } else {
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(statement, i + 1, argv[i]);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        else if (rc == SQLITE_DONE)
            sqlite3_result_int(context, 0);
        else
            resultError(context, QStringLiteral("%1: %2").arg(function->name, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (ownStatement)
        sqlite3_finalize(statement);
}

void check(sqlite3* db, int rc, const QString& name)
{
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("The function %1 could not be registered: %2")
                          .arg(name, QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

StoreFunctions::StoreFunctions(sqlite3* db, std::shared_ptr<const Clock> clock) : m_clock(std::move(clock))
{
    // GETDATE changes from call to call, so it is not marked deterministic.
    check(db, sqlite3_create_function_v2(db, "GETDATE", 0, SQLITE_UTF8, const_cast<Clock*>(m_clock.get()), getDate,
                                         nullptr, nullptr, nullptr),
          QStringLiteral("GETDATE"));
    check(db, sqlite3_create_function_v2(db, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, len, nullptr,
                                         nullptr, nullptr),
          QStringLiteral("LEN"));
    const QByteArray toVarchar = TsqlDialect::convertFunctionName().toUtf8();
    const QByteArray toChar = TsqlDialect::convertCharFunctionName().toUtf8();
    for (int argc : {2, 3}) {
        check(db, sqlite3_create_function_v2(db, toVarchar.constData(), argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                             nullptr, convertVarchar, nullptr, nullptr, nullptr),
              TsqlDialect::convertFunctionName());
        check(db, sqlite3_create_function_v2(db, toChar.constData(), argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                             nullptr, convertChar, nullptr, nullptr, nullptr),
              TsqlDialect::convertCharFunctionName());
        check(db, sqlite3_create_function_v2(db, "like", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like,
                                             nullptr, nullptr, nullptr),
              QStringLiteral("LIKE"));
    }

    const QFileInfoList files = QDir(storeFunctionsFolder).entryInfoList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QFileInfo& file : files) {
        QFile source(file.filePath());
        if (!source.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("The function %1 cannot be read.").arg(file.filePath()));
        auto function = std::make_unique<ResourceFunction>();
        function->db = db;
        function->name = file.completeBaseName().toUpper();
        function->sql = source.readAll();
        const QByteArray name = function->name.toUtf8();
        // -1: any number of arguments; the call checks them against ?1..?N.
        check(db, sqlite3_create_function_v2(db, name.constData(), -1, SQLITE_UTF8, function.get(),
                                             callResourceFunction, nullptr, nullptr, nullptr),
              function->name);
        m_functions.push_back(std::move(function));
    }
}

StoreFunctions::~StoreFunctions() = default;

} // namespace knit::db
