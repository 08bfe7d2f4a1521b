// A borderless window of any shape, with an alpha for every pixel, for Qt
// Widgets programs.
#pragma once

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

#include "Export.h"

class QPainter;

namespace vy {

class LayeredWindowPrivate;

// A top-level window that shows a picture and the child widgets over it, and
// nothing the window system would draw: no frame, no background. Each pixel
// has its own alpha, and a constant opacity applies on top. Pixels of alpha 0
// are holes: presses there go to whatever lies beneath (exactly on X11; on
// Wayland the compositor hits by a region of blocks while the picture's
// shape changes, made exact once it has kept still for a quarter second).
//
// The picture is given as an image (setPicture), or painted by a subclass in
// paintPicture, which the window calls whenever it needs a frame after
// update(). Child widgets (vy::TabStrip, vy::RolloverStrip, ordinary Qt
// widgets) are composed over the picture into the same frame, at the
// window's device pixel ratio, and a new frame is made after update() or any
// change of a child, never otherwise. Only the pixels that changed reach the
// window system.
//
// Pressing the free surface (where no child takes the press) moves the
// window, and pressing within sizeZone pixels of the right or bottom edge
// sizes it from its bottom-right corner. The window system is told the
// minimum and maximum window size, and every size the window gets stays
// within them.
//
// Companions are other widgets placed relative to the window: kept above it
// and following it while it is moved and sized. Where the window system does
// not let programs place their windows (Wayland), a companion is shown inside
// the window's surface at its place instead.
//
// On the screen the window is a window of the library's own, with this
// widget as its whole client area: move(), resize() and setGeometry() place
// and size that window, and windowGeometry() tells where it is, while pos()
// stays (0, 0) in it. show(), hide() and close() work on the window, and
// setWindowTitle() and setWindowIcon() give it its title and icon.
class VY_WIDGETS_EXPORT LayeredWindow : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QImage picture READ picture WRITE setPicture NOTIFY pictureChanged)
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
  Q_PROPERTY(bool movable READ isMovable WRITE setMovable NOTIFY movableChanged)
  Q_PROPERTY(int sizeZone READ sizeZone WRITE setSizeZone NOTIFY sizeZoneChanged)
  Q_PROPERTY(QSize minimumWindowSize READ minimumWindowSize WRITE setMinimumWindowSize NOTIFY minimumWindowSizeChanged)
  Q_PROPERTY(QSize maximumWindowSize READ maximumWindowSize WRITE setMaximumWindowSize NOTIFY maximumWindowSizeChanged)
  Q_PROPERTY(QRect windowGeometry READ windowGeometry NOTIFY windowGeometryChanged)

public:
  LayeredWindow();
  ~LayeredWindow() override;

  // What the window shows under its children: premultiplied ARGB (other
  // formats are converted), drawn over the whole window; an image of a
  // higher device pixel ratio is used at its full resolution. A null image
  // leaves the picture to paintPicture.
  QImage picture() const;
  void setPicture(const QImage& picture);

  // Applied to every pixel on top of its own alpha, 0 to 1.
  qreal opacity() const;
  void setOpacity(qreal opacity);

  // Whether pressing the free surface moves the window (true by default).
  bool isMovable() const;
  void setMovable(bool movable);
  // Width of the zone along the right and bottom edges where a press sizes
  // the window; 0 (the default) for a window the user does not size.
  int sizeZone() const;
  void setSizeZone(int pixels);

  // The smallest and the largest size the window takes, whoever asks for
  // it: the program, the user's drag or the window manager. The largest is
  // never beyond all screens together.
  QSize minimumWindowSize() const;
  void setMinimumWindowSize(const QSize& size);
  QSize maximumWindowSize() const;
  void setMaximumWindowSize(const QSize& size);

  // Where the window is on the screen, and its size. Where the window system
  // does not tell programs where their windows are, the position is the
  // last one the program asked for.
  QRect windowGeometry() const;

  // Places `companion` at `offset` from the window's top-left corner with a
  // fixed size. The window takes the companion over and deletes it with
  // itself; a companion that the program deletes first is forgotten. It is
  // shown and hidden with the window.
  void addCompanion(QWidget* companion, const QPoint& offset, const QSize& size);
  // The same, with a size that follows the window's: the companion keeps
  // `margins` from the window's edges (left and top are its offset).
  void addCompanion(QWidget* companion, const QMargins& margins);
  // Takes a companion out of the window's care; the program owns it again,
  // as a widget of its own (hidden).
  void removeCompanion(QWidget* companion);
  QList<QWidget*> companions() const;
  // Whether a close request of the companion's own (from the window
  // manager) closes it; when refused, it closes only with the window. True
  // by default.
  void setCompanionClosable(QWidget* companion, bool closable);
  // Where the companion is on the screen; relative to the window's top-left
  // corner where the window system places it inside the window.
  QRect companionGeometry(QWidget* companion) const;

  void setVisible(bool visible) override;

Q_SIGNALS:
  void pictureChanged();
  void opacityChanged(qreal opacity);
  void movableChanged(bool movable);
  void sizeZoneChanged(int pixels);
  void minimumWindowSizeChanged(const QSize& size);
  void maximumWindowSizeChanged(const QSize& size);
  // After each move or size of the window, also during the user's drags.
  void windowGeometryChanged(const QRect& geometry);

protected:
  // Paints the picture for a new frame when no picture image is set, in
  // the window's coordinates at its device pixel ratio, onto transparent
  // pixels. The default paints nothing.
  virtual void paintPicture(QPainter& painter);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class LayeredWindowPrivate;
  std::unique_ptr<LayeredWindowPrivate> d;
};

}  // namespace vy
