// The media panel as plain Qt writes it, with no skinned controls: a
// frameless, translucent top-level widget that paints its picture in
// paintEvent, clicks through where the picture has no alpha (setMask), tool
// buttons whose icons zoom under the pointer, a tab bar, a title and the
// playlist as a child widget. The peer the layered media panel is measured
// against (bench/versus.sh).
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>
#include <array>

class PlainPanel : public QWidget {
public:
  PlainPanel();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void paintPicture(QPainter& painter) const;
  void showView(int view);
  void press(int button);

  QTabBar* views_;
  QLabel* title_;
  std::array<QToolButton*, 4> transport_{};
  QListWidget* playlist_;
  bool playing_ = false;
  // Where a press landed, for moving the window by hand where the window
  // system does not move it.
  QPoint dragFrom_;
  bool dragging_ = false;
};
