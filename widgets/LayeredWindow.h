// A borderless top-level window of any shape, with an alpha for every pixel,
// for Qt Widgets programs.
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
// has its own alpha, and the window's opacity applies on top. Pixels of alpha
// 0 are holes: presses there go to whatever lies beneath (exactly on X11; on
// Wayland the compositor hits by a region of blocks while the picture's shape
// changes, made exact once it has kept still for a quarter second).
//
// It is a top-level widget like any other: isWindow(), pos(), geometry(),
// frameGeometry() (the same, there is no frame), windowHandle() and winId()
// are the window on the screen; move(), resize(), setGeometry(),
// saveGeometry() and restoreGeometry(), show(), hide(), close(),
// showMinimized(), setWindowTitle(), setWindowIcon(), setWindowOpacity(),
// and window flags such as Qt::WindowStaysOnTopHint or Qt::Tool work as for
// any window, within what the window system allows: on Wayland a program
// cannot place its windows, keep them on top or learn where they are, and the
// place it reads back is the one it asked for; without a window manager on
// X11 nothing minimizes a window or keeps it on top. The window is frameless
// whatever flags are given. Moves and sizes are told by the usual move and
// resize events.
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
// window, and pressing within sizeZone pixels of an edge of sizeEdges sizes
// it. The window system is told the minimum and maximum window size, and
// every size the window gets stays within them, whoever asks for it.
//
// Companions are other widgets placed relative to the window: windows of
// their own, kept above it and following it while it is moved and sized, on
// every window system (on Wayland as parts of the window's surface, which the
// compositor moves together), wherever they are placed: beside the window,
// over its edge or inside it.
class VY_WIDGETS_EXPORT LayeredWindow : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QImage picture READ picture WRITE setPicture NOTIFY pictureChanged)
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
  Q_PROPERTY(bool movable READ isMovable WRITE setMovable NOTIFY movableChanged)
  Q_PROPERTY(int sizeZone READ sizeZone WRITE setSizeZone NOTIFY sizeZoneChanged)
  Q_PROPERTY(Qt::Edges sizeEdges READ sizeEdges WRITE setSizeEdges NOTIFY sizeEdgesChanged)
  Q_PROPERTY(QSize minimumWindowSize READ minimumWindowSize WRITE setMinimumWindowSize NOTIFY minimumWindowSizeChanged)
  Q_PROPERTY(QSize maximumWindowSize READ maximumWindowSize WRITE setMaximumWindowSize NOTIFY maximumWindowSizeChanged)
  Q_PROPERTY(QRect windowGeometry READ windowGeometry NOTIFY windowGeometryChanged)

public:
  // Always a window: without a window type in `flags` it is a Qt::Window, a
  // window that belongs to `parent` when one is given (as a dialog does).
  explicit LayeredWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~LayeredWindow() override;

  // What the window shows under its children: premultiplied ARGB (other
  // formats are converted), drawn over the whole window; an image of a
  // higher device pixel ratio is used at its full resolution. A null image
  // leaves the picture to paintPicture.
  QImage picture() const;
  void setPicture(const QImage& picture);

  // The window's opacity, applied to every pixel on top of its own alpha,
  // in the frames themselves: set by this setter or by setWindowOpacity().
  // Held within 0 to 1; a value that is not a number leaves it as it was.
  // On X11 windowOpacity() tells the same; on other platforms the toolkit
  // keeps no window opacity, and this setter leaves windowOpacity() alone.
  qreal opacity() const;
  void setOpacity(qreal opacity);

  // Whether pressing the free surface moves the window (true by default).
  bool isMovable() const;
  void setMovable(bool movable);
  // Width of the zone along the edges of sizeEdges where a press sizes the
  // window; 0 (the default) for a window the user does not size.
  int sizeZone() const;
  void setSizeZone(int pixels);
  // The edges the window is sized from. A press in the zone of one of them
  // sizes from it, in the zones of two (a corner) from both. Where the
  // edges are the two of one corner (the default: right and bottom), a
  // press in either zone sizes from that corner, as a size grip does.
  Qt::Edges sizeEdges() const;
  void setSizeEdges(Qt::Edges edges);

  // The smallest and the largest size the window takes, whoever asks for
  // it: the program, the user's drag or the window manager; the same as
  // minimumSize() and maximumSize(). Both are held within the size of all
  // screens together (followed as screens come and go): a window larger than
  // that could not be seen whole, and it bounds what a frame costs.
  QSize minimumWindowSize() const;
  void setMinimumWindowSize(const QSize& size);
  QSize maximumWindowSize() const;
  void setMaximumWindowSize(const QSize& size);

  // geometry(), also before the window is first shown. Kept for programs
  // that read it as a property; move and resize events tell the same.
  QRect windowGeometry() const;

  // Places `companion` at `offset` from the window's top-left corner with a
  // fixed size. The companion becomes a window of its own that belongs to
  // this one (its parent), and goes with it; a companion that the program
  // deletes first is forgotten. It is shown and hidden with the window.
  void addCompanion(QWidget* companion, const QPoint& offset, const QSize& size);
  // The same, with a size that follows the window's: the companion keeps
  // `margins` from the window's edges (left and top are its offset).
  void addCompanion(QWidget* companion, const QMargins& margins);
  // Takes a companion out of the window's care; the program owns it again,
  // as a window of its own (hidden).
  void removeCompanion(QWidget* companion);
  QList<QWidget*> companions() const;
  // Whether a close request of the companion's own (from the window
  // manager) closes it; when refused, it closes only with the window. True
  // by default.
  void setCompanionClosable(QWidget* companion, bool closable);
  // Where the companion is, in the coordinates of geometry(): the window's
  // place plus the companion's offset, on every window system.
  QRect companionGeometry(QWidget* companion) const;

  void setVisible(bool visible) override;

Q_SIGNALS:
  void pictureChanged();
  void opacityChanged(qreal opacity);
  void movableChanged(bool movable);
  void sizeZoneChanged(int pixels);
  void sizeEdgesChanged(Qt::Edges edges);
  void minimumWindowSizeChanged(const QSize& size);
  void maximumWindowSizeChanged(const QSize& size);
  // Once for each change of geometry(): after a move, a size or both, also
  // during the user's drags.
  void windowGeometryChanged(const QRect& geometry);

protected:
  // Paints the picture for a new frame when no picture image is set, in
  // the window's coordinates at its device pixel ratio, onto transparent
  // pixels. The default paints nothing.
  virtual void paintPicture(QPainter& painter);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class LayeredWindowPrivate;
  std::unique_ptr<LayeredWindowPrivate> d;
};

}  // namespace vy
