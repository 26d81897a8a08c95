#pragma once

// The main() of the benchmarks that build the terminal's windows: a
// QApplication around the benchmark run, offscreen unless QT_QPA_PLATFORM
// names another platform.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace knit::bench {

// atEnd runs after the last benchmark, while the application still stands:
// the place to close windows and remove files a benchmark kept for its run.
inline int runWithApplication(int& argc, char** argv, const std::function<void()>& atEnd = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (atEnd)
        atEnd();
    benchmark::Shutdown();
    return 0;
}

} // namespace knit::bench
