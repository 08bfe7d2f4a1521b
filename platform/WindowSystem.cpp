#include "platform/internal/WindowSystem.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Forms.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

namespace vy {

namespace {

const char kHeadlessHint[] = "(start a desktop session, or run headless with QT_QPA_PLATFORM=offscreen or under Xvfb)";

// In the toolkit's order of preference: it takes Wayland where the session
// offers it, X11 otherwise.
const std::vector<const WindowSystemSide*>& Sides() {
  static const std::vector<const WindowSystemSide*> sides{&WaylandSide(), &X11Side()};
  return sides;
}

// The sides the toolkit is about to try, in its order: the platforms asked
// for, or the session's own. Null for a platform no side serves (a headless
// one, which needs no display).
std::vector<const WindowSystemSide*> Candidates() {
  std::vector<const WindowSystemSide*> candidates;
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  if (!asked.isEmpty()) {
    for (const QByteArray& platform : asked.split(';')) {
      const WindowSystemSide* match = nullptr;
      for (const WindowSystemSide* side : Sides())
        if (side->serves(platform)) match = side;
      candidates.push_back(match);
    }
  } else {
    for (const WindowSystemSide* side : Sides())
      if (side->sessionPrefers()) candidates.push_back(side);
  }
  return candidates;
}

}  // namespace

WindowSystem& WindowSystem::Current() {
  static const std::unique_ptr<WindowSystem> side = []() -> std::unique_ptr<WindowSystem> {
    const QByteArray platform = QGuiApplication::platformName().toUtf8();
    for (const WindowSystemSide* s : Sides())
      if (s->serves(platform)) return s->make(true);
    // The headless platforms keep no shapes, stacking or real placement; they
    // stand in for the side that tests name, the last one by default.
    const QByteArray named = qgetenv("VY_WINDOW_SYSTEM");
    for (const WindowSystemSide* s : Sides())
      if (named == s->name) return s->make(false);
    return Sides().back()->make(false);
  }();
  return *side;
}

std::string WindowSystem::CheckDisplay(const std::string& program) {
  std::string firstProblem;
  for (const WindowSystemSide* side : Candidates()) {
    if (!side) return {};
    std::string problem = side->displayProblem();
    if (problem.empty()) return {};
    if (firstProblem.empty()) firstProblem = problem;
  }
  if (firstProblem.empty()) firstProblem = "no display to show the windows on";
  return (program.empty() ? std::string() : program + ": ") + firstProblem + " " + kHeadlessHint;
}

void WindowSystem::PrepareToolkit() {
  const auto candidates = Candidates();
  if (!candidates.empty() && candidates.front()) candidates.front()->prepareToolkit();
}

QRect WindowSystem::CompanionGeometry(QPoint ownerAt, QPoint offset, QSize size) {
  const auto hold = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -kFarthest, kFarthest)); };
  return QRect(hold(static_cast<long long>(ownerAt.x()) + offset.x()),
               hold(static_cast<long long>(ownerAt.y()) + offset.y()), std::clamp(size.width(), 0, kFarthest),
               std::clamp(size.height(), 0, kFarthest));
}

QRect WindowSystem::NativeGeometry(const TForm& form) const {
  return QRect(form.Left(), form.Top(), form.Width(), form.Height());
}

namespace {

// The first pixel from x on (before w) whose alpha is 0 when `visible`, above
// 0 when not; w when there is none. Large even areas go sixteen pixels a
// step, then four.
int RunEnd(const std::uint32_t* line, int x, int w, bool visible) {
#ifdef __SSE2__
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const auto load = [line](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at)); };
  // Sixteen pixels are alike when no alpha of them is above 0 (their OR is
  // 0) or none is 0 (their bytewise minimum is not).
  for (; x + 16 <= w; x += 16) {
    const __m128i a = load(x), b = load(x + 4), c = load(x + 8), d = load(x + 12);
    const __m128i joined = visible ? _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d))
                                   : _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(joined, alphaMask), zero));
    if (zeros != (visible ? 0 : 0xFFFF)) break;
  }
  // Lanes whose alpha is 0 compare all ones: all four alike gives 0xFFFF
  // (none visible) or 0 (all visible).
  const int whole = visible ? 0 : 0xFFFF;
  for (; x + 4 <= w; x += 4) {
    const __m128i p = _mm_and_si128(load(x), alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, zero)) != whole) break;
  }
#endif
  while (x < w && ((line[x] >> 24) != 0) == visible) ++x;
  return x;
}

// Calls `run(start, end)` for each run of pixels of alpha above 0 in the row,
// left to right.
template <typename Run>
void ForEachVisibleRun(const std::uint32_t* line, int width, Run run) {
  for (int x = 0; x < width;) {
    x = RunEnd(line, x, width, false);
    if (x >= width) break;
    const int start = x;
    x = RunEnd(line, x, width, true);
    run(start, x);
  }
}

}  // namespace

void VisibleRows::add(const std::uint32_t* line, int width, int y) {
  FCurrent.clear();
  ForEachVisibleRun(line, width, [this](int start, int end) { FCurrent.emplace_back(start, end); });
  if (y == FLastY + 1 && FCurrent == FPrevious) {
    for (std::size_t i = FBandStart; i < FRects.size(); ++i) FRects[i].setBottom(y);
  } else {
    FBandStart = FRects.size();
    for (const auto& [a, b] : FCurrent) FRects.emplace_back(a, y, b - a, 1);
    std::swap(FPrevious, FCurrent);
  }
  FLastY = y;
}

QRegion VisibleRows::take() {
  QRegion region;
  region.setRects(FRects.data(), static_cast<int>(FRects.size()));
  FRects.clear();
  FPrevious.clear();
  FBandStart = 0;
  FLastY = -2;
  return region;
}

QRegion WindowSystem::VisibleRegion(const QImage& image, int top, int bottom) {
  VisibleRows rows;
  top = std::max(0, top);
  bottom = std::min(image.height() - 1, bottom);
  for (int y = top; y <= bottom; ++y)
    rows.add(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)), image.width(), y);
  return rows.take();
}

QRegion WindowSystem::HitRegion(const QImage& frame, int blockWidth, int blockHeight) {
  const int dw = frame.width(), dh = frame.height();
  if (dw <= 0 || dh <= 0 || blockWidth < 1 || blockHeight < 1) return {};
  const double scale = frame.devicePixelRatio();
  // A pixel holds the device pixels [x * scale, (x + 1) * scale); a run of
  // device pixels reaches every pixel it touches.
  const auto first = [scale](int device) { return static_cast<int>(std::floor(device / scale)); };
  const auto past = [scale](int device) { return static_cast<int>(std::ceil(device / scale)); };
  // The frame has whole device pixels, so at a fractional density it reaches
  // into a pixel past the window's last one; that one is left out.
  const int w = std::max(1, static_cast<int>(dw / scale + 1e-9)), h = std::max(1, static_cast<int>(dh / scale + 1e-9));
  std::vector<std::pair<int, int>> band, previous;
  std::vector<QRect> rects;
  std::size_t bandStart = 0;
  for (int top = 0; top < h; top += blockHeight) {
    const int bottom = std::min(h, top + blockHeight);
    const int deviceBottom = bottom == h ? dh : std::min(dh, static_cast<int>(std::ceil(bottom * scale)));
    band.clear();
    for (int y = static_cast<int>(std::floor(top * scale)); y < deviceBottom; ++y) {
      ForEachVisibleRun(reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y)), dw, [&](int start, int end) {
        band.emplace_back(std::min(w - 1, first(start)) / blockWidth * blockWidth,
                          std::min(w, (past(end) + blockWidth - 1) / blockWidth * blockWidth));
      });
    }
    // The rows' runs as one row: sorted, overlapping and touching ones joined.
    std::sort(band.begin(), band.end());
    std::size_t n = 0;
    for (const auto& run : band) {
      if (n > 0 && run.first <= band[n - 1].second)
        band[n - 1].second = std::max(band[n - 1].second, run.second);
      else
        band[n++] = run;
    }
    band.resize(n);
    if (!band.empty() && band == previous) {
      for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(bottom - 1);
      continue;
    }
    bandStart = rects.size();
    for (const auto& [a, b] : band) rects.emplace_back(a, top, b - a, bottom - top);
    std::swap(previous, band);
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace vy
