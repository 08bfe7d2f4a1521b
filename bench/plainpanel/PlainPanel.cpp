#include "PlainPanel.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "Media.h"

namespace {

using media::kButton;
constexpr int kRestPercent = 80;
constexpr int kZoomMs = 140;  // 7 steps of 20 ms, as the skinned strip zooms
constexpr int kSizeZone = 14;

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
  for (int b = media::Previous; b <= media::Close; ++b) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(media::TransportPicture(b, false, scale)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(media::TransportPicture(b, true, scale)), QIcon::Active);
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
  media::FillPlaylist(*playlist_);

  connect(views_, &QTabBar::currentChanged, this, [this](int view) { showView(view); });
  showView(0);
}

void PlainPanel::showView(int view) { title_->setText(media::ViewTitle(view, *playlist_)); }

void PlainPanel::press(int button) {
  if (!media::Press(button, *playlist_, playing_)) {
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

void PlainPanel::paintPicture(QPainter& p) const { media::PaintPlate(p, size()); }
