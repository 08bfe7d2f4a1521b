#include "widgets/TabStrip.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "controls/VyTransTabV3.h"
#include "platform/WidgetHost.h"
#include "widgets/internal/Conversions.h"

namespace vy {

using widgets::lcWidgets;

namespace {

// Selected and not, each in three pieces; then the same under the pointer.
constexpr int kSkinPieces[] = {6, 12};

UnicodeString OneLine(const QString& text) {
  TStringList line;
  widgets::AssignLines(line, {text});
  return line.Strings(0);
}

}  // namespace

// The face's state: the control it shows and what it borrows, and the Qt
// values the program set, kept as given for the getters.
class TabStripPrivate {
public:
  explicit TabStripPrivate(TabStrip* q);

  // Tells the program of a new current index, once per change (and once
  // when `force`, for a current tab that was replaced). The signal's
  // receivers may free the face: nothing of it is touched afterwards.
  void announce(bool force = false);
  // Keeps a tab selected while there are tabs (the list may have shrunk
  // below the selection, or grown from none).
  void settleCurrent();
  // After the tabs changed: the current index settled and announced, then
  // the layout and tabsChanged. False when a receiver freed the face.
  bool tabsChanged();
  // The fonts and colours to draw with, as the header's order says, handed
  // to the strip; the change signals for those that changed.
  void applyFonts();
  bool widgetFontSet() const;
  bool widgetPaletteSet() const;
  QFont effectiveFont(bool selected) const;
  QColor effectiveColor(bool selected) const;
  bool validIndex(int index) const { return index >= 0 && index < strip->Tabs().Count(); }

  TabStrip* q;
  QImage skin;
  QString skinSource;
  int pieceWidth = 0;
  bool skinCut = false;  // the pieces of `skin` are the strip's image list
  // Set by the program; they win while their flags are set.
  QFont selectedFont, unselectedFont;
  QColor selectedColor, unselectedColor;
  bool selectedFontSet = false, unselectedFontSet = false;
  bool selectedColorSet = false, unselectedColorSet = false;
  // The library's own look.
  QFont defaultSelectedFont, defaultUnselectedFont;
  QColor defaultSelectedColor, defaultUnselectedColor;
  // What the getters said last, for the change signals.
  QFont shownSelectedFont, shownUnselectedFont;
  QColor shownSelectedColor, shownUnselectedColor;
  std::vector<QVariant> data;  // entry i for tab i; may be shorter
  int announced = -1;          // the index currentChanged last carried
  bool replacingCurrent = false;  // the current tab is being removed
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
  strip->SetOnPageChange([this](TObject*) { announce(replacingCurrent); });
  strip->SetOnTabClick([this](TObject*, int index) { Q_EMIT q->tabBarClicked(index); });
  strip->SetOnTabDblClick([this](TObject*, int index) { Q_EMIT q->tabBarDoubleClicked(index); });
  defaultSelectedFont = selectedFont = shownSelectedFont = widgets::ToQFontOf(strip->FontSel());
  defaultUnselectedFont = unselectedFont = shownUnselectedFont = widgets::ToQFontOf(strip->FontUnsel());
  defaultSelectedColor = selectedColor = shownSelectedColor = widgets::ToQColor(strip->FontSel().Color());
  defaultUnselectedColor = unselectedColor = shownUnselectedColor = widgets::ToQColor(strip->FontUnsel().Color());
}

void TabStripPrivate::announce(bool force) {
  const int now = q->currentIndex();
  if (now == announced && !force) return;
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

bool TabStripPrivate::tabsChanged() {
  QPointer<TabStrip> alive(q);
  settleCurrent();
  if (!alive) return false;
  q->updateGeometry();
  Q_EMIT q->tabsChanged();
  return alive;
}

bool TabStripPrivate::widgetFontSet() const {
  // Set on the strip, inherited from a parent that has one set, or from a
  // style sheet: anything but the application's font for this class.
  return q->testAttribute(Qt::WA_SetFont) || q->font() != QApplication::font(q);
}

bool TabStripPrivate::widgetPaletteSet() const {
  return q->testAttribute(Qt::WA_SetPalette) || q->palette() != QApplication::palette(q);
}

QFont TabStripPrivate::effectiveFont(bool selected) const {
  if (selected ? selectedFontSet : unselectedFontSet) return selected ? selectedFont : unselectedFont;
  if (widgetFontSet()) return q->font();
  return selected ? defaultSelectedFont : defaultUnselectedFont;
}

QColor TabStripPrivate::effectiveColor(bool selected) const {
  if (selected ? selectedColorSet : unselectedColorSet) return selected ? selectedColor : unselectedColor;
  if (widgetPaletteSet()) return q->palette().color(QPalette::Active, q->foregroundRole());
  return selected ? defaultSelectedColor : defaultUnselectedColor;
}

void TabStripPrivate::applyFonts() {
  const QFont selFont = effectiveFont(true), unselFont = effectiveFont(false);
  const QColor selColor = effectiveColor(true), unselColor = effectiveColor(false);
  auto sel = std::make_unique<TFont>();
  widgets::AssignFont(*sel, selFont, selColor);
  strip->SetFontSel(std::move(sel));
  auto unsel = std::make_unique<TFont>();
  widgets::AssignFont(*unsel, unselFont, unselColor);
  strip->SetFontUnsel(std::move(unsel));
  strip->SetDisabledColor(widgets::ToColor(q->palette().color(QPalette::Disabled, q->foregroundRole())));
  q->updateGeometry();

  // Receivers may free the face.
  QPointer<TabStrip> alive(q);
  auto tell = [&](auto& shown, const auto& now, auto signal) {
    if (!alive || shown == now) return;
    shown = now;
    Q_EMIT(q->*signal)(now);
  };
  tell(shownSelectedFont, selFont, &TabStrip::selectedFontChanged);
  tell(shownUnselectedFont, unselFont, &TabStrip::unselectedFontChanged);
  tell(shownSelectedColor, selColor, &TabStrip::selectedColorChanged);
  tell(shownUnselectedColor, unselColor, &TabStrip::unselectedColorChanged);
}

// --- TabStrip -------------------------------------------------------------------

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), d(std::make_unique<TabStripPrivate>(this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The disabled colour comes from the palette from the start.
  d->applyFonts();
}

TabStrip::~TabStrip() = default;

QStringList TabStrip::tabs() const { return widgets::ToQStringList(d->strip->Tabs()); }

void TabStrip::setTabs(const QStringList& tabs) {
  TStringList list;
  widgets::AssignLines(list, tabs);
  if (list.Text() == d->strip->Tabs().Text() && list.Count() == count()) return;
  d->strip->SetTabs(list);
  if (d->data.size() > static_cast<size_t>(list.Count())) d->data.resize(static_cast<size_t>(list.Count()));
  d->tabsChanged();
}

int TabStrip::addTab(const QString& text) { return insertTab(-1, text); }

int TabStrip::insertTab(int index, const QString& text) {
  const int n = count();
  if (index < 0 || index > n) index = n;
  d->strip->InsertTab(index, OneLine(text));
  if (static_cast<size_t>(index) <= d->data.size()) d->data.insert(d->data.begin() + index, QVariant());
  d->tabsChanged();
  return index;
}

void TabStrip::removeTab(int index) {
  if (!d->validIndex(index)) return;
  const bool current = index == currentIndex();
  QPointer<TabStrip> alive(this);
  // The strip raises its page change when the current tab goes; the face
  // tells of it then even if the index stays the same number.
  d->replacingCurrent = current;
  d->strip->DeleteTab(index);
  if (!alive) return;
  d->replacingCurrent = false;
  if (static_cast<size_t>(index) < d->data.size()) d->data.erase(d->data.begin() + index);
  d->tabsChanged();
}

void TabStrip::moveTab(int from, int to) {
  if (!d->validIndex(from) || !d->validIndex(to) || from == to) return;
  d->strip->MoveTab(from, to);
  if (d->data.size() < static_cast<size_t>(count())) d->data.resize(static_cast<size_t>(count()));
  if (from < to)
    std::rotate(d->data.begin() + from, d->data.begin() + from + 1, d->data.begin() + to + 1);
  else
    std::rotate(d->data.begin() + to, d->data.begin() + from, d->data.begin() + from + 1);
  QPointer<TabStrip> alive(this);
  Q_EMIT tabMoved(from, to);
  if (alive) d->tabsChanged();
}

int TabStrip::count() const { return d->strip->Tabs().Count(); }

QString TabStrip::tabText(int index) const {
  return d->validIndex(index) ? widgets::ToQStringOf(d->strip->Tabs().Strings(index)) : QString();
}

void TabStrip::setTabText(int index, const QString& text) {
  if (!d->validIndex(index)) return;
  const UnicodeString line = OneLine(text);
  if (line == d->strip->Tabs().Strings(index)) return;
  TStringList list;
  for (int i = 0; i < count(); ++i) list.Add(i == index ? line : d->strip->Tabs().Strings(i));
  d->strip->SetTabs(list);
  d->tabsChanged();
}

QVariant TabStrip::tabData(int index) const {
  if (!d->validIndex(index) || static_cast<size_t>(index) >= d->data.size()) return {};
  return d->data[static_cast<size_t>(index)];
}

void TabStrip::setTabData(int index, const QVariant& data) {
  if (!d->validIndex(index)) return;
  if (d->data.size() <= static_cast<size_t>(index)) d->data.resize(static_cast<size_t>(index) + 1);
  d->data[static_cast<size_t>(index)] = data;
}

QString TabStrip::tabToolTip(int index) const { return widgets::ToQStringOf(d->strip->TabHint(index)); }

void TabStrip::setTabToolTip(int index, const QString& tip) {
  if (d->validIndex(index)) d->strip->SetTabHint(index, widgets::ToUnicode(tip));
}

bool TabStrip::isTabEnabled(int index) const { return d->strip->TabEnabled(index); }

void TabStrip::setTabEnabled(int index, bool enabled) {
  if (!d->validIndex(index)) return;
  d->strip->SetTabEnabled(index, enabled);
  if (enabled || index != currentIndex()) return;
  // As a tab bar does: the current tab disabled hands the selection on to the
  // next enabled tab, else to the nearest one before it.
  int next = -1;
  for (int i = index + 1; i < count() && next < 0; ++i)
    if (isTabEnabled(i)) next = i;
  for (int i = index - 1; i >= 0 && next < 0; --i)
    if (isTabEnabled(i)) next = i;
  setCurrentIndex(next);  // -1 names no tab and is ignored
}

int TabStrip::currentIndex() const { return count() == 0 ? -1 : d->strip->TabIndex(); }

void TabStrip::setCurrentIndex(int index) {
  if (index < 0 || index >= count() || index == currentIndex()) return;
  // The strip raises its page change, which announces the new index.
  d->strip->SetTabIndex(index);
}

bool TabStrip::setSkin(const QImage& pieces, int pieceWidth) {
  if (pieces.isNull()) {
    // The piece width stays as given, for a skin that a source brings later.
    if (d->skin.isNull() && d->pieceWidth == std::max(0, pieceWidth)) return true;
    d->strip->SetImageList(nullptr);
    d->skinList.reset();
    d->skin = QImage();
    d->pieceWidth = std::max(0, pieceWidth);
    d->skinCut = false;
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
  d->skinCut = true;
  updateGeometry();
  Q_EMIT skinChanged();
  return true;
}

QImage TabStrip::skin() const { return d->skin; }
int TabStrip::skinPieceWidth() const { return d->pieceWidth; }
QString TabStrip::skinSource() const { return d->skinSource; }

void TabStrip::setSkinSource(const QString& fileName) {
  if (fileName == d->skinSource) return;
  d->skinSource = fileName;
  QImage image;
  if (!fileName.isEmpty()) {
    QImageReader reader(fileName);
    image = reader.read();
    if (image.isNull())
      qCWarning(lcWidgets, "TabStrip::setSkinSource: %s: %s", qUtf8Printable(fileName),
                qUtf8Printable(reader.errorString()));
  }
  if (image.isNull() || d->pieceWidth > 0) {
    if (!setSkin(image, d->pieceWidth)) Q_EMIT skinChanged();  // the source changed all the same
    return;
  }
  // Cut once the piece width is known.
  d->strip->SetImageList(nullptr);
  d->skinList.reset();
  d->skin = image;
  d->skinCut = false;
  Q_EMIT skinChanged();
}

void TabStrip::setSkinPieceWidth(int pieceWidth) {
  if (pieceWidth == d->pieceWidth && (d->skinCut || d->skin.isNull())) return;
  if (!d->skin.isNull()) {
    setSkin(d->skin, pieceWidth);
    return;
  }
  d->pieceWidth = pieceWidth;
  Q_EMIT skinChanged();
}

QFont TabStrip::selectedFont() const { return d->effectiveFont(true); }
QFont TabStrip::unselectedFont() const { return d->effectiveFont(false); }
QColor TabStrip::selectedColor() const { return d->effectiveColor(true); }
QColor TabStrip::unselectedColor() const { return d->effectiveColor(false); }

void TabStrip::setSelectedFont(const QFont& font) {
  d->selectedFont = font;
  d->selectedFontSet = true;
  d->applyFonts();
}

void TabStrip::resetSelectedFont() {
  d->selectedFontSet = false;
  d->applyFonts();
}

void TabStrip::setUnselectedFont(const QFont& font) {
  d->unselectedFont = font;
  d->unselectedFontSet = true;
  d->applyFonts();
}

void TabStrip::resetUnselectedFont() {
  d->unselectedFontSet = false;
  d->applyFonts();
}

void TabStrip::setSelectedColor(const QColor& color) {
  d->selectedColor = color;
  d->selectedColorSet = true;
  d->applyFonts();
}

void TabStrip::resetSelectedColor() {
  d->selectedColorSet = false;
  d->applyFonts();
}

void TabStrip::setUnselectedColor(const QColor& color) {
  d->unselectedColor = color;
  d->unselectedColorSet = true;
  d->applyFonts();
}

void TabStrip::resetUnselectedColor() {
  d->unselectedColorSet = false;
  d->applyFonts();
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
  const int tab = textIndent() + widest + (d->skinList ? d->pieceWidth : 0) + tabSpacing();
  return QSize(std::max(1, count()) * tab, height);
}

QSize TabStrip::minimumSizeHint() const {
  // Each tab keeps its two ends; the captions are shortened to fit.
  const int tab = d->skinList ? 2 * d->pieceWidth : textIndent();
  return QSize(std::max(1, count()) * tab, sizeHint().height());
}

void TabStrip::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange: d->strip->SetEnabled(isEnabled()); break;
    // A font or palette set on the strip, inherited from a parent or given by
    // a style sheet.
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange: d->applyFonts(); break;
    default: break;
  }
  QWidget::changeEvent(event);
}

}  // namespace vy
