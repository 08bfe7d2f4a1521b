// vyimagegen <outdir>: renders the application's skin bitmaps.
//
// The assets are drawn procedurally rather than kept as hand-edited binaries
// so that they can be regenerated at any size tweak and reviewed as code.

#include "imagegen.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace imagegen {

QImage makeCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QPainterPath roundedPolygon(const QPolygonF &points, qreal radius)
{
    QPainterPath path;
    const qsizetype n = points.size();
    if (n < 3)
        return path;

    auto towards = [](QPointF from, QPointF to, qreal distance) {
        const QPointF d = to - from;
        const qreal len = std::hypot(d.x(), d.y());
        if (len <= 0)
            return from;
        // Never eat more than half an edge, or neighbouring corners overlap.
        const qreal t = std::min(distance, len / 2) / len;
        return from + d * t;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QPointF prev = points[(i + n - 1) % n];
        const QPointF cur = points[i];
        const QPointF next = points[(i + 1) % n];
        const QPointF entry = towards(cur, prev, radius);
        const QPointF exit = towards(cur, next, radius);
        if (i == 0)
            path.moveTo(entry);
        else
            path.lineTo(entry);
        path.quadTo(cur, exit);
    }
    path.closeSubpath();
    return path;
}

namespace {

// One running-sum box pass along rows (horizontal) or columns. Pixels outside
// the image count as transparent so shadows fade out at the canvas border.
void boxPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<quint32> src(static_cast<size_t>(length));

    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> quint32 & {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return reinterpret_cast<quint32 *>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            src[static_cast<size_t>(i)] = at(i);

        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const quint32 p = src[static_cast<size_t>(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * static_cast<int>((p >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, +1);
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= static_cast<quint32>((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            add(i - radius, -1);
            add(i + radius + 1, +1);
        }
    }
}

} // namespace

void blurImage(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

void paintSoftShadow(QPainter &painter, const QPainterPath &shape, QPointF offset, int blurRadius,
                     const QColor &color)
{
    const QTransform world = painter.worldTransform();
    const int margin = 3 * blurRadius + 2;
    const QRect area = world.map(shape)
                           .boundingRect()
                           .translated(offset)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);

    QImage shadow = makeCanvas(area.width(), area.height());
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.translate(offset - QPointF(area.topLeft()));
        sp.setWorldTransform(world, true);
        sp.fillPath(shape, color);
    }
    blurImage(shadow, blurRadius);

    painter.save();
    painter.resetTransform();
    painter.drawImage(area.topLeft(), shadow);
    painter.restore();
}

bool savePng(const QImage &image, const QString &path, QString *error)
{
    // Straight alpha in the file: premultiplied data would be quantised twice.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    if (!straight.save(path, "PNG")) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace imagegen

int main(int argc, char **argv)
{
    // The generator only paints into QImages; it must run on build machines
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vyimagegen <outdir>\n");
        return 2;
    }
    const QDir outDir(args.at(1));
    if (!outDir.exists() && !QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "vyimagegen: cannot create %s\n", qPrintable(outDir.path()));
        return 1;
    }

    using namespace imagegen;
    struct ButtonSet {
        const char *file;
        QColor arrow;
        QColor circle;
    };
    const QColor blue(0x2f, 0x7b, 0xd8);
    const QColor green(0x3c, 0xaa, 0x3a);
    const ButtonSet buttonSets[] = {
        {"buttons_normal.png", blue, QColor(0x2f, 0x7b, 0xd8)},
        {"buttons_hover.png", green, QColor(0xf0, 0xaa, 0x12)},
        {"buttons_pressed.png", green, QColor(0xd6, 0x33, 0x28)},
    };

    QString error;
    bool ok = savePng(renderTabSkin(), outDir.filePath("tabskin.png"), &error);
    for (const ButtonSet &set : buttonSets) {
        if (ok)
            ok = savePng(renderButtons(set.arrow, set.circle), outDir.filePath(QLatin1String(set.file)), &error);
    }
    if (ok)
        ok = savePng(renderLogo(), outDir.filePath("logo.png"), &error);
    if (ok)
        ok = saveJpeg(renderPortrait(), outDir.filePath("portrait.jpg"), 90, &error);

    if (!ok) {
        std::fprintf(stderr, "vyimagegen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
