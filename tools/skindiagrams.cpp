// Draws the pictures of the skinning guide (docs/skinning-*.png) from the Qt
// face itself: the tab skin's pieces, where the tab strip puts them, and the
// button strip's cells at rest and under the pointer. Run by hand; its output
// is committed.
//
//   QT_QPA_PLATFORM=offscreen vyskindiagrams OUTDIR
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <vy/widgets/RolloverStrip.h>
#include <vy/widgets/TabStrip.h>

namespace {

// A skin is twelve pieces side by side, each kPiece wide and kTabH high, so the one drawn here is
// 144 x 30 pixels. tabSkin(), piecesDiagram() and the strip in layoutDiagram() all cut it by these
// same values.
constexpr int kPiece = 12;
constexpr int kTabH = 30;
constexpr int kZoom = 3;  // pixels of a diagram per pixel of the skin

// Indexed by group, in the order of the captions in piecesDiagram(): selected, not selected, then
// the same two under the pointer.
const QColor kGroupColours[] = {QColor(0x1e, 0x3c, 0x78), QColor(0xb8, 0xc4, 0xd8), QColor(0x28, 0x50, 0xa0),
                                QColor(0xd0, 0xda, 0xe8)};
const QColor kInk(0x20, 0x20, 0x20);
const QColor kMark(0xd0, 0x30, 0x30);

// Twelve pieces of a tab with rounded top corners, one colour per group, the
// middle lighter towards the top so that its stretching shows.
QImage tabSkin() {
  // The 12 is the count of pieces, not their width, which merely has the same value.
  QImage skin(12 * kPiece, kTabH, QImage::Format_ARGB32_Premultiplied);
  skin.fill(Qt::transparent);
  QPainter p(&skin);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int group = 0; group < 4; ++group) {
    const qreal x = group * 3 * kPiece;
    QLinearGradient shade(0, 0, 0, kTabH);
    shade.setColorAt(0, kGroupColours[group].lighter(130));
    shade.setColorAt(1, kGroupColours[group]);
    QPainterPath tab;
    // The shape runs 10 pixels below the skin, more than its corner radius of 9, so the lower
    // round corners are cut off and the tab stands on straight sides. The radius is also less than
    // kPiece, which keeps the curves inside the end pieces and out of the middle one that gets
    // stretched.
    tab.addRoundedRect(QRectF(x, 0, 3 * kPiece, kTabH + 10), 9, 9);
    p.setClipRect(QRectF(x, 0, 3 * kPiece, kTabH));
    p.setBrush(shade);
    p.drawPath(tab);
  }
  return skin;
}

// A disc with a white bar on a transparent 48 x 48 picture. buttonsDiagram() repeats the 48 as its
// cell width and height, so the two change together.
QImage button(QColor fill) {
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QRectF(2, 2, 44, 44));
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 24), QPointF(32, 24));
  return image;
}

// A grey and white checkerboard: where it shows, the picture is transparent.
void checkerboard(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(0xf4, 0xf4, 0xf4));
  // Every second row starts 8 pixels further right, and the intersection with r trims squares at
  // the edge: in an area 36 wide the square at 32 is only 4 wide.
  for (int y = r.top(); y < r.bottom(); y += 8)
    for (int x = r.left() + ((y - r.top()) / 8 % 2) * 8; x < r.right(); x += 16)
      p.fillRect(QRect(x, y, 8, 8) & r, QColor(0xdc, 0xdc, 0xdc));
}

// What the widget paints, on transparent pixels, enlarged pixel by pixel.
QImage picture(QWidget* w, int zoom) {
  QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // DrawChildren without DrawWindowBackground leaves the widget's background out; with it, the
  // checkerboard could not show through.
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Starts p on a new white picture and leaves it active, with font and ink pen set, for the caller
// to draw on and end.
QImage diagram(int w, int h, QPainter& p) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  p.begin(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(kInk);
  return image;
}

void dashed(QPainter& p, QPointF a, QPointF b) {
  p.save();
  p.setPen(QPen(kMark, 1.5, Qt::DashLine));
  p.drawLine(a, b);
  p.restore();
}

// A dimension line from a to b with its label, in the marking colour.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& label, Qt::Alignment where = Qt::AlignTop) {
  p.save();
  p.setPen(QPen(kMark, 1.5));
  p.drawLine(a, b);
  for (QPointF end : {a, b}) {
    // An exact comparison, so callers give both ends of a horizontal line the same y expression;
    // any difference would turn the end ticks as for a vertical line.
    const bool horizontal = a.y() == b.y();
    p.drawLine(end + (horizontal ? QPointF(0, -5) : QPointF(-5, 0)), end + (horizontal ? QPointF(0, 5) : QPointF(5, 0)));
  }
  const QPointF mid = (a + b) / 2;
  const QRectF box = where == Qt::AlignTop      ? QRectF(mid.x() - 150, mid.y() - 22, 300, 18)
                     : where == Qt::AlignBottom ? QRectF(mid.x() - 150, mid.y() + 4, 300, 18)
                                                : QRectF(mid.x() + 8, mid.y() - 9, 300, 18);
  // A label to the right of the line is aligned left, so that it starts next to the line.
  p.drawText(box, (where == Qt::AlignRight ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, label);
  p.restore();
}

// The twelve pieces, enlarged and apart, each with its index and role.
QImage piecesDiagram() {
  const QImage skin = tabSkin();
  // With the present values pw is 36, ph 90 and group 3 * 36 + 2 * 14 = 136, which makes the
  // picture 4 * 136 + 3 * 16 + 40 = 632 wide, with 20 pixels free at either side.
  const int gap = 16, pw = kPiece * kZoom, ph = kTabH * kZoom, space = 14, group = 3 * pw + 2 * space;
  QPainter p;
  QImage image = diagram(4 * group + 3 * gap + 40, ph + 110, p);
  const char* groups[] = {"selected", "not selected", "selected,\nunder the pointer", "not selected,\nunder the pointer"};
  const char* roles[] = {"left end", "middle", "right end"};
  for (int g = 0; g < 4; ++g) {
    const int gx = 20 + g * (group + gap);
    p.drawText(QRect(gx, 4, group, 34), Qt::AlignCenter, QString::fromUtf8(groups[g]));
    for (int k = 0; k < 3; ++k) {
      // For example, the middle of the third group is 3 * 2 + 1 = 7, cut from the skin at x = 84.
      const int index = 3 * g + k;
      const QRect at(gx + k * (pw + space), 42, pw, ph);
      checkerboard(p, at);
      p.drawImage(at, skin.copy(index * kPiece, 0, kPiece, kTabH));
      p.drawText(QRect(at.x() - 10, at.bottom() + 6, pw + 20, 18), Qt::AlignCenter, QString::number(index));
      QFont small = p.font();
      small.setPixelSize(10);
      // The restore brings back the 13 pixel font for the next index and group caption.
      p.save();
      p.setFont(small);
      p.drawText(QRect(at.x() - 10, at.bottom() + 24, pw + 20, 16), Qt::AlignCenter, QString::fromUtf8(roles[k]));
      p.restore();
    }
  }
  p.end();
  return image;
}

// The tab strip drawn by the face, with where each piece, the caption and the
// gap lie.
QImage layoutDiagram() {
  // The strip is never shown; picture() renders it off the screen at the size given by resize().
  vy::TabStrip strip;
  strip.setTabs({"Seite 1", "Seite 2", "Seite 3"});
  strip.setSkin(tabSkin(), kPiece);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  strip.setUnselectedFont(font);
  strip.setUnselectedColor(QColor(0x20, 0x28, 0x40));
  font.setBold(true);
  strip.setSelectedFont(font);
  strip.setSelectedColor(Qt::white);
  strip.setTabSpacing(6);
  strip.setTextTop(9);
  strip.resize(330, kTabH);
  const int z = 2;
  const QImage shown = picture(&strip, z);
  const QPointF o(90, 70);
  QPainter p;
  QImage image = diagram(shown.width() + 130, shown.height() + 170, p);
  checkerboard(p, QRect(o.toPoint(), shown.size()));
  p.drawImage(o, shown);
  // The second tab is the one measured. Its labels 3, 4 and 5 hold only while it is not the
  // selected one.
  const QRect tab = strip.tabRect(1);
  // From a pixel of the strip to the diagram: 0 becomes 90, 110 becomes 310.
  const auto x = [&](int px) { return o.x() + px * z; };
  const qreal top = o.y(), bottom = o.y() + kTabH * z;
  // QRect::right() is the last pixel inside, hence the + 1 for the edge. The 6 repeats
  // setTabSpacing() above. A tab from 110 to 219 gets lines at 110, 122, 202, 214 and 220, so
  // piece 4 is stretched from 12 to 80 pixels.
  for (int px : {tab.left(), tab.left() + kPiece, tab.right() + 1 - 6 - kPiece, tab.right() + 1 - 6, tab.right() + 1})
    dashed(p, QPointF(x(px), top - 30), QPointF(x(px), bottom + 20));
  dimension(p, QPointF(x(tab.left()), bottom + 14), QPointF(x(tab.left() + kPiece), bottom + 14), "3", Qt::AlignBottom);
  dimension(p, QPointF(x(tab.left() + kPiece), bottom + 14), QPointF(x(tab.right() + 1 - 6 - kPiece), bottom + 14),
            "4, stretched", Qt::AlignBottom);
  dimension(p, QPointF(x(tab.right() + 1 - 6 - kPiece), bottom + 14), QPointF(x(tab.right() + 1 - 6), bottom + 14),
            "5", Qt::AlignBottom);
  dimension(p, QPointF(x(tab.right() + 1 - 6), top - 14), QPointF(x(tab.right() + 1), top - 14), "tabSpacing");
  // This line lies at y = 28 and its label starts at y = 6, so the 70 in o leaves just enough room
  // above the strip.
  dimension(p, QPointF(x(tab.left()), top - 42), QPointF(x(tab.right() + 1), top - 42), "tab width: strip width / tabs");
  dimension(p, QPointF(x(0), top - 14), QPointF(x(strip.textIndent()), top - 14), "textIndent");
  dimension(p, QPointF(x(0) - 10, top), QPointF(x(0) - 10, top + z * strip.textTop()), "", Qt::AlignRight);
  p.save();
  p.setPen(kMark);
  // dimension() cannot put a label left of its line, so this one is drawn here, ending 6 pixels
  // before it.
  p.drawText(QRectF(0, top, x(0) - 16, z * strip.textTop()), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("textTop"));
  p.drawText(QRectF(x(0), bottom + 44, 700, 18), Qt::AlignLeft,
             QStringLiteral("the selected tab is drawn from pieces 0, 1, 2, the others from 3, 4, 5"));
  p.drawText(QRectF(x(0), bottom + 62, 700, 18), Qt::AlignLeft,
             QStringLiteral("(6 to 11 under the pointer); the last tab reaches the strip's right edge"));
  p.restore();
  p.end();
  return image;
}

// The button strip drawn by the face, at rest and with the pointer on the
// middle button after its growth.
QImage buttonsDiagram() {
  QWidget window;
  window.resize(400, 200);
  // The window owns the strip and deletes it when the function returns.
  auto* strip = new vy::RolloverStrip(&window);
  strip->setPictures({button(QColor(0x60, 0x70, 0xa0)), button(QColor(0x60, 0x70, 0xa0)), button(QColor(0x60, 0x70, 0xa0))},
                     {button(QColor(0xe0, 0xa0, 0x20)), button(QColor(0xe0, 0xa0, 0x20)), button(QColor(0xe0, 0xa0, 0x20))});
  strip->setRestSizePercent(60);
  strip->setGeometry(10, 10, 3 * 48, 48);
  // The pointer is moved on the native window, so the window has to be shown first. The result of
  // the wait is dropped: after a timeout the drawing goes on.
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  // In the window's coordinates: the strip's offset of 10, then the centre of the second cell, 48
  // + 24 = 72 across and 24 down.
  QTest::mouseMove(window.windowHandle(), QPoint(10 + 72, 10 + 24));
  // qWait() keeps handling events, without which that timer would not fire.
  QTest::qWait(800);  // the growth runs on the strip's own timer
  const int z = 2;
  const QImage shown = picture(strip, z);
  const QPointF o(70, 44);
  QPainter p;
  QImage image = diagram(shown.width() + 380, shown.height() + 104, p);
  checkerboard(p, QRect(o.toPoint(), shown.size()));
  p.drawImage(o, shown);
  // Four lines bound three cells, at x = 70, 166, 262 and 358. The 96 here and in the captions
  // below is 48 * z written out, and has to follow z.
  for (int i = 0; i <= 3; ++i) dashed(p, QPointF(o.x() + i * 48 * z, o.y() - 20), QPointF(o.x() + i * 48 * z, o.y() + 96 + 20));
  dimension(p, QPointF(o.x(), o.y() - 14), QPointF(o.x() + 48 * z, o.y() - 14), "cell: strip width / buttons");
  dimension(p, QPointF(o.x() + 3 * 48 * z + 10, o.y()), QPointF(o.x() + 3 * 48 * z + 10, o.y() + 48 * z),
            "the pictures' height", Qt::AlignRight);
  p.save();
  p.setPen(kMark);
  p.drawText(QRectF(o.x(), o.y() + 96 + 24, 600, 18), Qt::AlignLeft,
             QStringLiteral("at rest: restSizePercent of the picture (60 %), centred in the cell"));
  p.drawText(QRectF(o.x(), o.y() + 96 + 42, 600, 18), Qt::AlignLeft,
             QStringLiteral("under the pointer: grown to full size, with its hover picture"));
  p.restore();
  p.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Checked after QApplication has taken its own options, such as -platform, out of argc and argv.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // All three pictures are drawn while this array is initialised, before the first is saved.
  const struct {
    const char* name;
    QImage image;
  } pictures[] = {
      {"skinning-tab-pieces.png", piecesDiagram()},
      {"skinning-tab-layout.png", layoutDiagram()},
      {"skinning-buttons.png", buttonsDiagram()},
  };
  for (const auto& pic : pictures) {
    // The suffix of the name selects the PNG format. The directory must exist already, as save()
    // does not create it. The first failure ends the run, and pictures written before it stay.
    if (!pic.image.save(out.filePath(QString::fromUtf8(pic.name)))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(out.filePath(QString::fromUtf8(pic.name))));
      return 1;
    }
  }
  return 0;
}
