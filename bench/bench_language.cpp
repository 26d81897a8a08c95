// Painting the floor terminal in the operator's language: the whole window
// repainted in the states the pictures show (every caption drawn by the
// caption painter, which measures its glyphs' ink; the grids' names shortened
// to fit their cells), in English and in Vietnamese. The demo mill of the
// pictures is enough: painting does not read the store.
#include "BenchApplication.h"
#include "FloorTour.h"
#include "frmfac/FrmFac.h"
#include "platform/OperatorLanguage.h"
#include "platform/widgets/TouchLook.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

// Thrown to leave the tour in the state to paint.
struct Reached {};

void paintState(benchmark::State& state, const char* language, const char* stop)
{
    knit::OperatorLanguage installed(QString::fromLatin1(language), {knit::OperatorLanguage::BuiltInFolder});
    knit::ui::applyTouchLook(*qApp, installed.code());
    knit::screens::DemoFloor floor(QSize(1280, 1024));
    bool reached = false;
    try {
        knit::screens::tourFloor(floor, {[&](const QString& at) {
                                             if (at == QLatin1String(stop))
                                                 throw Reached{};
                                         },
                                         [](const knit::Message&, const QString&) {}});
    } catch (const Reached&) {
        reached = true;
    }
    if (!reached) {
        state.SkipWithError("state not reached");
        return;
    }
    for (auto _ : state) {
        floor.frm().repaint();
        QApplication::processEvents();
    }
    knit::ui::applyTouchLook(*qApp, knit::OperatorLanguage::English);
}

void BM_PaintEntry(benchmark::State& state, const char* language) { paintState(state, language, "entry-order-loaded"); }
void BM_PaintBoard(benchmark::State& state, const char* language)
{
    paintState(state, language, "order-board-five-orders");
}
void BM_PaintWorkerList(benchmark::State& state, const char* language) { paintState(state, language, "worker-list"); }

BENCHMARK_CAPTURE(BM_PaintEntry, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintEntry, vietnamese, "vi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintBoard, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintBoard, vietnamese, "vi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintWorkerList, english, "en")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintWorkerList, vietnamese, "vi")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return knit::bench::runWithApplication(argc, argv);
}
