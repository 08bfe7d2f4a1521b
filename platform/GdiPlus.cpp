#include "platform/GdiPlus.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include "platform/Fonts.h"
#include "platform/internal/Painting.h"

namespace vy {
namespace {

QColor ToQColorArgb(ARGB c) { return QColor::fromRgba(static_cast<QRgb>(c)); }

// Painter state is shared with the canvas; restore what this object changes.
class PainterState {
public:
  explicit PainterState(QPainter* p) : FPainter(p) {
    if (FPainter) FPainter->save();
  }
  ~PainterState() {
    if (FPainter) FPainter->restore();
  }
  PainterState(const PainterState&) = delete;
  PainterState& operator=(const PainterState&) = delete;

private:
  QPainter* FPainter;
};

}  // namespace

TGPFontFamily::TGPFontFamily(const UnicodeString& name)
    : FName(name), FStatus(FontFamilyInstalled(name) ? Ok : FontFamilyNotFound) {}

TGPFont::TGPFont(const TGPFontFamily* family, float emSize, int style, Unit unit)
    : FFamily(family ? family->Name() : UnicodeString()),
      FEmSize(emSize),
      FStyle(style),
      FUnit(unit),
      FStatus(family && family->IsAvailable() && emSize > 0 ? Ok : InvalidParameter) {}

TGPStringFormat::TGPStringFormat(int formatFlags, int language) : FFlags(formatFlags) { (void)language; }

Status TGPStringFormat::SetAlignment(StringAlignment a) {
  FAlign = a;
  return Ok;
}

Status TGPStringFormat::SetLineAlignment(StringAlignment a) {
  FLineAlign = a;
  return Ok;
}

TGPGraphics::TGPGraphics(HDC dc) : FDC(dc) {}
TGPGraphics::~TGPGraphics() = default;

Status TGPGraphics::SetTextRenderingHint(TextRenderingHint hint) {
  FTextHint = hint;
  return Ok;
}

Status TGPGraphics::SetSmoothingMode(SmoothingMode mode) {
  FSmoothing = mode;
  return Ok;
}

Status TGPGraphics::FillEllipse(const TGPBrush* brush, int x, int y, int width, int height) {
  if (!FDC || !brush) return InvalidParameter;
  QPainter* p = FDC->painter ? FDC->painter() : nullptr;
  if (!p) return GenericError;
  PainterState state(p);
  p->resetTransform();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const bool smooth = FSmoothing == SmoothingModeHighQuality || FSmoothing == SmoothingModeAntiAlias;
  p->setRenderHint(QPainter::Antialiasing, smooth);
  p->setPen(Qt::NoPen);
  p->setBrush(ToQColorArgb(brush->Color()));
  p->drawEllipse(QRectF(x, y, width, height));
  return Ok;
}

Status TGPGraphics::DrawString(const UnicodeString& text, int length, const TGPFont* font,
                               const TGPPointF& origin, const TGPStringFormat* format, const TGPBrush* brush) {
  if (!FDC || !font || !brush) return InvalidParameter;
  // A font whose family is not installed draws nothing.
  if (!font->IsAvailable()) return font->GetLastStatus();
  QPainter* p = FDC->painter ? FDC->painter() : nullptr;
  if (!p) return GenericError;
  const size_t count = length < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(length));
  const QString s = ToQString(text.substr(0, count));
  if (s.isEmpty()) return Ok;

  QFont f(ToQString(font->FamilyName()));
  f.setPixelSize(std::max(1, static_cast<int>(font->EmSize() + 0.5f)));
  f.setBold(font->Style() & FontStyleBold);
  f.setItalic(font->Style() & FontStyleItalic);
  f.setUnderline(font->Style() & FontStyleUnderline);
  f.setStrikeOut(font->Style() & FontStyleStrikeout);
  const bool aa = FTextHint != TextRenderingHintSingleBitPerPixel &&
                  FTextHint != TextRenderingHintSingleBitPerPixelGridFit;
  f.setStyleStrategy(aa ? QFont::PreferAntialias : QFont::NoAntialias);
  if (FTextHint == TextRenderingHintAntiAlias) f.setHintingPreference(QFont::PreferNoHinting);

  const QFontMetricsF m(f);
  const double w = m.horizontalAdvance(s);
  const double h = m.height();
  double x = origin.X;
  double y = origin.Y;
  const StringAlignment ha = format ? format->GetAlignment() : StringAlignmentNear;
  const StringAlignment va = format ? format->GetLineAlignment() : StringAlignmentNear;
  if (ha == StringAlignmentCenter) x -= w / 2;
  if (ha == StringAlignmentFar) x -= w;
  if (va == StringAlignmentCenter) y -= h / 2;
  if (va == StringAlignmentFar) y -= h;

  PainterState state(p);
  p->resetTransform();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::TextAntialiasing, aa);
  p->setFont(f);
  p->setPen(ToQColorArgb(brush->Color()));
  p->drawText(QPointF(x, y + m.ascent()), s);
  return Ok;
}

}  // namespace vy
