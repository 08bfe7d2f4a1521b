// vyskin: checks a skin, or draws every element of it into one picture.
//
//   vyskin check PATH                          every problem, one a line; status 0 or 1
//   vyskin preview PATH -o FILE.png [--scale N]  each element drawn at N device pixels a pixel
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <string>

#include "skins/Skin.h"
#include "widgets/RolloverStrip.h"
#include "widgets/TabStrip.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// The tool draws off screen and keeps no state of its own: where the
// toolkit's runtime folder would be does not matter to it. What the image
// readers say of a broken picture, the tool says itself, naming the file.
void QuietHeadless(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt.gui.imageio"))) return;
  previousHandler(type, context, message);
}

int usage() {
  std::fprintf(stderr,
               "usage: vyskin check PATH\n"
               "       vyskin preview PATH -o FILE.png [--scale 1|2|3]\n");
  return 2;
}

// Lists every problem; a skin without one is summed up in a line.
int check(const vy::Skin& skin, const QString& path) {
  if (!skin.isValid()) {
    for (const vy::SkinProblem& p : skin.problems())
      std::printf("%s: %s\n", qPrintable(path), qPrintable(p.toString()));
    std::printf("%s: %lld problem(s)\n", qPrintable(path), static_cast<long long>(skin.problems().size()));
    return 1;
  }
  std::printf("%s: skin \"%s\" is fine: %lld tab strip(s), %lld button strip(s), %lld window(s), %lld picture(s)\n",
              qPrintable(path), qPrintable(skin.name()), static_cast<long long>(skin.tabStripNames().size()),
              static_cast<long long>(skin.buttonStripNames().size()), static_cast<long long>(skin.windowNames().size()),
              static_cast<long long>(skin.pictureNames().size()));
  return 0;
}

// One element of the preview: its caption and what to draw below it.
struct Item {
  QString caption;
  QImage picture;  // at the preview's density
};

QImage grabWidget(QWidget& widget, const QSize& size, qreal scale) {
  widget.resize(size);
  QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The widget alone, without a window background: what it draws over its parent.
  widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

int preview(const vy::Skin& skin, const QString& path, const QString& out, qreal scale) {
  if (!skin.isValid()) {
    check(skin, path);
    return 1;
  }
  skin.registerFonts();
  QList<Item> items;
  for (const QString& name : skin.tabStripNames()) {
    vy::TabStrip strip;
    strip.setTabs({QStringLiteral("Tab 1"), QStringLiteral("Tab 2"), QStringLiteral("Tab 3")});
    skin.apply(&strip, name);
    const QSize size(qMax(strip.sizeHint().width(), 300), strip.sizeHint().height());
    items.append({QStringLiteral("tab strip \"%1\"").arg(name), grabWidget(strip, size, scale)});
  }
  for (const QString& name : skin.buttonStripNames()) {
    const std::optional<vy::ButtonStripLook> look = skin.buttonStrip(name, scale);
    vy::RolloverStrip strip;
    skin.apply(&strip, name);
    items.append({QStringLiteral("button strip \"%1\" at rest").arg(name), grabWidget(strip, strip.sizeHint(), scale)});
    // Every picture at full size: normal, hover and pressed rows.
    for (const auto& [kind, list] : {std::pair{QStringLiteral("normal"), look->normal},
                                     std::pair{QStringLiteral("hover"), look->hover},
                                     std::pair{QStringLiteral("pressed"), look->pressed}}) {
      if (list.isEmpty()) continue;
      const QSizeF cell = list.first().deviceIndependentSize();
      QImage row((QSizeF(cell.width() * list.size(), cell.height()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
      row.setDevicePixelRatio(scale);
      row.fill(Qt::transparent);
      QPainter p(&row);
      for (qsizetype i = 0; i < list.size(); ++i) p.drawImage(QRectF(QPointF(cell.width() * i, 0), cell), list[i]);
      items.append({QStringLiteral("  %1").arg(kind), row});
    }
  }
  for (const QString& name : skin.windowNames()) {
    const std::optional<vy::WindowLook> look = skin.window(name, scale);
    QString caption = QStringLiteral("window \"%1\": opacity %2, size zone %3").arg(name).arg(look->opacity).arg(look->sizeZone);
    if (look->minimumSize.isValid())
      caption += QStringLiteral(", at least %1 x %2").arg(look->minimumSize.width()).arg(look->minimumSize.height());
    if (look->maximumSize.isValid())
      caption += QStringLiteral(", at most %1 x %2").arg(look->maximumSize.width()).arg(look->maximumSize.height());
    QImage picture;
    if (!look->picture.isNull()) {
      picture = QImage(look->picture.size(), QImage::Format_ARGB32_Premultiplied);
      picture.setDevicePixelRatio(look->picture.devicePixelRatio());
      picture.fill(Qt::transparent);
      QPainter p(&picture);
      p.setOpacity(look->opacity);
      p.drawImage(0, 0, look->picture);
    }
    items.append({caption, picture});
  }
  for (const QString& name : skin.pictureNames())
    items.append({QStringLiteral("picture \"%1\"").arg(name), skin.picture(name, scale)});

  // One column: each caption, then its element, on a checkered ground that
  // shows what is transparent.
  const int margin = 8, captionHeight = 18;
  QFont font;
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  int width = 360, height = margin;
  for (const Item& item : items) {
    width = qMax(width, metrics.horizontalAdvance(item.caption) + 2 * margin);
    const QSizeF s = item.picture.isNull() ? QSizeF() : item.picture.deviceIndependentSize();
    width = qMax(width, int(std::ceil(s.width())) + 2 * margin);
    height += captionHeight + int(std::ceil(s.height())) + margin;
  }
  QImage sheet(QSize(width, height) * scale, QImage::Format_ARGB32_Premultiplied);
  sheet.setDevicePixelRatio(scale);
  QPainter p(&sheet);
  for (int y = 0; y < height; y += 8)
    for (int x = 0; x < width; x += 8) p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xcc, 0xcc, 0xcc) : QColor(0xee, 0xee, 0xee));
  p.setFont(font);
  int y = margin;
  for (const Item& item : items) {
    p.setPen(Qt::black);
    p.drawText(QRect(margin, y, width - 2 * margin, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, item.caption);
    y += captionHeight;
    if (!item.picture.isNull()) {
      p.drawImage(QPointF(margin, y), item.picture);
      y += int(std::ceil(item.picture.deviceIndependentSize().height()));
    }
    y += margin;
  }
  p.end();
  if (!sheet.save(out, "PNG")) {
    std::fprintf(stderr, "vyskin: cannot write %s\n", qPrintable(out));
    return 1;
  }
  std::printf("%s: %lld element(s) drawn at scale %g into %s\n", qPrintable(path), static_cast<long long>(items.size()),
              scale, qPrintable(out));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  QString out;
  double scale = 1;
  for (int i = 3; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      scale = std::atof(argv[++i]);
      if (scale != 1 && scale != 2 && scale != 3) return usage();
    } else {
      return usage();
    }
  }
  if (command != "check" && command != "preview") return usage();
  if (command == "preview" && out.isEmpty()) return usage();
  // Headless: the tool draws into pictures and never shows a window.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (scale != 1) qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
  previousHandler = qInstallMessageHandler(QuietHeadless);
  QApplication app(argc, argv);
  const QString path = QString::fromLocal8Bit(argv[2]);
  const vy::Skin skin = vy::Skin::load(path);
  return command == "check" ? check(skin, path) : preview(skin, path, out, scale);
}
