/*
 * Copies one font's description into another.
 */
#include "platform/Font.h"

namespace vy {

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  FName = source.FName;
  // The sign carries over: -11 stays an em size.
  FHeight = source.FHeight;
  FStyle = source.FStyle;
  FColor = source.FColor;
}

}  // namespace vy
