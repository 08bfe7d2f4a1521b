// The panel: a disc with a hole and a rounded body, a tab strip for its
// views, transport buttons, and a playlist that follows it.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <vy/widgets/LayeredWindow.h>
#include <vy/widgets/RolloverStrip.h>
#include <vy/widgets/TabStrip.h>

#include "Media.h"

class Panel : public vy::LayeredWindow {
public:
  // The transport buttons, in the strip's order (media::Button).
  enum Button { Previous, Play, Next, Close };

  Panel();

  vy::TabStrip* views() const { return views_; }
  vy::RolloverStrip* transport() const { return transport_; }
  QLabel* title() const { return title_; }
  QListWidget* playlist() const { return playlist_; }
  bool playing() const { return playing_; }

  // Where the playlist sits: its left and top are its offset from the
  // window, and it keeps the right and bottom margins as the window is sized.
  static QMargins playlistMargins() { return QMargins(40, 124, 40, 28); }
  // Centre of the hole in the disc, where presses go through the panel.
  static QPoint holeCentre() { return media::kHoleCentre; }

protected:
  void paintPicture(QPainter& painter) override;

private:
  void showView(int view);
  void press(int button);

  vy::TabStrip* views_;
  vy::RolloverStrip* transport_;
  QLabel* title_;
  QListWidget* playlist_;
  bool playing_ = false;
};
