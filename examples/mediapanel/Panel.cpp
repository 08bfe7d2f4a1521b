/*
 * Builds the panel from a tab strip, a title, a transport strip and a playlist attached as a
 * companion window, and connects them. A tab change reaches showView, which sets the title from
 * the playlist. A transport click reaches press, which lets media::Press change the playlist and
 * the playing flag, then refreshes the title or closes the window. The title and the filled
 * playlist have to exist before showView first runs.
 */
#include "Panel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kPiece = 8;       // width of a piece of the tab skin
constexpr int kTabHeight = 24;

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
      // Pieces are numbered state * 3 + part: the middle of the unselected tab is piece 4 and
      // starts at x = 32.
      const QRectF piece((state * 3 + part) * kPiece, 0, kPiece, kTabHeight);
      p.save();
      p.setClipRect(piece);
      // Rounded top corners on the ends only.
      const QRectF body = part == 0 ? piece.adjusted(0, 0, kPiece, 0) : part == 2 ? piece.adjusted(-kPiece, 0, 0, 0) : piece;
      QPainterPath path;
      // An end is drawn 16 wide and clipped to 8, which cuts off the rounding on its inner side.
      // The 6 extra pixels below push the bottom corners out of the clip too.
      path.addRoundedRect(body.adjusted(0, 0, 0, 6), part == 1 ? 0 : 6, part == 1 ? 0 : 6);
      p.fillPath(path, fill);
      p.restore();
    }
  }
  return skin;
}

}  // namespace

Panel::Panel() {
  setWindowTitle(QStringLiteral("Vy media panel"));
  resize(420, 300);
  // The playlist's margins take 80 x 152 pixels, so 280 x 68 are left for it at this size.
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
  // The strip reports a click by index and press takes that as the button number, so pictures and
  // tooltips must keep the enum's order.
  for (int b = Previous; b <= Close; ++b) {
    normal << media::TransportPicture(b, false, scale);
    hover << media::TransportPicture(b, true, scale);
  }
  transport_->setPictures(normal, hover);
  transport_->setToolTips({QStringLiteral("Previous"), QStringLiteral("Play"), QStringLiteral("Next"),
                           QStringLiteral("Close")});
  transport_->setRestSizePercent(80);
  transport_->setGeometry(116, 78, 4 * 40, 40);

  playlist_ = new QListWidget;
  media::FillPlaylist(*playlist_);
  addCompanion(playlist_, playlistMargins());
  // The playlist closes only with the panel.
  setCompanionClosable(playlist_, false);

  connect(views_, &vy::TabStrip::currentChanged, this, [this](int view) { showView(view); });
  connect(transport_, &vy::RolloverStrip::clicked, this, [this](int button) { press(button); });
  // The tabs were set before the connections were made, so the first title is set by hand.
  showView(0);
}

// Also runs after a transport press to refresh the title, so a printed "view" line need not mean
// that the tab changed.
void Panel::showView(int view) {
  title_->setText(media::ViewTitle(view, *playlist_));
  std::printf("view %d\n", view);
  std::fflush(stdout);
}

void Panel::press(int button) {
  // False means Close; returning here keeps a "view" line from being printed after it.
  if (!media::Press(button, *playlist_, playing_)) {
    close();
    return;
  }
  showView(views_->currentIndex());
}

void Panel::paintPicture(QPainter& p) { media::PaintPlate(p, size()); }
