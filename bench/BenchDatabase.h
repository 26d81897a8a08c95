#pragma once

// The store every benchmark runs on: the demo mill with three years of
// production behind it (about 100 machines, 30 rolls per machine a day),
// standing on 2026-03-02. It is the file named by KNITFLOOR_BENCH_DB, or the
// one built once into the benchmarks' build folder (KNIT_BENCH_DIR) and then
// shared by all of them. Also the reading the benchmarks share: the first
// row of a set-up query, and every field of every row of a measured one.
#include "DemoMill.h"
#include "platform/db/DbConnection.h"
#include "startup/RecordAccess.h"

#include <QDate>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace knit::bench {

// The day the benchmark mill stands on.
inline QDate benchToday()
{
    return QDate(2026, 3, 2);
}

inline QString benchDatabasePath()
{
    QString path = qEnvironmentVariable("KNITFLOOR_BENCH_DB");
    if (!path.isEmpty())
        return path;
    path = QStringLiteral(KNIT_BENCH_DIR "/bench_store_3y.db");
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "Building %s (three years of history, a few minutes)...\n", qPrintable(path));
        knit::demo::DemoOptions options;
        options.seed = 1;
        options.today = benchToday();
        options.historyYears = 3;
        knit::demo::buildDemoStore(path, options);
    }
    return path;
}

// The first row of the query's result, every field as text; empty when the
// query fails or finds nothing.
inline QStringList firstRow(const std::shared_ptr<db::DbConnection>& connection, const QString& sql)
{
    RecordAccess access;
    access.SetConnection(connection);
    QStringList row;
    if (access.OpenRecordset(sql) && !access.IsEof())
        for (int c = 0; c < access.columnCount(); ++c)
            row << access.FieldText(c);
    return row;
}

// Opens the statement (a Statement or plain SQL) and reads every field of
// every row, as the screens do. The number of rows; a failed statement stops
// the benchmark with its error.
template <class Query>
int readEveryRow(benchmark::State& state, const std::shared_ptr<db::DbConnection>& connection, const Query& query)
{
    RecordAccess access;
    access.SetConnection(connection);
    if (!access.OpenRecordset(query)) {
        state.SkipWithError(access.lastError().toUtf8().constData());
        return 0;
    }
    int rows = 0;
    for (; !access.IsEof(); access.MoveNext(), ++rows)
        for (int c = 0; c < access.columnCount(); ++c)
            benchmark::DoNotOptimize(access.FieldText(c));
    access.CloseRecordset();
    return rows;
}

// Reads the statement once per iteration; the rows it returns go into the
// "rows" counter.
template <class Query>
void measureRows(benchmark::State& state, const std::shared_ptr<db::DbConnection>& connection, const Query& query)
{
    int rows = 0;
    for (auto _ : state)
        rows = readEveryRow(state, connection, query);
    state.counters["rows"] = rows;
}

} // namespace knit::bench
