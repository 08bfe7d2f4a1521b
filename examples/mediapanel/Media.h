// What the media panel draws and does, apart from its window and its
// controls: the plate with its disc, the transport pictures, the playlist's
// songs, the views' titles and what each transport button does. The plain-Qt
// panel the layered one is measured against (bench/plainpanel) shares them,
// so that the two show the same pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

class QListWidget;
class QPainter;

namespace media {

enum Button { Previous, Play, Next, Close };

// Size of a transport picture, in pixels.
constexpr int kButton = 32;
// Centre of the hole in the disc, where presses go through the panel.
constexpr QPoint kHoleCentre(52, 52);

// One transport picture: a round button with its symbol, `hover` brighter,
// drawn at `scale` device pixels per pixel.
QImage TransportPicture(int button, bool hover, qreal scale);
// The panel's picture for a window of `size`: a rounded plate, half
// see-through, the disc over its corner with a hole through both, and a grip
// in the corner where the panel is sized.
void PaintPlate(QPainter& p, QSize size);
// Fills `playlist` with the songs, the first one chosen, in the panel's
// colours.
void FillPlaylist(QListWidget& playlist);
// The title that `view` shows, from the playlist.
QString ViewTitle(int view, const QListWidget& playlist);
// What `button` does to the playlist and `playing`, printed as "clicked
// NAME"; false for Close, which ends the panel.
bool Press(int button, QListWidget& playlist, bool& playing);

}  // namespace media
