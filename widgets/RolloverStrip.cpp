#include "widgets/RolloverStrip.h"

#include <QAction>
#include <QEvent>
#include <QPointer>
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

  // A click of the strip, whichever way it came: the program hears of it,
  // then the button's action runs. Receivers may free the face.
  void clicked();
  // The strip raises its repaint notice whenever the hovered button changes.
  void hoverMayHaveChanged();
  // The actions' texts name the buttons that have no tool tip.
  void nameButtons();
  void applyPlacement();
  int count() const { return normal ? normal->Count() : 0; }

  RolloverStrip* q;
  QList<QImage> normalPictures, hoverPictures, pressedPictures;
  Qt::Orientation orientation = Qt::Horizontal;
  Qt::Alignment alignment = Qt::AlignCenter;
  int hovered = -1;  // the index hoveredChanged last carried
  std::vector<QPointer<QAction>> actions;
  std::vector<QMetaObject::Connection> actionWatches;
  // Declared in this order so that the strip goes first, then its host, then
  // what it borrows.
  std::unique_ptr<TImageList> normal, hover, pressed;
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

void RolloverStripPrivate::clicked() {
  const int index = strip->Index();
  // A press on the last pixels of a strip whose extent is no multiple of the
  // button count hits no button.
  if (index < 0 || index >= count()) return;
  QPointer<RolloverStrip> alive(q);
  Q_EMIT q->clicked(index);
  if (!alive) return;
  if (static_cast<size_t>(index) < actions.size())
    if (QAction* a = actions[static_cast<size_t>(index)]) a->trigger();
}

void RolloverStripPrivate::hoverMayHaveChanged() {
  const int now = q->hoveredIndex();
  if (now == hovered) return;
  hovered = now;
  Q_EMIT q->hoveredChanged(now);
}

void RolloverStripPrivate::nameButtons() {
  QStringList names;
  for (const QPointer<QAction>& a : actions) names << (a ? a->iconText() : QString());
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

RolloverStrip::~RolloverStrip() = default;

bool RolloverStrip::setPictures(const QList<QImage>& normal, const QList<QImage>& hover,
                                const QList<QImage>& pressed) {
  std::unique_ptr<TImageList> lists[3];
  if (!normal.isEmpty()) {
    const std::unique_ptr<TBitmap> first = widgets::ToBitmap(normal.front(), "RolloverStrip::setPictures");
    if (!first) return false;
    const QList<QImage>* sources[3] = {&normal, &hover, &pressed};
    const char* names[3] = {"RolloverStrip::setPictures: normal picture", "RolloverStrip::setPictures: hover picture",
                            "RolloverStrip::setPictures: pressed picture"};
    for (int k = 0; k < 3; ++k) {
      lists[k] = std::make_unique<TImageList>(nullptr);
      lists[k]->SetColorDepth(cd32Bit);
      lists[k]->SetSize(first->Width(), first->Height());
      for (const QImage& image : *sources[k])
        if (!widgets::AddImage(*lists[k], image, names[k])) return false;
    }
  }
  // The strip lets go of the old lists before they are freed.
  d->strip->SetImageListHigh(lists[1].get());
  d->strip->SetImageListClick(lists[2].get());
  d->strip->SetImageList(lists[0].get());
  d->normal = std::move(lists[0]);
  d->hover = std::move(lists[1]);
  d->pressed = std::move(lists[2]);
  d->normalPictures = normal;
  d->hoverPictures = hover;
  d->pressedPictures = pressed;
  updateGeometry();
  Q_EMIT picturesChanged();
  return true;
}

QList<QImage> RolloverStrip::pictures() const { return d->normalPictures; }
QList<QImage> RolloverStrip::hoverPictures() const { return d->hoverPictures; }
QList<QImage> RolloverStrip::pressedPictures() const { return d->pressedPictures; }
int RolloverStrip::count() const { return d->count(); }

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

QStringList RolloverStrip::toolTips() const { return widgets::ToQStringList(d->strip->Hints()); }

void RolloverStrip::setToolTips(const QStringList& toolTips) {
  TStringList hints;
  widgets::AssignLines(hints, toolTips);
  if (hints.Text() == d->strip->Hints().Text()) return;
  d->strip->SetHints(hints);
  Q_EMIT toolTipsChanged();
}

void RolloverStrip::setAction(int index, QAction* action) {
  if (index < 0) {
    qCWarning(lcWidgets, "RolloverStrip::setAction: no button has the index %d", index);
    return;
  }
  const auto i = static_cast<size_t>(index);
  if (d->actions.size() <= i) {
    d->actions.resize(i + 1);
    d->actionWatches.resize(i + 1);
  }
  QObject::disconnect(d->actionWatches[i]);
  d->actions[i] = action;
  d->actionWatches[i] = {};
  if (action) d->actionWatches[i] = connect(action, &QAction::changed, this, [this] { d->nameButtons(); });
  d->nameButtons();
}

QAction* RolloverStrip::action(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= d->actions.size()) return nullptr;
  return d->actions[static_cast<size_t>(index)];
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
  if (n == 0) return QSize(0, 0);
  const int w = d->normal->Width(), h = d->normal->Height();
  return d->orientation == Qt::Horizontal ? QSize(n * w, h) : QSize(w, n * h);
}

QSize RolloverStrip::minimumSizeHint() const {
  const int n = count();
  if (n == 0) return QSize(0, 0);
  const int percent = std::clamp(restSizePercent(), 0, 100);
  const int w = d->normal->Width(), h = d->normal->Height();
  // The cross extent stays the pictures': a cell is as high (or wide) as they are.
  if (d->orientation == Qt::Horizontal) return QSize(n * ((w * percent + 99) / 100), h);
  return QSize(w, n * ((h * percent + 99) / 100));
}

void RolloverStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) d->strip->SetEnabled(isEnabled());
  QWidget::changeEvent(event);
}

}  // namespace vy
