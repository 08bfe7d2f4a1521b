// Tab skin strip and the glossy navigation buttons.

#include "imagegen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstring>

namespace imagegen {
namespace {

constexpr int kPieceWidth = 8;
constexpr int kTabWidth = 3 * kPieceWidth; // left + middle + right
constexpr int kTabHeight = 30;
constexpr int kBodyHeight = kTabHeight - 1; // last row stays clear: the tab rests on the pane edge
constexpr qreal kCornerRadius = 5.0;

// Rectangle with only its top corners rounded. When `closed` is false the
// bottom edge is left out, which is what an outline stroke wants.
QPainterPath tabOutline(const QRectF &r, qreal radius, bool closed = true)
{
    const qreal d = 2 * radius;
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom());
    if (closed)
        path.closeSubpath();
    return path;
}

void paintSelectedTab(QPainter &p, const SelectedTabColors &c)
{
    const QRectF body(0, 0, kTabWidth, kBodyHeight);
    p.fillPath(tabOutline(body, kCornerRadius), QColor(255, 255, 255));
    // A faint cool edge keeps the white frame readable on light backgrounds.
    p.strokePath(tabOutline(body.adjusted(0.5, 0.5, -0.5, 0), kCornerRadius - 0.5, false),
                 QPen(QColor(70, 90, 115, 70), 1.0));

    const QRectF fill(2, 2, kTabWidth - 4, kBodyHeight - 4);
    const QPainterPath fillPath = tabOutline(fill, kCornerRadius - 2);
    const qreal mid = fill.top() + fill.height() * 0.5;

    QLinearGradient g(0, fill.top(), 0, fill.bottom());
    g.setColorAt(0.0, c.upperTop);
    g.setColorAt(0.49, c.upperBottom);
    g.setColorAt(0.51, c.lowerTop);
    g.setColorAt(1.0, c.lowerBottom);
    p.fillPath(fillPath, g);

    p.save();
    p.setClipPath(fillPath);
    QLinearGradient gloss(0, fill.top(), 0, mid);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 45));
    p.fillRect(QRectF(fill.left(), fill.top(), fill.width(), mid - fill.top()), gloss);
    // Light bouncing off the pane below lifts the bottom of the dark half.
    QLinearGradient bounce(0, mid, 0, fill.bottom());
    bounce.setColorAt(0.0, QColor(255, 255, 255, 0));
    bounce.setColorAt(1.0, QColor(255, 255, 255, 40));
    p.fillRect(QRectF(fill.left(), mid, fill.width(), fill.bottom() - mid), bounce);
    p.restore();

    p.fillRect(QRectF(0, kBodyHeight - 1, kTabWidth, 1), c.baseLine);
}

void paintPlainTab(QPainter &p, const PlainTabColors &c)
{
    const QRectF body(0, 0, kTabWidth, kBodyHeight);
    QLinearGradient g(0, 0, 0, kBodyHeight);
    g.setColorAt(0.0, c.top);
    g.setColorAt(1.0, c.bottom);
    p.fillPath(tabOutline(body, kCornerRadius), g);

    // Inner bevel just inside the outline so the tab reads as raised.
    p.strokePath(tabOutline(body.adjusted(1.5, 1.5, -1.5, -2), kCornerRadius - 1.5, false),
                 QPen(QColor(255, 255, 255, 150), 1.0));
    p.strokePath(tabOutline(body.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5),
                 QPen(c.outline, 1.0));
}

// The middle piece is stretched at run time; any horizontal variation in it
// would smear, so every column becomes a copy of the centre one. `tab` is
// drawn at `density`, so its pieces are that many times wider.
void makeMiddleUniform(QImage &tab, int density)
{
    const int pieceWidth = kPieceWidth * density;
    const int centre = pieceWidth + pieceWidth / 2;
    for (int y = 0; y < tab.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(tab.scanLine(y));
        for (int x = pieceWidth; x < 2 * pieceWidth; ++x)
            line[x] = line[centre];
    }
}

} // namespace

QImage renderTabSkin(int density)
{
    const SelectedTabColors selected{QColor(0x9c, 0xb1, 0xc8), QColor(0x7a, 0x93, 0xae),
                                     QColor(0x58, 0x72, 0x8f), QColor(0x68, 0x83, 0xa1),
                                     QColor(0x26, 0x33, 0x42)};
    const SelectedTabColors selectedHover{QColor(0xbe, 0xd3, 0xe8), QColor(0x9c, 0xb8, 0xd5),
                                          QColor(0x78, 0x9a, 0xbd), QColor(0x8c, 0xad, 0xcd),
                                          QColor(0x2c, 0x3d, 0x50)};
    const PlainTabColors plain{QColor(0xf4, 0xf4, 0xf4), QColor(0xd2, 0xd2, 0xd2), QColor(0x96, 0x96, 0x96)};
    const PlainTabColors plainHover{QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xe6, 0xe6),
                                    QColor(0xa4, 0xa4, 0xa4)};
    return renderTabSkin(TabPalette{selected, plain, selectedHover, plainHover}, density);
}

QImage renderTabSkin(const TabPalette &palette, int density)
{
    const SelectedTabColors &selected = palette.selected;
    const SelectedTabColors &selectedHover = palette.selectedHover;
    const PlainTabColors &plain = palette.plain;
    const PlainTabColors &plainHover = palette.plainHover;

    QImage strip = makeCanvas(4 * kTabWidth * density, kTabHeight * density);
    for (int state = 0; state < 4; ++state) {
        QImage tab = makeCanvas(kTabWidth * density, kTabHeight * density);
        {
            QPainter p(&tab);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(density, density);
            switch (state) {
            case 0: paintSelectedTab(p, selected); break;
            case 1: paintPlainTab(p, plain); break;
            case 2: paintSelectedTab(p, selectedHover); break;
            case 3: paintPlainTab(p, plainHover); break;
            }
        }
        makeMiddleUniform(tab, density);
        // What lies under the body stays clear: one row at 1x, `density` rows here.
        for (int y = kBodyHeight * density; y < tab.height(); ++y)
            std::memset(tab.scanLine(y), 0, static_cast<size_t>(tab.bytesPerLine()));

        QPainter sp(&strip);
        sp.setCompositionMode(QPainter::CompositionMode_Source);
        sp.drawImage(state * kTabWidth * density, 0, tab);
    }
    return strip;
}

namespace {

// Gel-style fill shared by both buttons: vertical body gradient, a glow
// rising from the bottom edge, a specular cap on top and a darker rim.
void paintGlossy(QPainter &p, const QPainterPath &shape, const QColor &base, int density)
{
    const QRectF b = shape.boundingRect();
    paintSoftShadow(p, shape, QPointF(0, 1.5), 1, QColor(0, 0, 0, 120), density);

    QLinearGradient body(b.topLeft(), b.bottomLeft());
    body.setColorAt(0.0, base.lighter(145));
    body.setColorAt(0.45, base);
    body.setColorAt(1.0, base.darker(150));
    p.fillPath(shape, body);

    p.save();
    p.setClipPath(shape);
    QRadialGradient glow(QPointF(b.center().x(), b.bottom() + b.height() * 0.1), b.height() * 0.55);
    glow.setColorAt(0.0, withAlpha(base.lighter(175), 190));
    glow.setColorAt(1.0, withAlpha(base.lighter(175), 0));
    p.fillRect(b, glow);

    const QRectF cap(b.left() + b.width() * 0.10, b.top() + b.height() * 0.03, b.width() * 0.80,
                     b.height() * 0.50);
    QLinearGradient capGradient(cap.topLeft(), cap.bottomLeft());
    capGradient.setColorAt(0.0, QColor(255, 255, 255, 215));
    capGradient.setColorAt(1.0, QColor(255, 255, 255, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(capGradient);
    p.drawEllipse(cap);
    p.restore();

    p.strokePath(shape, QPen(withAlpha(base.darker(190), 210), 1.1, Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin));
}

QPainterPath backArrowShape()
{
    const QPolygonF outline{
        QPointF(3, 24),  QPointF(23, 4),  QPointF(23, 15), QPointF(45, 15),
        QPointF(45, 33), QPointF(23, 33), QPointF(23, 44),
    };
    return roundedPolygon(outline, 2.5);
}

} // namespace

QImage renderButtons(const QColor &arrowColor, const QColor &circleColor, int density)
{
    QImage image = makeCanvas(96 * density, 48 * density);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(density, density);

    paintGlossy(p, backArrowShape(), arrowColor, density);

    const QPointF centre(48 + 24, 24);
    QPainterPath circle;
    circle.addEllipse(centre, 17, 17);
    paintGlossy(p, circle, circleColor, density);

    // Inner ring, like the bevel of a moulded plastic button.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    p.drawEllipse(centre, 15.2, 15.2);

    // Cross mark, embossed: a dark copy one pixel lower reads as its shadow.
    const qreal arm = 5.5;
    auto cross = [&](QPointF shift, const QPen &pen) {
        p.setPen(pen);
        p.drawLine(centre + shift + QPointF(-arm, -arm), centre + shift + QPointF(arm, arm));
        p.drawLine(centre + shift + QPointF(-arm, arm), centre + shift + QPointF(arm, -arm));
    };
    cross(QPointF(0, 0.9), QPen(withAlpha(circleColor.darker(220), 140), 3.2, Qt::SolidLine, Qt::RoundCap));
    cross(QPointF(0, 0), QPen(QColor(255, 255, 255, 240), 3.0, Qt::SolidLine, Qt::RoundCap));
    return image;
}

} // namespace imagegen
