// The layered window as a QML type: `LayeredWindow` of the module Vy.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vy::quick {

class LayeredWindowPrivate;

// What a companion window says of its place: `LayeredWindow.offset`, from
// the layered window's top-left corner.
class LayeredWindowAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // In pixels, as `Qt.point(x, y)` gives it; held at whole pixels.
  Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY offsetChanged)

public:
  explicit LayeredWindowAttached(QObject* parent) : QObject(parent) {}
  QPointF offset() const { return FOffset; }
  void setOffset(QPointF offset);

Q_SIGNALS:
  void offsetChanged();

private:
  QPoint FOffset;
};

// A borderless top-level window whose content is QML items, of any shape:
// where the scene draws nothing the window is transparent, and presses there
// reach whatever lies beneath (exactly on X11; on Wayland once the picture
// has kept still for a quarter second). Pressing where no item takes the
// press moves the window; within sizeZone pixels of an edge of sizeEdges it
// sizes it, held within the minimum and maximum size.
//
// The scene is rendered by Qt Quick's software adaptation into the window's
// frames, at the window's device pixel ratio, only when it changed, and only
// the pixels that changed reach the window system: an idle window makes no
// frames. The software adaptation is what the program's Qt Quick windows
// then use: no shader effects (ShaderEffect, MultiEffect, layer.effect),
// no 3D, no custom geometry materials; what Qt Quick draws with QPainter
// works. A program that made a Qt Quick window with another scene graph
// before its first LayeredWindow is told so and gets none.
//
// `Window`s declared inside are companions: windows of their own shown and
// hidden with the layered window, kept above it and following its moves,
// on X11 and on Wayland (there as parts of its surface). Their place is
// `LayeredWindow.offset` from the window's corner; their size is their own
// (bind it to the window's to follow it). They close only with the window.
class QuickLayeredWindow : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(LayeredWindow)
  QML_ATTACHED(vy::quick::LayeredWindowAttached)
  Q_CLASSINFO("DefaultProperty", "data")
  Q_PROPERTY(QQmlListProperty<QObject> data READ data)
  Q_PROPERTY(QQuickItem* contentItem READ contentItem CONSTANT)
  Q_PROPERTY(int x READ x WRITE setX NOTIFY xChanged)
  Q_PROPERTY(int y READ y WRITE setY NOTIFY yChanged)
  Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
  Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
  Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
  Q_PROPERTY(bool movable READ isMovable WRITE setMovable NOTIFY movableChanged)
  Q_PROPERTY(int sizeZone READ sizeZone WRITE setSizeZone NOTIFY sizeZoneChanged)
  Q_PROPERTY(Qt::Edges sizeEdges READ sizeEdges WRITE setSizeEdges NOTIFY sizeEdgesChanged)
  Q_PROPERTY(int minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY limitsChanged)
  Q_PROPERTY(int minimumHeight READ minimumHeight WRITE setMinimumHeight NOTIFY limitsChanged)
  Q_PROPERTY(int maximumWidth READ maximumWidth WRITE setMaximumWidth NOTIFY limitsChanged)
  Q_PROPERTY(int maximumHeight READ maximumHeight WRITE setMaximumHeight NOTIFY limitsChanged)
  // The window on the screen (for its screen, winId and the like).
  Q_PROPERTY(QWindow* window READ window CONSTANT)
  // How many frames the scene has been composed into since the start.
  Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)

public:
  explicit QuickLayeredWindow(QObject* parent = nullptr);
  ~QuickLayeredWindow() override;

  static LayeredWindowAttached* qmlAttachedProperties(QObject* object);

  QQmlListProperty<QObject> data();
  QQuickItem* contentItem() const;
  int x() const;
  void setX(int x);
  int y() const;
  void setY(int y);
  int width() const;
  void setWidth(int width);
  int height() const;
  void setHeight(int height);
  bool isVisible() const;
  void setVisible(bool visible);
  QString title() const;
  void setTitle(const QString& title);
  // Applied to every pixel on top of its own alpha, in the frames; held
  // within 0 to 1.
  qreal opacity() const;
  void setOpacity(qreal opacity);
  bool isMovable() const;
  void setMovable(bool movable);
  int sizeZone() const;
  void setSizeZone(int pixels);
  Qt::Edges sizeEdges() const;
  void setSizeEdges(Qt::Edges edges);
  // Held within the size of all screens together, as the widget's.
  int minimumWidth() const;
  void setMinimumWidth(int width);
  int minimumHeight() const;
  void setMinimumHeight(int height);
  int maximumWidth() const;
  void setMaximumWidth(int width);
  int maximumHeight() const;
  void setMaximumHeight(int height);
  QWindow* window() const;
  int frameCount() const;

  void classBegin() override {}
  void componentComplete() override;

public Q_SLOTS:
  void show() { setVisible(true); }
  void hide() { setVisible(false); }
  // Closes the window as the window manager's close does: closing() first.
  void close();
  void raise();

Q_SIGNALS:
  void xChanged();
  void yChanged();
  void widthChanged();
  void heightChanged();
  void visibleChanged();
  void titleChanged();
  void opacityChanged();
  void movableChanged();
  void sizeZoneChanged();
  void sizeEdgesChanged();
  void limitsChanged();
  void frameCountChanged();
  // The window is about to close, from close() or the window manager.
  void closing();

private:
  friend class LayeredWindowPrivate;
  std::unique_ptr<LayeredWindowPrivate> d;
};

}  // namespace vy::quick
