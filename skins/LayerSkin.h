// A skin as programs written against the layer take it: pictures as the
// layer's bitmaps and graphics, fonts as TFonts, problems as lines of text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Export.h"
#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Picture.h"

namespace vy {

class Skin;
class SkinWatcher;

class VY_SKINS_EXPORT TSkin {
public:
  // An empty skin, without elements.
  TSkin();
  explicit TSkin(const Skin& skin);
  TSkin(const TSkin& other);
  TSkin& operator=(const TSkin& other);
  ~TSkin();

  // Loads the skin at `path` (a folder, an archive, or a folder in the
  // program's resources, ":/...").
  static TSkin Load(const std::string& path);
  bool Loaded() const;
  // One line per problem: "file: where: what was expected".
  std::vector<std::string> Problems() const;
  const Skin& Source() const { return *d; }

  // A tab strip's pieces and captions, at the density that suits DeviceScale().
  struct TTabStripPart {
    std::unique_ptr<TBitmap> Pieces;
    int PieceWidth = 0;
    int PieceHeight = 0;
    TFont FontSel;
    TFont FontUnsel;
    int TextIndent = 0;
    int TextTopOffs = 0;
    int VerticalSpacing = 0;
  };
  // A button strip's three pictures (Normal always, High and Click where
  // the skin has them), each a row of ButtonWidth x ButtonHeight buttons.
  struct TButtonStripPart {
    std::unique_ptr<TBitmap> Normal;
    std::unique_ptr<TBitmap> High;
    std::unique_ptr<TBitmap> Click;
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    int SizePercentUnselected = 100;
    int Increment = 20;
    int Timerintervall = 20;
    std::vector<UnicodeString> Hints;
  };
  // Null where the skin has no element of that name. Registers the skin's
  // fonts first, so that the families it names draw.
  std::unique_ptr<TTabStripPart> TabStrip(const std::string& name) const;
  std::unique_ptr<TButtonStripPart> ButtonStrip(const std::string& name) const;
  // The picture `name`, decoded by the layer's PNG or JPEG decoder.
  std::unique_ptr<TDecodedImage> Picture(const std::string& name) const;

private:
  std::unique_ptr<Skin> d;
};

// Loads a skin again whenever its files change (see vy::SkinWatcher); runs
// on the program's message loop.
class VY_SKINS_EXPORT TSkinWatcher {
public:
  explicit TSkinWatcher(const std::string& path);
  ~TSkinWatcher();
  // The skin that loaded last without a problem (the first load's result
  // until one has).
  TSkin Skin() const;
  // Called with the new skin after a change that loaded.
  void SetOnChange(std::function<void(const TSkin&)> handler);
  // Called with the problems after a change that did not load; the skin
  // stays as it was.
  void SetOnError(std::function<void(const std::vector<std::string>&)> handler);

private:
  std::unique_ptr<SkinWatcher> d;
  std::function<void(const TSkin&)> FOnChange;
  std::function<void(const std::vector<std::string>&)> FOnError;
};

}  // namespace vy
