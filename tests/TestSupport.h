// Small fixtures shared by the unit tests.
#pragma once

#include <QAccessible>
#include <QImage>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/ImageList.h"
#include "platform/internal/Accessible.h"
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
  // Keys go to the native window, which hands them to the focused control,
  // as the window system's do.
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(window(), k, m); }
  void keyDown(Qt::Key k) { QTest::keyPress(window(), k); }
  void keyUp(Qt::Key k) { QTest::keyRelease(window(), k); }
  // Makes the window the active one, as a click of the user on it would.
  bool activate() {
    window()->requestActivate();
    return QTest::qWaitForWindowActive(window());
  }

  TComponent root{nullptr};
  TWinControl* host;
};

// What the controls tell assistive technologies while this lives: each event
// with the role and name of what it is about, as they were when it was told.
// (The headless platform has no accessibility of its own to pass them to.)
class AccessibleEvents {
public:
  struct Event {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
  };

  AccessibleEvents() {
    Current() = this;
    ListenToAccessible(&Record);
  }
  ~AccessibleEvents() {
    ListenToAccessible(nullptr);
    Current() = nullptr;
  }
  AccessibleEvents(const AccessibleEvents&) = delete;
  AccessibleEvents& operator=(const AccessibleEvents&) = delete;

  // The events of one type about things of one role, in order, by name.
  std::vector<QString> named(QAccessible::Event type, QAccessible::Role role) const {
    std::vector<QString> names;
    for (const Event& e : events)
      if (e.type == type && e.role == role) names.push_back(e.name);
    return names;
  }

  std::vector<Event> events;

private:
  static AccessibleEvents*& Current() {
    static AccessibleEvents* current = nullptr;
    return current;
  }
  static void Record(QAccessibleEvent* e) {
    QAccessibleInterface* iface = e->accessibleInterface();
    if (Current() && iface)
      Current()->events.push_back({e->type(), iface->role(), iface->text(QAccessible::Name)});
  }
};

// The first descendant of `root`, depth first, with this role and (when given)
// name; null when there is none.
inline QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                            const QString& name = {}) {
  if (!root) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* c = root->child(i);
    if (!c) continue;
    if (c->role() == role && (name.isNull() || c->text(QAccessible::Name) == name)) return c;
    if (QAccessibleInterface* found = FindAccessible(c, role, name)) return found;
  }
  return nullptr;
}

// The first pixel where two pictures differ, for the failure message.
inline std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
           std::to_string(b.width()) + "x" + std::to_string(b.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) + " and " +
               std::to_string(b.pixel(x, y));
  return "none";
}

}  // namespace vy::test

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
