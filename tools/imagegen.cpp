// vyimagegen <outdir>: renders the application's skin bitmaps, each at 1x, 2x
// and 3x density.
// vyimagegen --dusk <outdir>: renders the pictures of the "Dusk" skin
// (skins/dusk), at 1x and 2x.
//
// The assets are drawn procedurally rather than kept as hand-edited binaries
// so that they can be regenerated at any size tweak and reviewed as code.

#include "imagegen.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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

// Radii of the three box passes that blur as much at `density` as three
// passes of `radius` do at 1x. A pass of radius r spreads a pixel by a
// variance of r(r+1)/3 and the variances of the passes add up, so the summed
// r(r+1) should be density squared times the 1x sum. Equal passes of
// radius * density fall short of that; passes of unequal width reach it
// without reaching farther than the 1x blur does, which keeps a shadow out
// of a neighbouring piece of a strip. Of the radii that come closest, the
// most even win. At density 1 this is always three passes of `radius`.
std::array<int, 3> passRadii(int radius, int density)
{
    const int target = 3 * density * density * radius * (radius + 1);
    const int reach = 3 * radius * density;
    std::array<int, 3> best{radius, radius, radius};
    int bestError = std::numeric_limits<int>::max();
    int bestSpread = std::numeric_limits<int>::max();
    for (int a = 1; 3 * a <= reach; ++a) {
        for (int b = a; a + 2 * b <= reach; ++b) {
            for (int c = b; a + b + c <= reach; ++c) {
                const int error = std::abs(a * (a + 1) + b * (b + 1) + c * (c + 1) - target);
                const int spread = c - a;
                if (error < bestError || (error == bestError && spread < bestSpread)) {
                    best = {a, b, c};
                    bestError = error;
                    bestSpread = spread;
                }
            }
        }
    }
    return best;
}

} // namespace

void blurImage(QImage &image, int radius, int density)
{
    if (radius <= 0)
        return;
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    for (const int passRadius : passRadii(radius, density)) {
        boxPass(image, passRadius, true);
        boxPass(image, passRadius, false);
    }
}

void paintSoftShadow(QPainter &painter, const QPainterPath &shape, QPointF offset, int blurRadius,
                     const QColor &color, int density)
{
    const QTransform world = painter.worldTransform();
    const std::array<int, 3> radii = passRadii(blurRadius, density);
    // Wider than the reach of the three passes, so nothing is cut off.
    const int margin = radii[0] + radii[1] + radii[2] + 2;
    const QRect area = world.map(shape)
                           .boundingRect()
                           .translated(offset * density)
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);

    QImage shadow = makeCanvas(area.width(), area.height());
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.translate(offset * density - QPointF(area.topLeft()));
        sp.setWorldTransform(world, true);
        sp.fillPath(shape, color);
    }
    blurImage(shadow, blurRadius, density);

    painter.save();
    painter.resetTransform();
    painter.drawImage(area.topLeft(), shadow);
    painter.restore();
}

QImage turnHue(const QImage &image, int degrees)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QColor c = QColor::fromRgba(line[x]);
            if (c.alpha() == 0 || c.hsvHue() < 0)
                continue;
            c.setHsv((c.hsvHue() + degrees) % 360, c.hsvSaturation(), c.value(), c.alpha());
            line[x] = c.rgba();
        }
    }
    return out;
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

namespace {

// The "Dusk" skin: dark slate tabs with a teal selection, violet buttons that
// turn teal and amber under the pointer, the logo and portrait in its hues.
// The portrait in the evening: a violet veil over it.
QImage duskPortrait(int density)
{
    QImage image = imagegen::renderPortrait(density);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(image.rect(), QColor(70, 40, 140, 70));
    return image;
}

int renderDusk(const QDir &outDir)
{
    using namespace imagegen;
    const TabPalette palette{
        SelectedTabColors{QColor(0x6f, 0xe0, 0xd4), QColor(0x2c, 0xa8, 0x9c), QColor(0x12, 0x76, 0x6e),
                          QColor(0x1e, 0x8e, 0x84), QColor(0x0b, 0x3b, 0x37)},
        PlainTabColors{QColor(0x55, 0x5b, 0x72), QColor(0x30, 0x34, 0x46), QColor(0x16, 0x18, 0x22)},
        SelectedTabColors{QColor(0x92, 0xf0, 0xe6), QColor(0x44, 0xc4, 0xb7), QColor(0x1c, 0x92, 0x88),
                          QColor(0x2c, 0xa8, 0x9c), QColor(0x0e, 0x48, 0x43)},
        PlainTabColors{QColor(0x6a, 0x71, 0x8c), QColor(0x3e, 0x43, 0x58), QColor(0x1c, 0x1e, 0x2a)},
    };
    const QColor violet(0x8a, 0x5c, 0xd6);
    const QColor teal(0x2c, 0xa8, 0x9c);
    struct ButtonSet {
        const char *name;
        QColor arrow;
        QColor circle;
    };
    const ButtonSet buttonSets[] = {
        {"buttons_normal", violet, violet},
        {"buttons_hover", teal, QColor(0xe8, 0x79, 0x3a)},
        {"buttons_pressed", teal, QColor(0xc0, 0x39, 0x2b)},
    };
    QString error;
    bool ok = true;
    for (const int density : {1, 2}) {
        const QString suffix = density == 1 ? QString() : QStringLiteral("@%1x").arg(density);
        auto file = [&](const char *name, const char *extension) {
            return outDir.filePath(QLatin1String(name) + suffix + QLatin1String(extension));
        };
        if (ok)
            ok = savePng(renderTabSkin(palette, density), file("tabs", ".png"), &error);
        for (const ButtonSet &set : buttonSets) {
            if (ok)
                ok = savePng(renderButtons(set.arrow, set.circle, density), file(set.name, ".png"), &error);
        }
        if (ok)
            ok = savePng(turnHue(renderLogo(density), 150), file("logo", ".png"), &error);
        if (ok)
            ok = saveJpeg(duskPortrait(density), file("portrait", ".jpg"), 90, &error);
    }
    if (!ok) {
        std::fprintf(stderr, "vyimagegen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The generator only paints into QImages; it must run on build machines
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = QGuiApplication::arguments();
    const bool dusk = args.size() == 3 && args.at(1) == QLatin1String("--dusk");
    if (dusk)
        args.removeAt(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vyimagegen [--dusk] <outdir>\n");
        return 2;
    }
    const QDir outDir(args.at(1));
    if (!outDir.exists() && !QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "vyimagegen: cannot create %s\n", qPrintable(outDir.path()));
        return 1;
    }

    using namespace imagegen;
    if (dusk)
        return renderDusk(outDir);
    struct ButtonSet {
        const char *name;
        QColor arrow;
        QColor circle;
    };
    const QColor blue(0x2f, 0x7b, 0xd8);
    const QColor green(0x3c, 0xaa, 0x3a);
    const ButtonSet buttonSets[] = {
        {"buttons_normal", blue, QColor(0x2f, 0x7b, 0xd8)},
        {"buttons_hover", green, QColor(0xf0, 0xaa, 0x12)},
        {"buttons_pressed", green, QColor(0xd6, 0x33, 0x28)},
    };

    // Every picture at 1x under its plain name, and for high-density screens
    // at 2x and 3x as <name>@2x / <name>@3x.
    QString error;
    bool ok = true;
    for (const int density : {1, 2, 3}) {
        const QString suffix = density == 1 ? QString() : QStringLiteral("@%1x").arg(density);
        auto file = [&](const char *name, const char *extension) {
            return outDir.filePath(QLatin1String(name) + suffix + QLatin1String(extension));
        };
        if (ok)
            ok = savePng(renderTabSkin(density), file("tabskin", ".png"), &error);
        for (const ButtonSet &set : buttonSets) {
            if (ok)
                ok = savePng(renderButtons(set.arrow, set.circle, density), file(set.name, ".png"), &error);
        }
        if (ok)
            ok = savePng(renderLogo(density), file("logo", ".png"), &error);
        if (ok)
            ok = saveJpeg(renderPortrait(density), file("portrait", ".jpg"), 90, &error);
    }

    if (!ok) {
        std::fprintf(stderr, "vyimagegen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
