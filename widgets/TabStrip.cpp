#include "widgets/TabStrip.h"

#include <QEvent>
#include <QPointer>
#include <algorithm>

#include "controls/VyTransTabV3.h"
#include "platform/WidgetHost.h"
#include "widgets/internal/Conversions.h"

namespace vy {

using widgets::lcWidgets;

namespace {

// Selected and not, each in three pieces; then the same under the pointer.
constexpr int kSkinPieces[] = {6, 12};

}  // namespace

// The face's state: the control it shows and what it borrows, and the Qt
// values the program set, kept as given for the getters.
class TabStripPrivate {
public:
  explicit TabStripPrivate(TabStrip* q);

  // Tells the program of a new current index, once per change. The signal's
  // receivers may free the face: nothing of it is touched afterwards.
  void announce();
  // Keeps a tab selected while there are tabs (the list may have shrunk
  // below the selection, or grown from none).
  void settleCurrent();
  void applyFonts();

  TabStrip* q;
  QImage skin;
  int pieceWidth = 0;
  QFont selectedFont, unselectedFont;
  QColor selectedColor, unselectedColor;
  int announced = -1;  // the index currentChanged last carried
  // Declared in this order so that the strip goes first, then its host, then
  // the skin it borrows.
  std::unique_ptr<TImageList> skinList;
  std::unique_ptr<TWidgetHost> host;
  std::unique_ptr<TVyTransTabV3> strip;
};

TabStripPrivate::TabStripPrivate(TabStrip* face) : q(face) {
  widgets::StartLayer();
  host = std::make_unique<TWidgetHost>(nullptr, q);
  strip = std::make_unique<TVyTransTabV3>(nullptr);
  strip->SetParent(host.get());
  strip->SetAlign(alClient);
  host->SetFocusControl(strip.get());
  strip->SetOnPageChange([this](TObject*) { announce(); });
  selectedFont = widgets::ToQFontOf(strip->FontSel());
  unselectedFont = widgets::ToQFontOf(strip->FontUnsel());
  selectedColor = widgets::ToQColor(strip->FontSel().Color());
  unselectedColor = widgets::ToQColor(strip->FontUnsel().Color());
}

void TabStripPrivate::announce() {
  const int now = q->currentIndex();
  if (now == announced) return;
  announced = now;
  Q_EMIT q->currentChanged(now);
}

void TabStripPrivate::settleCurrent() {
  const int n = strip->Tabs().Count();
  const int index = strip->TabIndex();
  // Raises the page change itself when it moves the selection.
  if (n > 0 && (index < 0 || index >= n)) strip->SetTabIndex(std::clamp(index, 0, n - 1));
  else announce();
}

void TabStripPrivate::applyFonts() {
  auto sel = std::make_unique<TFont>();
  widgets::AssignFont(*sel, selectedFont, selectedColor);
  strip->SetFontSel(std::move(sel));
  auto unsel = std::make_unique<TFont>();
  widgets::AssignFont(*unsel, unselectedFont, unselectedColor);
  strip->SetFontUnsel(std::move(unsel));
}

// --- TabStrip -------------------------------------------------------------------

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), d(std::make_unique<TabStripPrivate>(this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TabStrip::~TabStrip() = default;

QStringList TabStrip::tabs() const { return widgets::ToQStringList(d->strip->Tabs()); }

void TabStrip::setTabs(const QStringList& tabs) {
  TStringList list;
  widgets::AssignLines(list, tabs);
  if (list.Text() == d->strip->Tabs().Text()) return;
  QPointer<TabStrip> alive(this);
  d->strip->SetTabs(list);
  d->settleCurrent();
  if (!alive) return;
  updateGeometry();
  Q_EMIT tabsChanged();
}

int TabStrip::addTab(const QString& text) {
  QPointer<TabStrip> alive(this);
  TStringList line;
  widgets::AssignLines(line, {text});
  d->strip->AddTab(line.Strings(0), false);
  const int index = count() - 1;
  d->settleCurrent();
  if (!alive) return index;
  updateGeometry();
  Q_EMIT tabsChanged();
  return index;
}

int TabStrip::count() const { return d->strip->Tabs().Count(); }

int TabStrip::currentIndex() const { return count() == 0 ? -1 : d->strip->TabIndex(); }

void TabStrip::setCurrentIndex(int index) {
  if (index < 0 || index >= count() || index == currentIndex()) return;
  // The strip raises its page change, which announces the new index.
  d->strip->SetTabIndex(index);
}

bool TabStrip::setSkin(const QImage& pieces, int pieceWidth) {
  if (pieces.isNull()) {
    if (d->skin.isNull()) return true;
    d->strip->SetImageList(nullptr);
    d->skinList.reset();
    d->skin = QImage();
    d->pieceWidth = 0;
    updateGeometry();
    Q_EMIT skinChanged();
    return true;
  }
  if (pieceWidth <= 0) {
    qCWarning(lcWidgets, "TabStrip::setSkin: a piece width of %d pixels", pieceWidth);
    return false;
  }
  const std::unique_ptr<TBitmap> bitmap = widgets::ToBitmap(pieces, "TabStrip::setSkin");
  if (!bitmap) return false;
  const int width = bitmap->Width();
  const int count = width % pieceWidth == 0 ? width / pieceWidth : 0;
  if (std::find(std::begin(kSkinPieces), std::end(kSkinPieces), count) == std::end(kSkinPieces)) {
    qCWarning(lcWidgets, "TabStrip::setSkin: %d pixels hold %g pieces of %d; a skin has 6 or 12", width,
              static_cast<double>(width) / pieceWidth, pieceWidth);
    return false;
  }
  auto list = std::make_unique<TImageList>(nullptr);
  list->SetColorDepth(cd32Bit);
  list->SetSize(pieceWidth, bitmap->Height());
  if (list->AddStrip(*bitmap) < 0) {
    qCWarning(lcWidgets, "TabStrip::setSkin: the pieces could not be cut from %d x %d", width, bitmap->Height());
    return false;
  }
  // The strip lets go of the old list before it is freed.
  d->strip->SetImageList(list.get());
  d->skinList = std::move(list);
  d->skin = pieces;
  d->pieceWidth = pieceWidth;
  updateGeometry();
  Q_EMIT skinChanged();
  return true;
}

QImage TabStrip::skin() const { return d->skin; }
int TabStrip::skinPieceWidth() const { return d->pieceWidth; }

QFont TabStrip::selectedFont() const { return d->selectedFont; }
QFont TabStrip::unselectedFont() const { return d->unselectedFont; }
QColor TabStrip::selectedColor() const { return d->selectedColor; }
QColor TabStrip::unselectedColor() const { return d->unselectedColor; }

void TabStrip::setSelectedFont(const QFont& font) {
  if (font == d->selectedFont) return;
  d->selectedFont = font;
  d->applyFonts();
  updateGeometry();
  Q_EMIT selectedFontChanged(font);
}

void TabStrip::setUnselectedFont(const QFont& font) {
  if (font == d->unselectedFont) return;
  d->unselectedFont = font;
  d->applyFonts();
  updateGeometry();
  Q_EMIT unselectedFontChanged(font);
}

void TabStrip::setSelectedColor(const QColor& color) {
  if (color == d->selectedColor) return;
  d->selectedColor = color;
  d->applyFonts();
  Q_EMIT selectedColorChanged(color);
}

void TabStrip::setUnselectedColor(const QColor& color) {
  if (color == d->unselectedColor) return;
  d->unselectedColor = color;
  d->applyFonts();
  Q_EMIT unselectedColorChanged(color);
}

int TabStrip::textIndent() const { return d->strip->TextIndent(); }
int TabStrip::textTop() const { return d->strip->TextTopOffs(); }
int TabStrip::tabSpacing() const { return d->strip->VerticalSpacing(); }

void TabStrip::setTextIndent(int pixels) {
  if (pixels == textIndent()) return;
  d->strip->SetTextIndent(pixels);
  updateGeometry();
  Q_EMIT textIndentChanged(pixels);
}

void TabStrip::setTextTop(int pixels) {
  if (pixels == textTop()) return;
  d->strip->SetTextTopOffs(pixels);
  updateGeometry();
  Q_EMIT textTopChanged(pixels);
}

void TabStrip::setTabSpacing(int pixels) {
  if (pixels == tabSpacing()) return;
  d->strip->SetVerticalSpacing(pixels);
  updateGeometry();
  Q_EMIT tabSpacingChanged(pixels);
}

QRect TabStrip::tabRect(int index) const {
  if (index < 0 || index >= count()) return {};
  const TRect r = d->strip->TabRect(index);
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

QSize TabStrip::sizeHint() const {
  // Measured as the strip measures its captions when it shortens them.
  TCanvas canvas;
  int widest = 0, textHeight = 0;
  for (TFont* font : {&d->strip->FontSel(), &d->strip->FontUnsel()}) {
    canvas.Font().Assign(*font);
    textHeight = std::max(textHeight, canvas.TextHeight(u"Ag"));
    const TStringList& list = d->strip->Tabs();
    for (int i = 0; i < list.Count(); ++i) widest = std::max(widest, canvas.TextWidth(list.Strings(i)));
  }
  const int height = d->skinList ? d->skinList->Height() : 2 * textTop() + textHeight;
  const int tab = textIndent() + widest + d->pieceWidth + tabSpacing();
  return QSize(std::max(1, count()) * tab, height);
}

QSize TabStrip::minimumSizeHint() const {
  // Each tab keeps its two ends; the captions are shortened to fit.
  const int tab = d->pieceWidth > 0 ? 2 * d->pieceWidth : textIndent();
  return QSize(std::max(1, count()) * tab, sizeHint().height());
}

void TabStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) d->strip->SetEnabled(isEnabled());
  QWidget::changeEvent(event);
}

}  // namespace vy
