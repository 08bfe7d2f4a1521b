// The main window's back-image rebuild, as the program runs it, at three
// window sizes, and in the same run its floor: a fresh buffer of the same
// size allocated and filled once. The ratio rebuild / floor is the number to
// watch: it depends less on the machine and its load than either time alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramFonts.h"
#include "Unit1.h"
#include "platform/Forms.h"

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

// The least a rebuild can cost: a fresh buffer of the same number of pixels,
// filled once.
void BM_FreshFilledBuffer(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0) * state.range(1));
  for (auto _ : state) {
    std::vector<std::uint32_t> pixels(n, 0u);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n * 4));
}

void SizeArgs(benchmark::internal::Benchmark* b) {
  for (const Size& s : kSizes) b->Args({s.w, s.h});
  b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PrepareBackImage)->Apply(SizeArgs);
BENCHMARK(BM_FreshFilledBuffer)->Apply(SizeArgs);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  vy::TApplication app(argc, argv);
  vy::Application->Initialize();
  vy::AddProgramFonts();  // as the program does: the captions are part of the rebuild
  vy::Application->CreateForm(vy::Form1);
  // The headless screen is small; the sizes measured here are not.
  vy::Form1->SetMaxSize(8192, 8192);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
