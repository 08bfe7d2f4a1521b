#include "platform/internal/WindowSystem.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <utility>
#include <vector>

#include "platform/Forms.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"

namespace vy {

namespace {

const char kHeadlessHint[] = "(set DISPLAY or WAYLAND_DISPLAY, or run headless with QT_QPA_PLATFORM=offscreen or "
                             "under Xvfb)";

bool StartsWith(const QByteArray& name, const char* prefix) { return name.startsWith(prefix); }

}  // namespace

WindowSystem& WindowSystem::Current() {
  static const std::unique_ptr<WindowSystem> side = []() -> std::unique_ptr<WindowSystem> {
    const QByteArray platform = QGuiApplication::platformName().toUtf8();
    if (StartsWith(platform, "wayland")) return std::make_unique<WaylandWindowSystem>();
    if (StartsWith(platform, "xcb")) return std::make_unique<X11WindowSystem>(true);
    // The headless platforms keep no shapes, stacking or real placement; they
    // take the side that tests name, X11's by default.
    if (qgetenv("VY_WINDOW_SYSTEM") == "wayland") return std::make_unique<WaylandWindowSystem>();
    return std::make_unique<X11WindowSystem>(false);
  }();
  return *side;
}

std::string WindowSystem::CheckDisplay(const std::string& program) {
  const std::string who = program.empty() ? std::string() : program + ": ";
  // The platforms the toolkit is about to try, in its order: the ones asked
  // for, or the session's own.
  QByteArrayList candidates;
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  if (!asked.isEmpty()) {
    candidates = asked.split(';');
  } else {
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      candidates.append("wayland");
    candidates.append("xcb");
  }
  std::string firstProblem;
  for (const QByteArray& candidate : candidates) {
    std::string problem;
    if (StartsWith(candidate, "xcb"))
      problem = X11WindowSystem::DisplayProblem();
    else if (StartsWith(candidate, "wayland"))
      problem = WaylandWindowSystem::DisplayProblem();
    else
      return {};  // a platform without a display server
    if (problem.empty()) return {};
    if (firstProblem.empty()) firstProblem = problem;
  }
  return who + firstProblem + " " + kHeadlessHint;
}

void WindowSystem::PrepareToolkit() {
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  const bool wayland = asked.isEmpty() ? qgetenv("XDG_SESSION_TYPE") == "wayland" ||
                                             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       : StartsWith(asked, "wayland");
  if (wayland) WaylandWindowSystem::PrepareToolkit();
}

QRect WindowSystem::NativeGeometry(const TForm& form) const {
  return QRect(form.Left(), form.Top(), form.Width(), form.Height());
}

QRegion WindowSystem::VisibleRegion(const QImage& image) {
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> previous, current;
  size_t bandStart = 0;
  for (int y = 0; y < image.height(); ++y) {
    current.clear();
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    const int w = image.width();
    for (int x = 0; x < w;) {
      while (x < w && (line[x] >> 24) == 0) ++x;
      if (x >= w) break;
      const int start = x;
      while (x < w && (line[x] >> 24) != 0) ++x;
      current.emplace_back(start, x);
    }
    if (y > 0 && current == previous) {
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
    } else {
      bandStart = rects.size();
      for (const auto& [a, b] : current) rects.emplace_back(a, y, b - a, 1);
      previous = current;
    }
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace vy
