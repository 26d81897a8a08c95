#pragma once

// The main() of the benchmarks that build the terminal's windows: a
// QApplication around the benchmark run, offscreen unless QT_QPA_PLATFORM
// names another platform.
#include <QApplication>

#include <benchmark/benchmark.h>

namespace knit::bench {

inline int runWithApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace knit::bench
