/*
 * Sets up a window whose tab strip selects the page shown in a stack, with three picture buttons
 * for back, forward and close. The tab skin and the button pictures are painted at start-up by the
 * helpers at the top. Paging runs through the tab strip: the back and forward actions change its
 * index, its signal calls showPage, and that turns the stack, so tabs and pages stay together
 * whichever way a change began. Page changes, clicks and hovers are printed as they happen, for a
 * reader outside the program.
 */
#include "MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Everything is drawn at twice the density: sharp at 200 %, scaled down
// smoothly at 100 %.
constexpr qreal kDensity = 2;
constexpr int kPiece = 10;   // width of a skin piece
constexpr int kTabH = 30;    // height of the tab skin
constexpr int kButton = 48;  // size of a button picture

// Takes logical sizes: canvas(48, 48) has 96 x 96 pixels, yet painters on it work in 0 to 48. The
// fill is needed because a new QImage starts with undefined contents.
QImage canvas(int w, int h) {
  QImage image(qRound(w * kDensity), qRound(h * kDensity), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(kDensity);
  return image;
}

// Twelve pieces: left end, middle, right end of the selected tab, of the
// others, of the selected tab under the pointer and of the others under it.
// The ends are rounded at the top; the corners stay transparent.
QImage tabSkin() {
  // In the order of the groups in the skin: selected, not selected, then the same two under the
  // pointer.
  const QColor fills[] = {QColor(0x1e, 0x3c, 0x78), QColor(0xb8, 0xc4, 0xd8), QColor(0x28, 0x50, 0xa0),
                          QColor(0xd0, 0xda, 0xe8)};
  QImage skin = canvas(12 * kPiece, kTabH);
  QPainter p(&skin);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int group = 0; group < 4; ++group) {
    p.setBrush(fills[group]);
    // Each group is three pieces wide, so the four start at 0, 30, 60 and 90.
    const qreal x = group * 3 * kPiece;
    // One rounded tab cut into its three pieces: the middle is a plain fill.
    QPainterPath tab;
    // The shape is 8 pixels taller than the skin, so its lower corners fall outside the clip and
    // the tab ends square. The radius of 8 stays within an end piece of 10, which leaves the
    // middle without a curve.
    tab.addRoundedRect(QRectF(x, 0, 3 * kPiece, kTabH + 8), 8, 8);
    p.setClipRect(QRectF(x, 0, 3 * kPiece, kTabH));
    p.drawPath(tab);
  }
  return skin;
}

enum class Glyph { Back, Forward, Close };

QImage button(Glyph glyph, QColor fill) {
  QImage image = canvas(kButton, kButton);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QRectF(2, 2, kButton - 4, kButton - 4));
  // Set only after the disc is drawn, so the disc gets no outline. The polylines below stay open
  // and unfilled although the disc's brush is still set.
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (glyph) {
    case Glyph::Back: p.drawPolyline(QPolygonF{{28, 14}, {18, 24}, {28, 34}}); break;
    case Glyph::Forward: p.drawPolyline(QPolygonF{{20, 14}, {30, 24}, {20, 34}}); break;
    case Glyph::Close:
      p.drawLine(QPointF(16, 16), QPointF(32, 32));
      p.drawLine(QPointF(32, 16), QPointF(16, 32));
      break;
  }
  return image;
}

// The order gives the buttons their indexes, 0 to 2; the tooltips and the setAction calls in the
// constructor rely on it.
QList<QImage> buttonPictures(QColor fill) {
  return {button(Glyph::Back, fill), button(Glyph::Forward, fill), button(Glyph::Close, fill)};
}

QLabel* page(const QString& text, QColor background) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  // A plain child widget shows its parent's background; without this the page's colour would not
  // appear. The label has no parent yet, and the stack it is added to takes ownership.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, background);
  label->setPalette(palette);
  return label;
}

// `format` may hold up to five %d and no other conversion. printf ignores surplus arguments, so
// shorter formats leave the zeros unused.
void print(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  std::printf(format, a, b, c, d, e);
  std::fflush(stdout);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Vy Qt"));

  // Made without a parent, like the widgets below: the layout hands those to `central`, and
  // setCentralWidget gives `central` to the window.
  auto* central = new QWidget;
  central->setAutoFillBackground(true);
  QPalette palette = central->palette();
  palette.setColor(QPalette::Window, QColor(0xc8, 0xd8, 0xb0));
  central->setPalette(palette);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(0);

  m_tabs = new vy::TabStrip;
  m_tabs->setTabs({tr("Seite 1"), tr("Seite 2"), tr("Seite 3")});
  m_tabs->setSkin(tabSkin(), kPiece);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  m_tabs->setUnselectedFont(font);
  m_tabs->setUnselectedColor(QColor(0x20, 0x28, 0x40));
  // The same font object goes on as the bold one, so the unselected font has to be set before
  // this.
  font.setBold(true);
  m_tabs->setSelectedFont(font);
  m_tabs->setSelectedColor(Qt::white);
  m_tabs->setTabSpacing(4);
  layout->addWidget(m_tabs);

  m_pages = new QStackedWidget;
  m_pages->addWidget(page(tr("Seite 1"), QColor(0xf0, 0xe0, 0xe0)));
  m_pages->addWidget(page(tr("Seite 2"), QColor(0xe0, 0xf0, 0xe0)));
  m_pages->addWidget(page(tr("Seite 3"), QColor(0xe0, 0xe0, 0xf0)));
  // The only row with a stretch factor, so spare height goes to the pages and not to the strips.
  layout->addWidget(m_pages, 1);

  m_buttons = new vy::RolloverStrip;
  m_buttons->setPictures(buttonPictures(QColor(0x60, 0x70, 0xa0)), buttonPictures(QColor(0xe0, 0xa0, 0x20)),
                         buttonPictures(QColor(0x30, 0x40, 0x70)));
  m_buttons->setToolTips({tr("Zurück"), tr("Weiter"), tr("Schließen")});
  m_buttons->setRestSizePercent(60);
  layout->addWidget(m_buttons, 0, Qt::AlignRight);

  auto* backAction = new QAction(tr("Zurück"), this);
  auto* forwardAction = new QAction(tr("Weiter"), this);
  auto* closeAction = new QAction(tr("Schließen"), this);
  m_buttons->setAction(0, backAction);
  m_buttons->setAction(1, forwardAction);
  m_buttons->setAction(2, closeAction);

  // Connected after the tabs are set, so nothing is printed for the first page; the stack shows
  // that one by itself.
  connect(m_tabs, &vy::TabStrip::currentChanged, this, &MainWindow::showPage);
  // This only prints. What a button does hangs on its action, connected below.
  connect(m_buttons, &vy::RolloverStrip::clicked, this, &MainWindow::reportClick);
  connect(m_buttons, &vy::RolloverStrip::hoveredChanged, this, &MainWindow::reportHover);
  connect(backAction, &QAction::triggered, this, &MainWindow::back);
  connect(forwardAction, &QAction::triggered, this, &MainWindow::forward);
  connect(closeAction, &QAction::triggered, this, &QWidget::close);

  setCentralWidget(central);
  resize(560, 360);
}

// Call it once the window has been shown, as the layout has not settled the positions before. They
// are relative to the window, not to the screen, and a last line "pages X Y W H" follows the
// buttons.
void MainWindow::printLayout() const {
  for (int i = 0; i < m_tabs->count(); ++i) {
    const QRect r(m_tabs->mapTo(this, m_tabs->tabRect(i).topLeft()), m_tabs->tabRect(i).size());
    print("tab %d %d %d %d %d\n", i, r.x(), r.y(), r.width(), r.height());
  }
  for (int i = 0; i < m_buttons->count(); ++i) {
    const QRect r(m_buttons->mapTo(this, m_buttons->buttonRect(i).topLeft()), m_buttons->buttonRect(i).size());
    print("button %d %d %d %d %d\n", i, r.x(), r.y(), r.width(), r.height());
  }
  const QRect r(m_pages->mapTo(this, QPoint(0, 0)), m_pages->size());
  print("pages %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
}

void MainWindow::showPage(int index) {
  m_pages->setCurrentIndex(index);
  print("currentChanged %d\n", index);
}

void MainWindow::reportClick(int index) { print("clicked %d\n", index); }

void MainWindow::reportHover(int index) { print("hovered %d\n", index); }

// No limit is applied here: on the first tab this asks the strip for -1, and on the last one
// forward asks for 3.
void MainWindow::back() { m_tabs->setCurrentIndex(m_tabs->currentIndex() - 1); }

void MainWindow::forward() { m_tabs->setCurrentIndex(m_tabs->currentIndex() + 1); }
