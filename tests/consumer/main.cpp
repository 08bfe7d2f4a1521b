// Builds a tab strip from the installed library, skins it, paints it into a
// bitmap and reads the pixels back, captions included (in the library's own
// Tahoma: run with every Tahoma of the machine hidden, they still show); then
// shows it on a window of its own, drives it from the keyboard and asks what
// assistive technologies see of it. Exits 0 when everything is as it belongs.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "controls/VyTransTabV3.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"

namespace {

int failed = 0, passed = 0;

void check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("failed: %s\n", what);
  }
}

// The interface with this role somewhere below `root`; null when none.
QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role) {
  for (int i = 0; root && i < root->childCount(); ++i) {
    QAccessibleInterface* c = root->child(i);
    if (c && c->role() == role) return c;
    if (QAccessibleInterface* found = find(c, role)) return found;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vy;
  TApplication app(argc, argv);
  app.Initialize();

  TComponent owner(nullptr);
  auto* skin = new TImageList(&owner);
  skin->SetSize(8, 30);
  const std::uint32_t colors[6] = {0xFFAA0000, 0xFF00AA00, 0xFF0000AA, 0xFF555555, 0xFF666666, 0xFF777777};
  for (std::uint32_t c : colors) {
    TBitmap piece(8, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 8; ++x) piece.SetPixel(x, y, c);
    skin->Add(piece);
  }

  auto* strip = new TVyTransTabV3(&owner);
  strip->SetBounds(0, 0, 200, 29);
  strip->AddTab(u"Eins", true);
  strip->AddTab(u"Zwei", false);
  strip->SetImageList(skin);
  TBitmap target(200, 30);
  strip->SetPaintToBMP(&target);

  struct Check {
    int x, y;
    std::uint32_t expected;
  } checks[] = {{0, 1, 0xFFAA0000}, {50, 1, 0xFF00AA00}, {100, 1, 0xFF555555}, {150, 1, 0xFF666666},
                {199, 1, 0xFF777777}};
  for (const Check& c : checks) {
    if (target.Pixel(c.x, c.y) != c.expected)
      std::printf("pixel %d,%d is %08x, expected %08x\n", c.x, c.y, target.Pixel(c.x, c.y), c.expected);
    check(target.Pixel(c.x, c.y) == c.expected, "the skin's pixels");
  }

  // The captions: the same strip with empty ones differs where they are drawn.
  TBitmap blank(200, 30);
  TStringList names{u"Eins", u"Zwei"}, empty{u"", u""};
  strip->SetTabs(empty);
  strip->SetPaintToBMP(&blank);
  strip->SetTabs(names);
  int captionPixels = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x) captionPixels += target.Pixel(x, y) != blank.Pixel(x, y);
  std::printf("%d pixels of captions\n", captionPixels);
  check(FontFamilyInstalled(u"Tahoma"), "the library brings Tahoma");
  check(captionPixels > 60, "the captions are drawn");

  // On a window: Tab gives the strip the focus, Right selects the next tab
  // as a click on it would.
  strip->SetPaintToBMP(nullptr);
  auto* form = new TForm(&owner);
  form->SetBorderStyle(bsNone);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 220, 60);
  strip->SetParent(form);
  int pageChanges = 0;
  strip->SetOnPageChange([&](TObject*) { ++pageChanges; });
  form->Show();
  QWidget* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown = w;
  check(shown && QTest::qWaitForWindowActive(shown->windowHandle()), "the window is shown and active");
  if (!shown) return 1;
  QTest::keyClick(shown->windowHandle(), Qt::Key_Tab);
  QTest::keyClick(shown->windowHandle(), Qt::Key_Right);
  check(strip->Focused() && strip->FocusVisible(), "Tab gives the strip the focus, and it shows");
  check(strip->TabIndex() == 1 && pageChanges == 1, "Right selects the next tab and reports it");

  // What a screen reader asks.
  QAccessibleInterface* tabs = find(QAccessible::queryAccessibleInterface(shown), QAccessible::PageTabList);
  check(tabs && tabs->childCount() == 2, "a page tab list of two tabs");
  QAccessibleInterface* second = tabs ? tabs->child(1) : nullptr;
  check(second && second->role() == QAccessible::PageTab && second->text(QAccessible::Name) == "Zwei",
        "the second tab is a page tab named by its caption");
  check(second && second->state().selected && second->state().focused, "the second tab is selected and focused");

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
