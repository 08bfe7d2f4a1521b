// Shared drawing helpers and the per-asset renderers of the image generator.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>

class QPainter;

namespace imagegen {

// Transparent premultiplied canvas: the fastest format for QPainter, converted
// to straight alpha only when written out.
QImage makeCanvas(int width, int height);

// Polygon whose corners are replaced by quadratic curves, so glossy shapes
// do not end in needle-sharp, aliasing-prone points.
QPainterPath roundedPolygon(const QPolygonF &points, qreal radius);

// Approximate Gaussian blur (three box passes) on a premultiplied image.
// `radius` is the box radius in pixels of the 1x picture; at a higher
// `density` the passes are widened so that the blur covers the same part of
// the design.
void blurImage(QImage &image, int radius, int density = 1);

// Blurred silhouette of `shape` drawn under whatever is painted next.
// `offset` is in device pixels of the 1x picture, scaled by `density`, so the
// light direction is the same for every shape regardless of the painter's
// rotation.
void paintSoftShadow(QPainter &painter, const QPainterPath &shape, QPointF offset, int blurRadius,
                     const QColor &color, int density);

QColor withAlpha(QColor color, int alpha);

bool savePng(const QImage &image, const QString &path, QString *error);
bool saveJpeg(const QImage &image, const QString &path, int quality, QString *error);

struct SelectedTabColors {
    QColor upperTop, upperBottom; // above the gloss break
    QColor lowerTop, lowerBottom; // below it
    QColor baseLine;
};

struct PlainTabColors {
    QColor top, bottom, outline;
};

// The four looks of a tab: selected and not, each also under the pointer.
struct TabPalette {
    SelectedTabColors selected;
    PlainTabColors plain;
    SelectedTabColors selectedHover;
    PlainTabColors plainHover;
};

// Each renderer draws its picture at `density` device pixels per pixel of
// the 1x design (1, 2 or 3); the result is exactly `density` times the 1x size.
QImage renderTabSkin(int density);
QImage renderTabSkin(const TabPalette &palette, int density);
// The same picture with every hue turned by `degrees`, for skins of
// another colour.
QImage turnHue(const QImage &image, int degrees);
QImage renderButtons(const QColor &arrowColor, const QColor &circleColor, int density);
QImage renderLogo(int density);
QImage renderPortrait(int density);

} // namespace imagegen
