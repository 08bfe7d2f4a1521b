// Small fixtures shared by the unit tests.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/ImageList.h"
#include "platform/internal/Forms.h"

namespace vy::test {

// Opaque premultiplied pixel of a 0x00RRGGBB colour.
constexpr std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// A bitmap filled with one premultiplied value (transparent by default).
inline std::unique_ptr<TBitmap> MakeBitmap(int w, int h, std::uint32_t fill = 0) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->ScanLine(y)[x] = fill;
  return b;
}

// An image list of flat opaque images, one per colour (0x00RRGGBB).
inline TImageList* FlatImageList(TComponent* owner, int w, int h, std::initializer_list<std::uint32_t> colors) {
  auto* list = new TImageList(owner);
  list->SetSize(w, h);
  list->SetColorDepth(cd32Bit);
  for (std::uint32_t c : colors) list->Add(*MakeBitmap(w, h, Opaque(c)));
  return list;
}

// A shown top-level window that controls can be placed on, driven by real
// pointer events through its native window.
class HostWindow {
public:
  explicit HostWindow(int w = 700, int h = 120) {
    host = new TWinControl(&root);
    host->SetBounds(0, 0, w, h);
    host->SetVisible(true);
    (void)QTest::qWaitForWindowExposed(window());
  }
  QWindow* window() { return NativeWidget(host)->windowHandle(); }
  // Window coordinates of a point inside `c`.
  QPoint at(TControl* c, int x, int y) { return QPoint(c->Left() + x, c->Top() + y); }
  void move(TControl* c, int x, int y) { QTest::mouseMove(window(), at(c, x, y)); }
  void press(TControl* c, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(window(), b, Qt::NoModifier, at(c, x, y));
  }
  void release(TControl* c, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(window(), b, Qt::NoModifier, at(c, x, y));
  }
  void click(TControl* c, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    press(c, x, y, b);
    release(c, x, y, b);
  }
  // Moves the pointer out of every control (onto a free spot of the window).
  void leaveTo(int x, int y) { QTest::mouseMove(window(), QPoint(x, y)); }

  TComponent root{nullptr};
  TWinControl* host;
};

}  // namespace vy::test
