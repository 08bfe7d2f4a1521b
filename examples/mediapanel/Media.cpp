/*
 * Paints the panel's pictures and carries out what the transport buttons mean for the song list.
 * The functions keep no state between calls: the list's current row is the place in the songs, and
 * the caller owns the playing flag. A window calls Press first and ViewTitle after it, so that the
 * title shows the new row. Button symbols have fixed coordinates in logical pixels, while the
 * plate and its grip follow the window's size.
 */
#include "Media.h"

#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cstdio>

namespace media {

QImage TransportPicture(int button, bool hover, qreal scale) {
  QImage image(QSize(kButton, kButton) * scale, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter opens, so that the coordinates below run from 0 to 32 at every scale;
  // at scale 2 the image has 64 x 64 pixels.
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(hover ? QColor(0xFF, 0xB0, 0x50) : QColor(0xE8, 0xE8, 0xF0, 0xE0));
  p.drawEllipse(QRectF(1, 1, kButton - 2, kButton - 2));
  p.setBrush(QColor(0x20, 0x28, 0x40));
  // `x` is the left edge and `right` the side of the tip: triangle(13, true) reaches from 13 to
  // its tip at 22.
  const auto triangle = [&](qreal x, bool right) {
    const QPolygonF t = right ? QPolygonF{{x, 10}, {x + 9, 16}, {x, 22}} : QPolygonF{{x + 9, 10}, {x, 16}, {x + 9, 22}};
    p.drawPolygon(t);
  };
  switch (button) {
    case Previous:
      p.drawRect(QRectF(9, 10, 2.5, 12));
      triangle(12, false);
      break;
    case Play:
      triangle(13, true);
      break;
    case Next:
      triangle(11, true);
      p.drawRect(QRectF(20.5, 10, 2.5, 12));
      break;
    // Close and any unknown number get the cross. Its lines need a pen, which was off for the
    // filled shapes.
    default: {
      QPen pen(QColor(0x20, 0x28, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pen);
      p.drawLine(QPointF(11, 11), QPointF(21, 21));
      p.drawLine(QPointF(21, 11), QPointF(11, 21));
    }
  }
  return image;
}

void PaintPlate(QPainter& p, QSize size) {
  const int width = size.width(), height = size.height();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The body: a rounded plate, darker at the bottom, half see-through.
  QLinearGradient body(0, 0, 0, height);
  body.setColorAt(0, QColor(0x30, 0x3C, 0x5C, 0xE0));
  body.setColorAt(1, QColor(0x10, 0x14, 0x24, 0xB0));
  p.setBrush(body);
  // Leaves 28 and 14 pixels at the left and top, where the disc, reaching from 2 to 102, stands
  // out.
  p.drawRoundedRect(QRectF(28, 14, width - 36, height - 22), 22, 22);
  // The disc, standing out over the plate's corner, with a hole in its
  // middle: presses there reach the window beneath.
  QRadialGradient disc(kHoleCentre, 52);
  disc.setColorAt(0, QColor(0xFF, 0xC0, 0x60));
  disc.setColorAt(1, QColor(0xD0, 0x50, 0x10));
  // A path fills by the odd-even rule unless told otherwise, so the inner circle stays unpainted.
  QPainterPath ring;
  ring.addEllipse(QPointF(kHoleCentre), 50, 50);
  ring.addEllipse(QPointF(kHoleCentre), 11, 11);
  p.fillPath(ring, disc);
  // The hole goes through the plate beneath as well.
  p.save();
  // Clear makes the covered pixels transparent whatever the brush's colour; restore ends it before
  // the grip is drawn.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawEllipse(QPointF(kHoleCentre), 11, 11);
  p.restore();
  // A grip in the corner where the panel is sized.
  p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x90), 1.5));
  for (int i = 0; i < 3; ++i)
    p.drawLine(QPointF(width - 12 - 4 * i, height - 10), QPointF(width - 10, height - 12 - 4 * i));
}

void FillPlaylist(QListWidget& playlist) {
  for (const char* song : {"Morning Tide", "Glass Harbour", "Paper Lanterns", "Northern Line", "Quiet Engines"})
    playlist.addItem(QString::fromLatin1(song));
  playlist.setCurrentRow(0);
  playlist.setStyleSheet(QStringLiteral(
      "QListWidget { background: rgb(24, 120, 110); color: white; border: none; }"
      "QListWidget::item:selected { background: rgb(242, 140, 40); }"));
}

QString ViewTitle(int view, const QListWidget& playlist) {
  static const char* const kTitles[] = {"Now playing: %1", "%1 songs queued", "Vy panel, 44.1 kHz"};
  const QString song = playlist.currentItem() ? playlist.currentItem()->text() : QString();
  // An out-of-range view gets the nearest title. The last title has no %1, which replace accepts
  // quietly where QString::arg would warn.
  return QString::fromLatin1(kTitles[std::clamp(view, 0, 2)])
      .replace(QLatin1String("%1"), view == 1 ? QString::number(playlist.count()) : song);
}

bool Press(int button, QListWidget& playlist, bool& playing) {
  static const char* const kButtonNames[] = {"previous", "play", "next", "close"};
  std::printf("clicked %s\n", kButtonNames[std::clamp(button, 0, 3)]);
  std::fflush(stdout);
  const int n = playlist.count();
  switch (button) {
    case Previous:
      // Adding n keeps the left side of % from going negative: of 5 songs, row 0 leads to 4, the
      // last. The list must not be empty, as n is the divisor.
      playlist.setCurrentRow((playlist.currentRow() + n - 1) % n);
      return true;
    case Next:
      playlist.setCurrentRow((playlist.currentRow() + 1) % n);
      return true;
    case Play:
      playing = !playing;
      return true;
    default:
      return false;
  }
}

}  // namespace media
