// Builds a tab strip from the installed library, skins it, paints it into a
// bitmap and reads the pixels back. Exits 0 when they are where they belong.
#include <cstdio>

#include "controls/VyTransTabV3.h"
#include "platform/Forms.h"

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
  int failed = 0;
  for (const Check& c : checks) {
    if (target.Pixel(c.x, c.y) != c.expected) {
      std::printf("pixel %d,%d is %08x, expected %08x\n", c.x, c.y, target.Pixel(c.x, c.y), c.expected);
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", static_cast<int>(std::size(checks)) - failed, failed);
  return failed == 0 ? 0 : 1;
}
