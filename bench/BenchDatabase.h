#pragma once

// The store every benchmark runs on: the demo mill with three years of
// production behind it (about 100 machines, 30 rolls per machine a day),
// standing on 2026-03-02. It is the file named by KNITFLOOR_BENCH_DB, or the
// one built once into the benchmarks' build folder (KNIT_BENCH_DIR) and then
// shared by all of them.
#include "DemoMill.h"

#include <QDate>
#include <QFileInfo>
#include <QString>

#include <cstdio>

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

} // namespace knit::bench
