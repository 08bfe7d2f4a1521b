#include "Panel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kPiece = 8;       // width of a piece of the tab skin
constexpr int kTabHeight = 24;
constexpr int kButton = 32;     // transport pictures, in pixels

const char* const kButtonNames[] = {"previous", "play", "next", "close"};

// The tab skin: selected, then not selected, each as left end, middle, right
// end; drawn at `scale` device pixels per pixel.
QImage TabSkin(qreal scale) {
  QImage skin(QSize(6 * kPiece, kTabHeight) * scale, QImage::Format_ARGB32_Premultiplied);
  skin.setDevicePixelRatio(scale);
  skin.fill(Qt::transparent);
  QPainter p(&skin);
  p.setRenderHint(QPainter::Antialiasing);
  for (int state = 0; state < 2; ++state) {
    const QColor fill = state == 0 ? QColor(0xF2, 0x8C, 0x28) : QColor(0x40, 0x50, 0x70, 0xC0);
    for (int part = 0; part < 3; ++part) {
      const QRectF piece((state * 3 + part) * kPiece, 0, kPiece, kTabHeight);
      p.save();
      p.setClipRect(piece);
      // Rounded top corners on the ends only.
      const QRectF body = part == 0 ? piece.adjusted(0, 0, kPiece, 0) : part == 2 ? piece.adjusted(-kPiece, 0, 0, 0) : piece;
      QPainterPath path;
      path.addRoundedRect(body.adjusted(0, 0, 0, 6), part == 1 ? 0 : 6, part == 1 ? 0 : 6);
      p.fillPath(path, fill);
      p.restore();
    }
  }
  return skin;
}

// One transport picture: a round button with its symbol, `hover` brighter,
// drawn at `scale` device pixels per pixel.
QImage TransportPicture(int button, bool hover, qreal scale) {
  QImage image(QSize(kButton, kButton) * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(hover ? QColor(0xFF, 0xB0, 0x50) : QColor(0xE8, 0xE8, 0xF0, 0xE0));
  p.drawEllipse(QRectF(1, 1, kButton - 2, kButton - 2));
  p.setBrush(QColor(0x20, 0x28, 0x40));
  const auto triangle = [&](qreal x, bool right) {
    const QPolygonF t = right ? QPolygonF{{x, 10}, {x + 9, 16}, {x, 22}} : QPolygonF{{x + 9, 10}, {x, 16}, {x + 9, 22}};
    p.drawPolygon(t);
  };
  switch (button) {
    case Panel::Previous:
      p.drawRect(QRectF(9, 10, 2.5, 12));
      triangle(12, false);
      break;
    case Panel::Play:
      triangle(13, true);
      break;
    case Panel::Next:
      triangle(11, true);
      p.drawRect(QRectF(20.5, 10, 2.5, 12));
      break;
    default: {
      QPen pen(QColor(0x20, 0x28, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pen);
      p.drawLine(QPointF(11, 11), QPointF(21, 21));
      p.drawLine(QPointF(21, 11), QPointF(11, 21));
    }
  }
  return image;
}

}  // namespace

Panel::Panel() {
  setWindowTitle(QStringLiteral("Vy media panel"));
  resize(420, 300);
  setMinimumWindowSize(QSize(360, 220));
  setMaximumWindowSize(QSize(900, 700));
  setSizeZone(14);
  setOpacity(0.97);
  // Pictures drawn for the screen's density: twice as many pixels on a
  // screen of 200 %.
  const qreal scale = qApp->devicePixelRatio() > 1 ? 2 : 1;

  views_ = new vy::TabStrip(this);
  views_->setTabs({QStringLiteral("Playing"), QStringLiteral("Queue"), QStringLiteral("Info")});
  views_->setSkin(TabSkin(scale), kPiece);
  QFont bold = views_->selectedFont();
  bold.setBold(true);
  views_->setSelectedFont(bold);
  views_->setSelectedColor(Qt::white);
  views_->setUnselectedColor(QColor(0xD0, 0xD8, 0xF0));
  views_->setTextTop(6);
  views_->setTabSpacing(4);
  views_->setGeometry(116, 22, 260, kTabHeight);

  title_ = new QLabel(this);
  title_->setGeometry(120, 52, 260, 20);
  title_->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));

  transport_ = new vy::RolloverStrip(this);
  QList<QImage> normal, hover;
  for (int b = Previous; b <= Close; ++b) {
    normal << TransportPicture(b, false, scale);
    hover << TransportPicture(b, true, scale);
  }
  transport_->setPictures(normal, hover);
  transport_->setToolTips({QStringLiteral("Previous"), QStringLiteral("Play"), QStringLiteral("Next"),
                           QStringLiteral("Close")});
  transport_->setRestSizePercent(80);
  transport_->setGeometry(116, 78, 4 * 40, 40);

  playlist_ = new QListWidget;
  for (const char* song : {"Morning Tide", "Glass Harbour", "Paper Lanterns", "Northern Line", "Quiet Engines"})
    playlist_->addItem(QString::fromLatin1(song));
  playlist_->setCurrentRow(0);
  playlist_->setStyleSheet(QStringLiteral(
      "QListWidget { background: rgb(24, 120, 110); color: white; border: none; }"
      "QListWidget::item:selected { background: rgb(242, 140, 40); }"));
  addCompanion(playlist_, playlistMargins());
  // The playlist closes only with the panel.
  setCompanionClosable(playlist_, false);

  connect(views_, &vy::TabStrip::currentChanged, this, [this](int view) { showView(view); });
  connect(transport_, &vy::RolloverStrip::clicked, this, [this](int button) { press(button); });
  showView(0);
}

void Panel::showView(int view) {
  static const char* const kTitles[] = {"Now playing: %1", "%1 songs queued", "Vy panel, 44.1 kHz"};
  const QString song = playlist_->currentItem() ? playlist_->currentItem()->text() : QString();
  title_->setText(QString::fromLatin1(kTitles[std::clamp(view, 0, 2)])
                      .replace(QLatin1String("%1"), view == 1 ? QString::number(playlist_->count()) : song));
  std::printf("view %d\n", view);
  std::fflush(stdout);
}

void Panel::press(int button) {
  std::printf("clicked %s\n", kButtonNames[std::clamp(button, 0, 3)]);
  std::fflush(stdout);
  const int n = playlist_->count();
  switch (button) {
    case Previous:
      playlist_->setCurrentRow((playlist_->currentRow() + n - 1) % n);
      break;
    case Next:
      playlist_->setCurrentRow((playlist_->currentRow() + 1) % n);
      break;
    case Play:
      playing_ = !playing_;
      break;
    default:
      close();
      return;
  }
  showView(views_->currentIndex());
}

void Panel::paintPicture(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The body: a rounded plate, darker at the bottom, half see-through.
  QLinearGradient body(0, 0, 0, height());
  body.setColorAt(0, QColor(0x30, 0x3C, 0x5C, 0xE0));
  body.setColorAt(1, QColor(0x10, 0x14, 0x24, 0xB0));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(28, 14, width() - 36, height() - 22), 22, 22);
  // The disc, standing out over the plate's corner, with a hole in its
  // middle: presses there reach the window beneath.
  QRadialGradient disc(holeCentre(), 52);
  disc.setColorAt(0, QColor(0xFF, 0xC0, 0x60));
  disc.setColorAt(1, QColor(0xD0, 0x50, 0x10));
  QPainterPath ring;
  ring.addEllipse(QPointF(holeCentre()), 50, 50);
  ring.addEllipse(QPointF(holeCentre()), 11, 11);
  p.fillPath(ring, disc);
  // The hole goes through the plate beneath as well.
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawEllipse(QPointF(holeCentre()), 11, 11);
  p.restore();
  // A grip in the corner where the panel is sized.
  p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x90), 1.5));
  for (int i = 0; i < 3; ++i)
    p.drawLine(QPointF(width() - 12 - 4 * i, height() - 10), QPointF(width() - 10, height() - 12 - 4 * i));
}
