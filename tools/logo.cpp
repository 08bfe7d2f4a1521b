// Application logo: a fan of luggage-tag ribbons pinned at one corner.

#include "imagegen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace imagegen {
namespace {

// Tag geometry in its own frame: the pivot is the origin and the tag runs
// along +x, tail first, pointed end last.
constexpr qreal kTail = -13.0;    // tail edge, behind the pivot
constexpr qreal kTip = 97.0;      // point of the tag
constexpr qreal kHalfWidth = 11.0;
constexpr qreal kNotchDepth = 6.0;
constexpr qreal kPointLength = 11.0;
constexpr qreal kHoleRadius = 3.3;
constexpr qreal kHoleX = kTip - kPointLength - 1.5;

QPainterPath tagShape()
{
    const QPolygonF outline{
        QPointF(kTail, -kHalfWidth),
        QPointF(kTip - kPointLength, -kHalfWidth),
        QPointF(kTip, 0),
        QPointF(kTip - kPointLength, kHalfWidth),
        QPointF(kTail, kHalfWidth),
        QPointF(kTail + kNotchDepth, 0),
    };
    QPainterPath hole;
    hole.addEllipse(QPointF(kHoleX, 0), kHoleRadius, kHoleRadius);
    return roundedPolygon(outline, 1.8).subtracted(hole);
}

void paintTag(QPainter &p, const QColor &base)
{
    const QPainterPath shape = tagShape();

    // Across the ribbon: lit upper edge, shaded lower edge, as if slightly curled.
    QLinearGradient across(0, -kHalfWidth, 0, kHalfWidth);
    across.setColorAt(0.0, base.lighter(128));
    across.setColorAt(0.35, base.lighter(108));
    across.setColorAt(0.75, base);
    across.setColorAt(1.0, base.darker(125));
    p.fillPath(shape, across);

    p.save();
    p.setClipPath(shape);
    // Near the pivot the ribbons are stacked and shade each other.
    QLinearGradient along(kTail, 0, kTip, 0);
    along.setColorAt(0.0, QColor(0, 0, 0, 70));
    along.setColorAt(0.45, QColor(0, 0, 0, 0));
    along.setColorAt(1.0, QColor(255, 255, 255, 30));
    p.fillRect(shape.boundingRect(), along);

    // Satin sheen running the length of the ribbon.
    QLinearGradient sheen(0, -kHalfWidth, 0, -kHalfWidth * 0.1);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 80));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(kTail, -kHalfWidth, kTip - kTail, kHalfWidth * 0.9), sheen);
    p.restore();

    // Stitched seam parallel to the edges.
    QPen seam(withAlpha(base.lighter(160), 150), 0.8, Qt::DashLine, Qt::FlatCap);
    seam.setDashPattern({2.0, 2.0});
    p.setPen(seam);
    const qreal seamEnd = kTip - kPointLength - 8;
    p.drawLine(QPointF(kTail + 10, -kHalfWidth + 2.6), QPointF(seamEnd, -kHalfWidth + 2.6));
    p.drawLine(QPointF(kTail + 10, kHalfWidth - 2.6), QPointF(seamEnd, kHalfWidth - 2.6));

    // Reinforcement ring around the punched hole.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(base.lighter(150), 200), 1.6));
    p.drawEllipse(QPointF(kHoleX, 0), kHoleRadius + 1.3, kHoleRadius + 1.3);
    p.setPen(QPen(withAlpha(base.darker(170), 170), 0.8));
    p.drawEllipse(QPointF(kHoleX, 0), kHoleRadius + 0.3, kHoleRadius + 0.3);

    p.strokePath(shape, QPen(withAlpha(base.darker(165), 190), 0.9, Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin));
}

} // namespace

QImage renderLogo(int density)
{
    QImage image = makeCanvas(128 * density, 128 * density);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(density, density);

    const QPointF pivot(25, 104);
    const QColor green(0x5c, 0xb8, 0x48);
    const QColor lavender(0xa8, 0x94, 0xdc);
    constexpr int count = 5;
    constexpr qreal firstAngle = -86.0; // nearly upright
    constexpr qreal lastAngle = -4.0;   // nearly flat

    for (int i = 0; i < count; ++i) {
        const qreal angle = firstAngle + (lastAngle - firstAngle) * i / (count - 1);
        p.save();
        p.translate(pivot);
        p.rotate(angle);
        paintSoftShadow(p, tagShape(), QPointF(1.2, 1.8), 2, QColor(0, 0, 0, 95), density);
        paintTag(p, i % 2 == 0 ? green : lavender);
        p.restore();
    }

    // Rivet holding the fan together.
    QRadialGradient rivet(pivot + QPointF(-1.5, -1.5), 6.0);
    rivet.setColorAt(0.0, QColor(0xfa, 0xfa, 0xf6));
    rivet.setColorAt(0.6, QColor(0xb8, 0xba, 0xbe));
    rivet.setColorAt(1.0, QColor(0x6e, 0x72, 0x78));
    paintSoftShadow(p, [&] {
        QPainterPath c;
        c.addEllipse(pivot, 5.0, 5.0);
        return c;
    }(), QPointF(0.8, 1.2), 1, QColor(0, 0, 0, 120), density);
    p.setBrush(rivet);
    p.setPen(QPen(QColor(0x55, 0x58, 0x5e), 0.8));
    p.drawEllipse(pivot, 5.0, 5.0);
    return image;
}

} // namespace imagegen
