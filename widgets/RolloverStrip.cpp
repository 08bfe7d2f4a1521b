#include "widgets/RolloverStrip.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/VyRollover.h"
#include "platform/Action.h"
#include "platform/WidgetHost.h"
#include "widgets/internal/Conversions.h"

namespace vy {

using widgets::lcWidgets;

namespace {

TOrientation Placement(Qt::Orientation orientation, Qt::Alignment alignment) {
  if (orientation == Qt::Horizontal) {
    if (alignment & Qt::AlignTop) return orLeftTop;
    if (alignment & Qt::AlignBottom) return orBottomRight;
  } else {
    if (alignment & Qt::AlignLeft) return orLeftTop;
    if (alignment & Qt::AlignRight) return orBottomRight;
  }
  return orCenter;
}

}  // namespace

class RolloverStripPrivate {
public:
  explicit RolloverStripPrivate(RolloverStrip* q);

  // A click of the strip, whichever way it came: a checkable button toggles,
  // the program hears of it, then the button's action runs. Receivers may
  // free the face.
  void clicked();
  // The strip raises its repaint notice whenever the hovered button changes.
  void hoverMayHaveChanged();
  // The actions' texts name the buttons that have no tool tip.
  void nameButtons();
  void applyPlacement();
  int count() const { return buttonCount; }

  // One entry per button that has state of its own; may be longer than the
  // count (an action set ahead of its button) or shorter.
  struct Button {
    QIcon icon;
    bool enabled = true, checkable = false, checked = false;
    QPointer<QAction> action;
    QMetaObject::Connection watch, gone;
  };
  Button* button(int index);
  const Button* button(int index) const;
  Button& ensure(int index);
  bool enabledOf(int index) const;
  bool checkableOf(int index) const;
  bool checkedOf(int index) const;
  QIcon iconOf(int index) const;

  // The pictures of every button drawn anew and handed to the strip, with
  // the buttons' state and tool tips. False (with a warning) when a picture
  // could not be taken.
  bool rebuild();
  // The buttons' state and tool tips handed to the strip; toggled() for each
  // checked state that changed. Receivers may free the face.
  void applyStates();
  enum Kind { kNormal, kHover, kPressed, kDisabled };
  QImage picture(int index, Kind kind, QSize size, qreal dpr) const;
  QSize buttonSize() const;
  qreal renderRatio() const;

  RolloverStrip* q;
  int buttonCount = 0;
  QList<QImage> normalPictures, hoverPictures, pressedPictures;
  QStringList toolTips;
  QSize iconSize;
  qreal renderedRatio = 0;  // the ratio the icons were last drawn at
  Qt::Orientation orientation = Qt::Horizontal;
  Qt::Alignment alignment = Qt::AlignCenter;
  int hovered = -1;  // the index hoveredChanged last carried
  std::vector<Button> buttons;
  std::vector<bool> shownChecked;  // what toggled() last told, entry i for button i
  // Declared in this order so that the strip goes first, then its host, then
  // what it borrows.
  std::unique_ptr<TImageList> normal, hover, pressed, disabled;
  std::unique_ptr<TAction> click;
  std::unique_ptr<TWidgetHost> host;
  std::unique_ptr<TVyRollover> strip;
};

RolloverStripPrivate::RolloverStripPrivate(RolloverStrip* face) : q(face) {
  widgets::StartLayer();
  host = std::make_unique<TWidgetHost>(nullptr, q);
  click = std::make_unique<TAction>(nullptr);
  click->SetOnExecute([this](TObject*) { clicked(); });
  strip = std::make_unique<TVyRollover>(nullptr);
  strip->SetParent(host.get());
  strip->SetAlign(alClient);
  strip->SetAction(click.get());
  strip->SetOnNeedsRepaint([this](TObject*) { hoverMayHaveChanged(); });
  host->SetFocusControl(strip.get());
}

RolloverStripPrivate::Button* RolloverStripPrivate::button(int index) {
  return index >= 0 && static_cast<size_t>(index) < buttons.size() ? &buttons[static_cast<size_t>(index)] : nullptr;
}

const RolloverStripPrivate::Button* RolloverStripPrivate::button(int index) const {
  return index >= 0 && static_cast<size_t>(index) < buttons.size() ? &buttons[static_cast<size_t>(index)] : nullptr;
}

RolloverStripPrivate::Button& RolloverStripPrivate::ensure(int index) {
  if (buttons.size() <= static_cast<size_t>(index)) buttons.resize(static_cast<size_t>(index) + 1);
  return buttons[static_cast<size_t>(index)];
}

bool RolloverStripPrivate::enabledOf(int index) const {
  const Button* b = button(index);
  if (!b) return true;
  return b->action ? b->action->isEnabled() : b->enabled;
}

bool RolloverStripPrivate::checkableOf(int index) const {
  const Button* b = button(index);
  if (!b) return false;
  return b->action ? b->action->isCheckable() : b->checkable;
}

bool RolloverStripPrivate::checkedOf(int index) const {
  const Button* b = button(index);
  if (!b || !checkableOf(index)) return false;
  return b->action ? b->action->isChecked() : b->checked;
}

QIcon RolloverStripPrivate::iconOf(int index) const {
  const Button* b = button(index);
  if (!b) return {};
  if (b->action && !b->action->icon().isNull()) return b->action->icon();
  return b->icon;
}

qreal RolloverStripPrivate::renderRatio() const {
  // Whole device pixels per pixel: a picture of a fractional ratio would not
  // be a whole number of pixels; the strip scales it down as it draws.
  return std::max<qreal>(1, std::ceil(q->devicePixelRatioF() - 0.01));
}

QSize RolloverStripPrivate::buttonSize() const {
  if (!normalPictures.isEmpty()) return normalPictures.front().deviceIndependentSize().toSize();
  if (iconSize.isValid()) return iconSize;
  for (int i = 0; i < buttonCount; ++i) {
    const QList<QSize> sizes = iconOf(i).availableSizes();
    if (!sizes.isEmpty())
      return *std::min_element(sizes.begin(), sizes.end(),
                               [](QSize a, QSize b) { return a.width() * a.height() < b.width() * b.height(); });
  }
  return QSize(32, 32);
}

namespace {

// `size` at `dpr` exactly, the icon's pixmap for that mode and state drawn
// into it, scaled to fit and centred.
QImage Render(const QIcon& icon, QSize size, qreal dpr, QIcon::Mode mode, QIcon::State state) {
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(dpr);
  if (icon.isNull()) return image;
  const QPixmap pixmap = icon.pixmap(size, dpr, mode, state);
  if (pixmap.isNull()) return image;
  QSizeF drawn = pixmap.deviceIndependentSize();
  drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
  const QPointF at((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2);
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(QRectF(at, drawn), pixmap, QRectF(pixmap.rect()));
  return image;
}

}  // namespace

QImage RolloverStripPrivate::picture(int index, Kind kind, QSize size, qreal dpr) const {
  const QIcon icon = iconOf(index);
  const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled};
  if (!icon.isNull())
    return Render(icon, size, dpr, modes[kind], kind == kPressed ? QIcon::On : QIcon::Off);
  if (index < normalPictures.size()) {
    const QImage& rest = normalPictures[index];
    switch (kind) {
      case kNormal: return rest;
      case kHover: return index < hoverPictures.size() ? hoverPictures[index] : rest;
      case kPressed: return index < pressedPictures.size() ? pressedPictures[index] : rest;
      case kDisabled: {
        QPixmap pixmap = QPixmap::fromImage(rest);
        return Render(QIcon(pixmap), size, rest.devicePixelRatio(), QIcon::Disabled, QIcon::Off);
      }
    }
  }
  return Render(QIcon(), size, dpr, QIcon::Normal, QIcon::Off);
}

bool RolloverStripPrivate::rebuild() {
  std::unique_ptr<TImageList> lists[4];
  if (buttonCount > 0) {
    const QSize size = buttonSize();
    const qreal dpr = normalPictures.isEmpty() ? renderRatio() : normalPictures.front().devicePixelRatio();
    renderedRatio = renderRatio();
    const char* names[4] = {"RolloverStrip: normal picture", "RolloverStrip: hover picture",
                            "RolloverStrip: pressed picture", "RolloverStrip: disabled picture"};
    for (int k = 0; k < 4; ++k) {
      lists[k] = std::make_unique<TImageList>(nullptr);
      lists[k]->SetColorDepth(cd32Bit);
      lists[k]->SetSize(size.width(), size.height());
      for (int i = 0; i < buttonCount; ++i)
        if (!widgets::AddImage(*lists[k], picture(i, static_cast<Kind>(k), size, dpr), names[k])) return false;
    }
  }
  // The strip lets go of the old lists before they are freed.
  strip->SetImageListHigh(lists[1].get());
  strip->SetImageListClick(lists[2].get());
  strip->SetImageListDisabled(lists[3].get());
  strip->SetImageList(lists[0].get());
  normal = std::move(lists[0]);
  hover = std::move(lists[1]);
  pressed = std::move(lists[2]);
  disabled = std::move(lists[3]);
  return true;
}

void RolloverStripPrivate::applyStates() {
  TStringList hints;
  QStringList tips;
  for (int i = 0; i < buttonCount; ++i) {
    strip->SetButtonEnabled(i, enabledOf(i));
    strip->SetButtonChecked(i, checkedOf(i));
    const Button* b = button(i);
    tips << (b && b->action ? b->action->toolTip() : toolTips.value(i));
  }
  widgets::AssignLines(hints, tips);
  if (hints.Text() != strip->Hints().Text()) strip->SetHints(hints);
  nameButtons();

  // A receiver may free the face, and this state with it: nothing of it is
  // read after a signal unless the face is still there.
  QPointer<RolloverStrip> alive(q);
  const int n = buttonCount;
  shownChecked.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool now = checkedOf(i);
    if (shownChecked[static_cast<size_t>(i)] == now) continue;
    shownChecked[static_cast<size_t>(i)] = now;
    Q_EMIT q->toggled(i, now);
    if (!alive) return;
  }
}

void RolloverStripPrivate::clicked() {
  const int index = strip->Index();
  // A press on the last pixels of a strip whose extent is no multiple of the
  // button count hits no button.
  if (index < 0 || index >= count() || !enabledOf(index)) return;
  QPointer<RolloverStrip> alive(q);
  const QPointer<QAction> action = button(index) ? button(index)->action : nullptr;
  if (checkableOf(index)) {
    // A checkable action toggles itself; its change comes back to the button.
    if (action) {
      action->trigger();
    } else {
      Button& b = ensure(index);
      b.checked = !b.checked;
      applyStates();
    }
    if (!alive) return;
  }
  Q_EMIT q->clicked(index);
  if (!alive) return;
  if (action && !action->isCheckable()) action->trigger();
}

void RolloverStripPrivate::hoverMayHaveChanged() {
  const int now = q->hoveredIndex();
  if (now == hovered) return;
  hovered = now;
  Q_EMIT q->hoveredChanged(now);
}

void RolloverStripPrivate::nameButtons() {
  QStringList names;
  for (const Button& b : buttons) names << (b.action ? b.action->iconText() : QString());
  TStringList lines;
  widgets::AssignLines(lines, names);
  strip->SetAccessibleNames(lines);
}

void RolloverStripPrivate::applyPlacement() {
  strip->SetHorizontal(orientation == Qt::Horizontal);
  strip->SetOrientation(Placement(orientation, alignment));
}

// --- RolloverStrip ----------------------------------------------------------------

RolloverStrip::RolloverStrip(QWidget* parent) : QWidget(parent), d(std::make_unique<RolloverStripPrivate>(this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

RolloverStrip::~RolloverStrip() {
  // Actions that are the strip's children go after this body, with the face's
  // state already gone: they must not reach it.
  for (RolloverStripPrivate::Button& b : d->buttons) {
    QObject::disconnect(b.watch);
    QObject::disconnect(b.gone);
  }
}

bool RolloverStrip::setPictures(const QList<QImage>& normal, const QList<QImage>& hover,
                                const QList<QImage>& pressed) {
  // Every picture is checked against the first normal one before anything
  // changes.
  if (!normal.isEmpty()) {
    const std::unique_ptr<TBitmap> first = widgets::ToBitmap(normal.front(), "RolloverStrip::setPictures");
    if (!first) return false;
    const QList<QImage>* sources[3] = {&normal, &hover, &pressed};
    const char* names[3] = {"RolloverStrip::setPictures: normal picture", "RolloverStrip::setPictures: hover picture",
                            "RolloverStrip::setPictures: pressed picture"};
    for (int k = 0; k < 3; ++k) {
      TImageList check(nullptr);
      check.SetColorDepth(cd32Bit);
      check.SetSize(first->Width(), first->Height());
      for (const QImage& image : *sources[k])
        if (!widgets::AddImage(check, image, names[k])) return false;
    }
  }
  d->normalPictures = normal;
  d->hoverPictures = hover;
  d->pressedPictures = pressed;
  d->buttonCount = static_cast<int>(normal.size());
  for (RolloverStripPrivate::Button& b : d->buttons) b.icon = QIcon();
  d->rebuild();
  d->applyStates();
  updateGeometry();
  Q_EMIT picturesChanged();
  return true;
}

QList<QImage> RolloverStrip::pictures() const { return d->normalPictures; }
QList<QImage> RolloverStrip::hoverPictures() const { return d->hoverPictures; }
QList<QImage> RolloverStrip::pressedPictures() const { return d->pressedPictures; }
int RolloverStrip::count() const { return d->count(); }

void RolloverStrip::setIcons(const QList<QIcon>& icons) {
  d->normalPictures.clear();
  d->hoverPictures.clear();
  d->pressedPictures.clear();
  d->buttonCount = static_cast<int>(icons.size());
  for (RolloverStripPrivate::Button& b : d->buttons) b.icon = QIcon();
  for (int i = 0; i < d->buttonCount; ++i) d->ensure(i).icon = icons[i];
  d->rebuild();
  d->applyStates();
  updateGeometry();
  Q_EMIT picturesChanged();
}

QList<QIcon> RolloverStrip::icons() const {
  QList<QIcon> out;
  for (int i = 0; i < count(); ++i) out << icon(i);
  return out;
}

QIcon RolloverStrip::icon(int index) const {
  const RolloverStripPrivate::Button* b = d->button(index);
  return b && index < count() ? b->icon : QIcon();
}

void RolloverStrip::setIcon(int index, const QIcon& icon) {
  if (index < 0 || index >= count()) return;
  d->ensure(index).icon = icon;
  d->rebuild();
  updateGeometry();
  Q_EMIT picturesChanged();
}

int RolloverStrip::addAction(QAction* action) {
  const int index = count();
  ++d->buttonCount;
  d->ensure(index).icon = QIcon();
  // setAction draws the pictures anew and tells of the new button.
  setAction(index, action);
  updateGeometry();
  Q_EMIT picturesChanged();
  return index;
}

QSize RolloverStrip::iconSize() const { return d->buttonSize(); }

void RolloverStrip::setIconSize(const QSize& size) {
  if (size == d->iconSize) return;
  d->iconSize = size;
  if (d->normalPictures.isEmpty()) {
    d->rebuild();
    updateGeometry();
  }
  Q_EMIT iconSizeChanged(iconSize());
}

bool RolloverStrip::isButtonEnabled(int index) const { return d->enabledOf(index); }

void RolloverStrip::setButtonEnabled(int index, bool enabled) {
  if (index < 0) return;
  d->ensure(index).enabled = enabled;
  d->applyStates();
}

bool RolloverStrip::isButtonCheckable(int index) const { return d->checkableOf(index); }

void RolloverStrip::setButtonCheckable(int index, bool checkable) {
  if (index < 0) return;
  d->ensure(index).checkable = checkable;
  d->applyStates();
}

bool RolloverStrip::isButtonChecked(int index) const { return d->checkedOf(index); }

void RolloverStrip::setButtonChecked(int index, bool checked) {
  if (index < 0) return;
  RolloverStripPrivate::Button& b = d->ensure(index);
  // As QAbstractButton: a button that is not checkable is never checked.
  if (b.action) {
    if (b.action->isCheckable()) b.action->setChecked(checked);
    return;
  }
  b.checked = checked;
  d->applyStates();
}

Qt::Orientation RolloverStrip::orientation() const { return d->orientation; }

void RolloverStrip::setOrientation(Qt::Orientation orientation) {
  if (orientation == d->orientation) return;
  d->orientation = orientation;
  d->applyPlacement();
  if (orientation == Qt::Horizontal)
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  else
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  updateGeometry();
  Q_EMIT orientationChanged(orientation);
}

Qt::Alignment RolloverStrip::alignment() const { return d->alignment; }

void RolloverStrip::setAlignment(Qt::Alignment alignment) {
  if (alignment == d->alignment) return;
  d->alignment = alignment;
  d->applyPlacement();
  Q_EMIT alignmentChanged(alignment);
}

int RolloverStrip::restSizePercent() const { return d->strip->SizePercentUnselected(); }

void RolloverStrip::setRestSizePercent(int percent) {
  if (percent == restSizePercent()) return;
  d->strip->SetSizePercentUnselected(percent);
  updateGeometry();
  Q_EMIT restSizePercentChanged(percent);
}

int RolloverStrip::zoomStep() const { return d->strip->Increment(); }

void RolloverStrip::setZoomStep(int points) {
  const int before = zoomStep();
  d->strip->SetIncrement(points);
  if (zoomStep() != before) Q_EMIT zoomStepChanged(zoomStep());
}

int RolloverStrip::zoomInterval() const { return d->strip->Timerintervall(); }

void RolloverStrip::setZoomInterval(int milliseconds) {
  if (milliseconds == zoomInterval()) return;
  d->strip->SetTimerintervall(milliseconds);
  Q_EMIT zoomIntervalChanged(milliseconds);
}

QStringList RolloverStrip::toolTips() const { return d->toolTips; }

void RolloverStrip::setToolTips(const QStringList& toolTips) {
  TStringList lines;
  widgets::AssignLines(lines, toolTips);
  const QStringList oneLine = widgets::ToQStringList(lines);
  if (oneLine == d->toolTips) return;
  d->toolTips = oneLine;
  d->applyStates();
  Q_EMIT toolTipsChanged();
}

void RolloverStrip::setAction(int index, QAction* action) {
  if (index < 0) {
    qCWarning(lcWidgets, "RolloverStrip::setAction: no button has the index %d", index);
    return;
  }
  RolloverStripPrivate::Button& b = d->ensure(index);
  QObject::disconnect(b.watch);
  QObject::disconnect(b.gone);
  b.action = action;
  b.watch = b.gone = {};
  if (action) {
    // Whatever changes in the action (enabled, checked, icon, texts) shows on
    // its button; a deleted action leaves the button to its own state.
    b.watch = connect(action, &QAction::changed, this, [this] {
      d->rebuild();
      d->applyStates();
    });
    b.gone = connect(action, &QObject::destroyed, this, [this] {
      d->rebuild();
      d->applyStates();
    });
  }
  d->rebuild();
  d->applyStates();
}

QAction* RolloverStrip::action(int index) const {
  const RolloverStripPrivate::Button* b = d->button(index);
  return b ? b->action.data() : nullptr;
}

int RolloverStrip::hoveredIndex() const {
  const int i = d->strip->MouseOverIndex();
  return i >= 0 && i < count() ? i : -1;
}

QRect RolloverStrip::buttonRect(int index) const {
  if (index < 0 || index >= count()) return {};
  const TRect r = d->strip->ButtonRect(index);
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

QSize RolloverStrip::sizeHint() const {
  const int n = count();
  if (n == 0 || !d->normal) return QSize(0, 0);
  const int w = d->normal->Width(), h = d->normal->Height();
  return d->orientation == Qt::Horizontal ? QSize(n * w, h) : QSize(w, n * h);
}

QSize RolloverStrip::minimumSizeHint() const {
  const int n = count();
  if (n == 0 || !d->normal) return QSize(0, 0);
  const int percent = std::clamp(restSizePercent(), 0, 100);
  const int w = d->normal->Width(), h = d->normal->Height();
  // The cross extent stays the pictures': a cell is as high (or wide) as they are.
  if (d->orientation == Qt::Horizontal) return QSize(n * ((w * percent + 99) / 100), h);
  return QSize(w, n * ((h * percent + 99) / 100));
}

void RolloverStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) d->strip->SetEnabled(isEnabled());
  // Disabled pictures made from pictures are greyed with the style's colours.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) d->rebuild();
  QWidget::changeEvent(event);
}

bool RolloverStrip::event(QEvent* event) {
  // Icons are drawn anew for the density of the screen the strip is shown on.
  if ((event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal) &&
      d->normalPictures.isEmpty() && d->count() > 0 && d->renderRatio() != d->renderedRatio)
    d->rebuild();
  return QWidget::event(event);
}

}  // namespace vy
