// Default contact portrait: a stylised head-and-shoulders picture.

#include "imagegen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace imagegen {

QImage renderPortrait(int density)
{
    constexpr int width = 66;
    constexpr int height = 80;
    // Facial features are only a pixel or two wide at the final size; drawing
    // at 4x the output density and averaging down keeps them soft instead of
    // blocky.
    constexpr int oversample = 4;
    const int scale = oversample * density;

    QImage big(width * scale, height * scale, QImage::Format_RGB32);
    big.fill(Qt::black);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    // Studio backdrop with a soft light behind the head.
    QLinearGradient backdrop(0, 0, 0, height);
    backdrop.setColorAt(0.0, QColor(0x6d, 0x8c, 0xae));
    backdrop.setColorAt(1.0, QColor(0x2b, 0x40, 0x58));
    p.fillRect(QRectF(0, 0, width, height), backdrop);
    QRadialGradient halo(QPointF(33, 30), 36);
    halo.setColorAt(0.0, QColor(0xc4, 0xd6, 0xe6, 200));
    halo.setColorAt(1.0, QColor(0xc4, 0xd6, 0xe6, 0));
    p.fillRect(QRectF(0, 0, width, height), halo);

    const QColor skinLight(0xf7, 0xd6, 0xbb);
    const QColor skin(0xe6, 0xb0, 0x8f);
    const QColor skinShade(0xc0, 0x86, 0x66);
    p.setPen(Qt::NoPen);

    // Neck, shaded under the chin.
    QLinearGradient neck(0, 44, 0, 62);
    neck.setColorAt(0.0, skinShade.darker(115));
    neck.setColorAt(0.5, skin.darker(105));
    neck.setColorAt(1.0, skin);
    p.setBrush(neck);
    p.drawRoundedRect(QRectF(27, 42, 12, 20), 3, 3);

    // Torso: a sweater with a V neckline.
    QPainterPath torso;
    torso.moveTo(-2, height + 1);
    torso.cubicTo(-1, 67, 8, 59, 22, 56.8);
    torso.lineTo(33, 66);
    torso.lineTo(44, 56.8);
    torso.cubicTo(58, 59, 67, 67, 68, height + 1);
    torso.closeSubpath();
    QLinearGradient sweater(0, 56, 0, height);
    sweater.setColorAt(0.0, QColor(0x4e, 0x7a, 0x68));
    sweater.setColorAt(1.0, QColor(0x22, 0x3a, 0x30));
    p.fillPath(torso, sweater);
    // Shoulder highlights from the key light above.
    QRadialGradient leftShoulder(QPointF(12, 62), 12);
    leftShoulder.setColorAt(0.0, QColor(255, 255, 255, 45));
    leftShoulder.setColorAt(1.0, QColor(255, 255, 255, 0));
    QRadialGradient rightShoulder(QPointF(54, 62), 12);
    rightShoulder.setColorAt(0.0, QColor(255, 255, 255, 30));
    rightShoulder.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setClipPath(torso);
    p.fillRect(QRectF(0, 50, width, 30), leftShoulder);
    p.fillRect(QRectF(0, 50, width, 30), rightShoulder);
    p.restore();
    // Collar rim.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2a, 0x45, 0x39), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(22.5, 57.1), QPointF(33, 66.4), QPointF(43.5, 57.1)});
    p.setPen(Qt::NoPen);

    // The face features below are laid out on a nominal head; enlarging it
    // as a whole keeps their proportions while filling the frame better.
    p.save();
    p.translate(33, 33.8);
    p.scale(1.08, 1.08);
    p.translate(-33, -33);

    // Ears sit behind the face outline.
    p.setBrush(skin.darker(108));
    p.drawEllipse(QPointF(20.2, 36), 2.6, 4.0);
    p.drawEllipse(QPointF(45.8, 36), 2.6, 4.0);

    // Head.
    const QRectF face(20.5, 17.5, 25, 31);
    QPainterPath head;
    head.addEllipse(face);
    QRadialGradient faceShade(QPointF(30.5, 29), 19, QPointF(29.5, 27));
    faceShade.setColorAt(0.0, skinLight);
    faceShade.setColorAt(0.55, skin);
    faceShade.setColorAt(1.0, skinShade);
    p.fillPath(head, faceShade);

    // Cheeks.
    for (const QPointF c : {QPointF(26, 40), QPointF(40, 40)}) {
        QRadialGradient blush(c, 4);
        blush.setColorAt(0.0, QColor(0xe8, 0x80, 0x78, 70));
        blush.setColorAt(1.0, QColor(0xe8, 0x80, 0x78, 0));
        p.fillRect(QRectF(c.x() - 4, c.y() - 4, 8, 8), blush);
    }

    // Hair: a cap over the crown with a side-swept fringe.
    QPainterPath hair;
    hair.moveTo(19.6, 36);
    hair.cubicTo(17.5, 22, 23, 13, 33, 12.8);
    hair.cubicTo(43.5, 13, 48.5, 22, 46.4, 36);
    hair.cubicTo(45.6, 30, 44.5, 26.5, 42.5, 24.5);
    hair.cubicTo(37, 26.5, 29, 25, 25.5, 21.8);
    hair.cubicTo(23.5, 25, 21.5, 29, 19.6, 36);
    hair.closeSubpath();
    QLinearGradient hairShade(0, 13, 0, 36);
    hairShade.setColorAt(0.0, QColor(0x6a, 0x45, 0x2c));
    hairShade.setColorAt(1.0, QColor(0x33, 0x1f, 0x14));
    p.fillPath(hair, hairShade);
    QRadialGradient hairSheen(QPointF(30, 17), 7);
    hairSheen.setColorAt(0.0, QColor(255, 230, 200, 70));
    hairSheen.setColorAt(1.0, QColor(255, 230, 200, 0));
    p.save();
    p.setClipPath(hair);
    p.fillRect(QRectF(20, 10, 26, 14), hairSheen);
    p.restore();

    // Brows.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x4a, 0x30, 0x20, 200), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(25, 30.2, 6, 3), 30 * 16, 120 * 16);
    p.drawArc(QRectF(35, 30.2, 6, 3), 30 * 16, 120 * 16);

    // Eyes: white, iris, catch light.
    p.setPen(Qt::NoPen);
    for (const qreal x : {28.2, 37.8}) {
        p.setBrush(QColor(0xf6, 0xf1, 0xec));
        p.drawEllipse(QPointF(x, 34.2), 2.2, 1.25);
        p.setBrush(QColor(0x3d, 0x2a, 0x1e));
        p.drawEllipse(QPointF(x, 34.2), 1.15, 1.15);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(x + 0.45, 33.75), 0.35, 0.35);
    }

    // Nose: only its shadow side and the nostril line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(skinShade.darker(110), 150), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(34.2, 35.5), QPointF(34.8, 39.6));
    p.drawArc(QRectF(31, 38.6, 4.6, 2.2), 200 * 16, 140 * 16);

    // Mouth: a soft smile with a lighter lower lip.
    p.setPen(QPen(QColor(0xa8, 0x55, 0x50, 210), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(29.3, 41.2, 7.4, 3.4), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(0xd8, 0x8a, 0x80, 110), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(30.6, 42.9, 4.8, 2.4), 220 * 16, 100 * 16);

    p.restore();

    p.end();
    return big.scaled(width * density, height * density, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

} // namespace imagegen
