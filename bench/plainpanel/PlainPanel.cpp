#include "PlainPanel.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kButton = 32;  // transport pictures, in pixels
constexpr int kRestPercent = 80;
constexpr int kZoomMs = 140;  // 7 steps of 20 ms, as the skinned strip zooms
constexpr int kSizeZone = 14;

const char* const kButtonNames[] = {"previous", "play", "next", "close"};
enum Button { Previous, Play, Next, Close };

// One transport picture: a round button with its symbol, `hover` brighter,
// drawn at `scale` device pixels per pixel.
QPixmap TransportPicture(int button, bool hover, qreal scale) {
  QPixmap pixmap(QSize(kButton, kButton) * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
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
    default: {
      QPen pen(QColor(0x20, 0x28, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap);
      p.setPen(pen);
      p.drawLine(QPointF(11, 11), QPointF(21, 21));
      p.drawLine(QPointF(21, 11), QPointF(11, 21));
    }
  }
  return pixmap;
}

// A tool button whose icon grows from its rest size to full size while the
// pointer is over it, and shrinks back when it leaves. The icon size is
// whole pixels, so the 140 ms run shows as 7 sizes.
class ZoomButton : public QToolButton {
public:
  explicit ZoomButton(QWidget* parent) : QToolButton(parent), zoom_(new QVariantAnimation(this)) {
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(restSize(), restSize()));
    zoom_->setDuration(kZoomMs);
    connect(zoom_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& size) { setIconSize(QSize(size.toInt(), size.toInt())); });
  }

protected:
  void enterEvent(QEnterEvent* event) override {
    zoomTo(kButton);
    QToolButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    zoomTo(restSize());
    QToolButton::leaveEvent(event);
  }

private:
  static int restSize() { return (kButton * kRestPercent + 50) / 100; }

  // From the size shown now, for the part of the run that is left.
  void zoomTo(int size) {
    zoom_->stop();
    const int from = iconSize().width();
    if (from == size) return;
    zoom_->setStartValue(from);
    zoom_->setEndValue(size);
    zoom_->setDuration(kZoomMs * std::abs(size - from) / (kButton - restSize()));
    zoom_->start();
  }

  QVariantAnimation* zoom_;  // a child of the button
};

}  // namespace

PlainPanel::PlainPanel() {
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(QStringLiteral("Plain Qt media panel"));
  setWindowOpacity(0.97);
  setMinimumSize(360, 220);
  setMaximumSize(900, 700);
  resize(420, 300);
  const qreal scale = qApp->devicePixelRatio() > 1 ? 2 : 1;

  views_ = new QTabBar(this);
  views_->addTab(QStringLiteral("Playing"));
  views_->addTab(QStringLiteral("Queue"));
  views_->addTab(QStringLiteral("Info"));
  views_->setDrawBase(false);
  views_->setExpanding(false);
  views_->setFocusPolicy(Qt::TabFocus);
  views_->setStyleSheet(QStringLiteral(
      "QTabBar::tab { background: rgba(64, 80, 112, 192); color: rgb(208, 216, 240); border: none;"
      " border-top-left-radius: 6px; border-top-right-radius: 6px; width: 84px; height: 24px;"
      " margin-right: 4px; padding: 0; }"
      "QTabBar::tab:last { margin-right: 0; }"
      "QTabBar::tab:selected { background: rgb(242, 140, 40); color: white; font-weight: bold; }"));
  views_->setGeometry(116, 22, 260, 24);

  title_ = new QLabel(this);
  title_->setGeometry(120, 52, 260, 20);
  title_->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));

  const QStringList tips = {QStringLiteral("Previous"), QStringLiteral("Play"), QStringLiteral("Next"),
                            QStringLiteral("Close")};
  for (int b = Previous; b <= Close; ++b) {
    QIcon icon;
    icon.addPixmap(TransportPicture(b, false, scale), QIcon::Normal);
    icon.addPixmap(TransportPicture(b, true, scale), QIcon::Active);
    QToolButton* button = new ZoomButton(this);
    button->setIcon(icon);
    button->setToolTip(tips[b]);
    button->setGeometry(116 + 40 * b, 78, 40, 40);
    connect(button, &QToolButton::clicked, this, [this, b] { press(b); });
    transport_[static_cast<size_t>(b)] = button;
  }
  // Drawn over the plate: no frame, no panel under the icon when raised.
  setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));

  playlist_ = new QListWidget(this);
  for (const char* song : {"Morning Tide", "Glass Harbour", "Paper Lanterns", "Northern Line", "Quiet Engines"})
    playlist_->addItem(QString::fromLatin1(song));
  playlist_->setCurrentRow(0);
  playlist_->setStyleSheet(QStringLiteral(
      "QListWidget { background: rgb(24, 120, 110); color: white; border: none; }"
      "QListWidget::item:selected { background: rgb(242, 140, 40); }"));

  connect(views_, &QTabBar::currentChanged, this, [this](int view) { showView(view); });
  showView(0);
}

void PlainPanel::showView(int view) {
  static const char* const kTitles[] = {"Now playing: %1", "%1 songs queued", "Vy panel, 44.1 kHz"};
  const QString song = playlist_->currentItem() ? playlist_->currentItem()->text() : QString();
  title_->setText(QString::fromLatin1(kTitles[std::clamp(view, 0, 2)])
                      .replace(QLatin1String("%1"), view == 1 ? QString::number(playlist_->count()) : song));
}

void PlainPanel::press(int button) {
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

void PlainPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPicture(painter);
}

// The playlist keeps its margins; the mask follows the picture's new size.
void PlainPanel::resizeEvent(QResizeEvent*) {
  playlist_->setGeometry(rect().marginsRemoved(QMargins(40, 124, 40, 28)));
  QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  paintPicture(painter);
  painter.end();
  setMask(QBitmap::fromImage(picture.createAlphaMask()));
}

// Presses on the panel's own surface (not on a child) move it, or size it
// near the bottom-right corner, through the window system; by hand where it
// cannot.
void PlainPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  const bool corner = at.x() >= width() - kSizeZone && at.y() >= height() - kSizeZone;
  QWindow* window = windowHandle();
  if (corner ? window->startSystemResize(Qt::RightEdge | Qt::BottomEdge) : window->startSystemMove()) return;
  dragFrom_ = event->globalPosition().toPoint() - pos();
  dragging_ = !corner;
}

void PlainPanel::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(event->globalPosition().toPoint() - dragFrom_);
}

void PlainPanel::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void PlainPanel::paintPicture(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The body: a rounded plate, darker at the bottom, half see-through.
  QLinearGradient body(0, 0, 0, height());
  body.setColorAt(0, QColor(0x30, 0x3C, 0x5C, 0xE0));
  body.setColorAt(1, QColor(0x10, 0x14, 0x24, 0xB0));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(28, 14, width() - 36, height() - 22), 22, 22);
  // The disc over the plate's corner, with a hole that clicks go through.
  const QPoint hole(52, 52);
  QRadialGradient disc(hole, 52);
  disc.setColorAt(0, QColor(0xFF, 0xC0, 0x60));
  disc.setColorAt(1, QColor(0xD0, 0x50, 0x10));
  QPainterPath ring;
  ring.addEllipse(QPointF(hole), 50, 50);
  ring.addEllipse(QPointF(hole), 11, 11);
  p.fillPath(ring, disc);
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.drawEllipse(QPointF(hole), 11, 11);
  p.restore();
  // A grip in the corner where the panel is sized.
  p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x90), 1.5));
  for (int i = 0; i < 3; ++i)
    p.drawLine(QPointF(width() - 12 - 4 * i, height() - 10), QPointF(width() - 10, height() - 12 - 4 * i));
}
