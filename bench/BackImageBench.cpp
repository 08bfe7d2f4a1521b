// The main window's back-image rebuild, as the program runs it, at three
// window sizes, and in the same run its floor: a fresh buffer of the same
// number of device pixels allocated and filled once. The ratio rebuild / floor is the number to
// watch: it depends less on the machine and its load than either time alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Unit1.h"
#include "platform/Forms.h"
#include "platform/internal/Bitmap.h"
#include "platform/internal/Forms.h"
#include "platform/internal/WindowSystem.h"
#include "platform/wayland/WaylandWindowSystem.h"

#include <QTest>
#include <QWindow>

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{653, 421}, {1920, 1080}, {3840, 2160}};

void BM_PrepareBackImage(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  // Sizing the window rebuilds and presents once, as a resize does.
  vy::Form1->SetBounds(0, 0, w, h);
  if (vy::Form1->Width() != w || vy::Form1->Height() != h) {
    state.SkipWithError("the window did not take the size");
    return;
  }
  for (auto _ : state) {
    vy::Form1->PrepareBackImage();
    benchmark::DoNotOptimize(vy::Form1->BackImage()->ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}

// One step of the hover animation as the program runs it: the pointer moves
// between the two round buttons, a heartbeat rebuilds and presents. Only the
// button strip changes.
void BM_HoverFrame(benchmark::State& state) {
  vy::Form1->SetBounds(0, 0, 653, 421);
  QWindow* window = vy::NativeWidget(vy::Form1)->windowHandle();
  bool onClose = false;
  for (auto _ : state) {
    onClose = !onClose;
    QTest::mouseMove(window, onClose ? QPoint(625, 20) : QPoint(577, 20));
    vy::Form1->VyTransTabV21NeedsRepaint(nullptr);
    vy::Form1->HeartbeatTimer(nullptr);
  }
}

// A frame that shares nothing with the one before, as after a resize: the
// background drawn anew and the whole frame presented.
void BM_FullFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  vy::Form1->SetBounds(0, 0, w, h);
  vy::FormWidget* widget = vy::FormWidgetOf(vy::Form1);
  for (auto _ : state) {
    vy::Form1->ForgetBackground();
    widget->source = QImage();
    vy::Form1->VyTransTabV21NeedsRepaint(nullptr);
    vy::Form1->HeartbeatTimer(nullptr);
  }
}

// One step of a live resize, as the program runs it: the window's size
// changes by 8 pixels each way, it composes and presents.
void BM_ResizeStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  bool smaller = false;
  for (auto _ : state) {
    smaller = !smaller;
    vy::Form1->SetBounds(0, 0, smaller ? w - 8 : w, smaller ? h - 8 : h);
  }
}

// The least a rebuild can cost: a fresh buffer of the same number of device
// pixels, filled once.
void BM_FreshFilledBuffer(benchmark::State& state) {
  const double scale = vy::DeviceScale();
  const auto n = static_cast<std::size_t>(vy::DevicePixels(static_cast<int>(state.range(0)), scale)) *
                 static_cast<std::size_t>(vy::DevicePixels(static_cast<int>(state.range(1)), scale));
  for (auto _ : state) {
    std::vector<std::uint32_t> pixels(n, 0u);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 4));
}

// The demo's frame at the given size, as presented.
const QImage& DemoFrame(benchmark::State& state) {
  vy::Form1->SetBounds(0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  vy::Form1->VyTransTabV21NeedsRepaint(nullptr);
  vy::Form1->HeartbeatTimer(nullptr);
  return vy::FormWidgetOf(vy::Form1)->frame;
}

// What is hit on Wayland once the picture has settled: the exact region,
// bounded in rectangles.
void BM_SettledHitRegion(benchmark::State& state) {
  const QImage& frame = DemoFrame(state);
  int rects = 0;
  for (auto _ : state) rects = vy::WaylandWindowSystem::SettledHitRegion(frame).rectCount();
  state.counters["rects"] = rects;
}

// What is hit on Wayland while the picture changes: blocks.
void BM_ChangingHitRegion(benchmark::State& state) {
  const QImage& frame = DemoFrame(state);
  int rects = 0;
  for (auto _ : state) rects = vy::WaylandWindowSystem::ChangingHitRegion(frame).rectCount();
  state.counters["rects"] = rects;
}

// Their floor: one pass over the frame gathering its visible runs into bands,
// as the X11 shape of a new frame is made.
void BM_VisibleRowsFloor(benchmark::State& state) {
  const QImage& frame = DemoFrame(state);
  int rects = 0;
  for (auto _ : state) {
    vy::VisibleRows rows;
    for (int y = 0; y < frame.height(); ++y)
      rows.add(reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y)), frame.width(), y);
    rects = rows.take().rectCount();
  }
  state.counters["rects"] = rects;
}

void SizeArgs(benchmark::internal::Benchmark* b) {
  for (const Size& s : kSizes) b->Args({s.w, s.h});
  b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_HoverFrame)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrepareBackImage)->Apply(SizeArgs);
BENCHMARK(BM_FullFrame)->Apply(SizeArgs);
BENCHMARK(BM_ResizeStep)->Apply(SizeArgs);
BENCHMARK(BM_FreshFilledBuffer)->Apply(SizeArgs);
BENCHMARK(BM_SettledHitRegion)->Apply(SizeArgs);
BENCHMARK(BM_ChangingHitRegion)->Apply(SizeArgs);
BENCHMARK(BM_VisibleRowsFloor)->Apply(SizeArgs);

}  // namespace

int main(int argc, char** argv) {
  // Headless, unless a headless screen of another density is asked for
  // (make bench runs the 653 x 421 cases once more on one of 200 %).
  if (!getenv("QT_QPA_PLATFORM") || std::string(getenv("QT_QPA_PLATFORM")).rfind("offscreen", 0) != 0)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  vy::TApplication app(argc, argv);
  vy::Application->Initialize();  // adds the library's font, as in the program: the captions are part of the rebuild
  vy::Application->CreateForm(vy::Form1);
  // The headless screen is small; the sizes measured here are not.
  vy::Form1->SetMaxSize(8192, 8192);
  vy::Form1->Heartbeat->SetEnabled(false);  // ticks are run by the benchmarks
  vy::Form1->Show();
  vy::Form1->Paint();  // the first paint makes the window layered

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
