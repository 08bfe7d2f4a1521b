#include "widgets/LayeredWindow.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/FormClient.h"
#include "platform/Forms.h"
#include "platform/Win32.h"
#include "widgets/internal/Conversions.h"

namespace vy {

namespace {

// Starts the window system's move or sizing from the press being handled,
// as any layered window of the library does.
constexpr std::uintptr_t kMoveByPress = SC_MOVE | 0x1;
constexpr std::uintptr_t kSizeFromCorner = SC_SIZE | 0x8;

}  // namespace

// The form that shows the window: it tells the face of every move and size,
// from the program, the user's drags and the window manager alike.
class LayeredForm : public TForm {
public:
  LayeredForm(LayeredWindowPrivate* d) : TForm(nullptr), FFace(d) {}

protected:
  void Move() override;
  void Resize() override;

private:
  LayeredWindowPrivate* FFace;  // owns this form
};

struct Companion {
  QPointer<QWidget> widget;
  std::unique_ptr<TForm> form;  // shows the widget; the widget is a child of its window
  QPoint offset;
  QSize size;        // fixed size
  QMargins margins;  // kept from the window's edges when the size follows
  bool follows = false;
  bool closable = true;
};

class LayeredWindowPrivate {
public:
  explicit LayeredWindowPrivate(LayeredWindow* q);

  void requestFrame();
  // Composes the picture and the children and hands the frame to the form,
  // unless it is the frame handed last.
  void compose();
  void windowChanged(bool sized);
  void place(Companion& c);
  void watch(QObject* object);
  void pressed(TMouseButton button, int x, int y);
  void quitIfLast();
  Companion* find(QWidget* widget) const;
  void forgetGoneCompanions();

  LayeredWindow* q;
  QImage picture;
  qreal opacity = 1;
  bool movable = true;
  int sizeZone = 0;
  bool composing = false;  // paints go into the frame, not onto the screen
  bool made = false;  // the face's constructor is done
  bool dying = false;
  QTimer frameTimer;
  QImage lastComposed;
  std::uint8_t lastConstant = 0;
  std::unique_ptr<TBitmap> frame;  // what the form is handed
  // Companions before the form, so that they go first.
  std::unique_ptr<LayeredForm> form;
  std::vector<std::unique_ptr<Companion>> companions;
};

void LayeredForm::Move() { FFace->windowChanged(false); }

void LayeredForm::Resize() {
  TForm::Resize();
  FFace->windowChanged(true);
}

LayeredWindowPrivate::LayeredWindowPrivate(LayeredWindow* face) : q(face) {
  widgets::StartLayer();
  form = std::make_unique<LayeredForm>(this);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 640, 480);
  SetWindowLongW(form.get(), GWL_EXSTYLE,
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(GetWindowLongA(form.get(), GWL_EXSTYLE)) |
                                           WS_EX_LAYERED));
  form->SetOnMouseDown([this](TObject*, TMouseButton button, TShiftState, int x, int y) { pressed(button, x, y); });
  form->SetOnCloseQuery([this](TObject*, bool& canClose) {
    // Every close goes through the widget's own, which the program may
    // refuse; an accepted one hides the form.
    canClose = false;
    QPointer<LayeredWindow> alive(q);
    QMetaObject::invokeMethod(
        q, [alive] { if (alive) alive->close(); }, Qt::QueuedConnection);
  });
  frameTimer.setSingleShot(true);
  frameTimer.setInterval(0);
  QObject::connect(&frameTimer, &QTimer::timeout, [this] { compose(); });
}

void LayeredWindowPrivate::requestFrame() {
  if (!dying && !frameTimer.isActive()) frameTimer.start();
}

void LayeredWindowPrivate::compose() {
  const int w = form->Width(), h = form->Height();
  if (dying || w <= 0 || h <= 0) return;
  const qreal scale = q->devicePixelRatioF();
  if (!frame) frame = std::make_unique<TBitmap>();
  if (frame->Scale() != scale) frame->SetScale(scale);
  if (frame->Width() != w || frame->Height() != h) frame->SetSize(w, h);
  QImage image(frame->PixelWidth(), frame->PixelHeight(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    qCWarning(widgets::lcWidgets, "LayeredWindow: no memory for a frame of %d x %d pixels", w, h);
    return;
  }
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    if (!picture.isNull())
      painter.drawImage(QRectF(0, 0, w, h), picture);
    else
      q->paintPicture(painter);
    painter.end();
    QPointer<LayeredWindow> alive(q);
    composing = true;
    painter.begin(&image);
    q->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    if (!alive) return;
    composing = false;
  }
  const auto constant = static_cast<std::uint8_t>(std::lround(opacity * 255));
  // Screen paints of the children follow every frame the toolkit shows, and
  // each asks for a frame: one equal to the frame handed last ends there.
  if (image == lastComposed && image.devicePixelRatio() == lastComposed.devicePixelRatio() &&
      constant == lastConstant)
    return;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(frame->ScanLine(y), image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
  lastComposed = image;
  lastConstant = constant;
  SIZE size{w, h};
  TPoint source{0, 0};
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = constant;
  blend.AlphaFormat = AC_SRC_ALPHA;
  UpdateLayeredWindow(form.get(), nullptr, nullptr, &size, frame->Canvas()->Handle(), &source, 0, &blend, ULW_ALPHA);
}

void LayeredWindowPrivate::windowChanged(bool sized) {
  // Nothing to tell while the face is being made.
  if (dying || !made) return;
  for (auto& c : companions) place(*c);
  if (sized) requestFrame();
  Q_EMIT q->windowGeometryChanged(q->windowGeometry());
}

void LayeredWindowPrivate::place(Companion& c) {
  const QSize size = c.follows ? QSize(form->Width() - c.margins.left() - c.margins.right(),
                                       form->Height() - c.margins.top() - c.margins.bottom())
                               : c.size;
  c.form->SetBounds(form->Left() + c.offset.x(), form->Top() + c.offset.y(), std::max(0, size.width()),
                    std::max(0, size.height()));
  if (c.form->Visible()) c.form->BringToFront();
}

void LayeredWindowPrivate::watch(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Windows of their own (dialogs, menus) are not part of the frame.
  if (!widget || widget->isWindow()) return;
  widget->installEventFilter(q);
  for (QObject* child : widget->children()) watch(child);
}

void LayeredWindowPrivate::pressed(TMouseButton button, int x, int y) {
  if (button != mbLeft) return;
  const bool sizing = sizeZone > 0 && (x >= form->Width() - sizeZone || y >= form->Height() - sizeZone);
  if (!sizing && !movable) return;
  ReleaseCapture();
  SendMessageW(form.get(), WM_SYSCOMMAND, sizing ? kSizeFromCorner : kMoveByPress, 0);
}

void LayeredWindowPrivate::quitIfLast() {
  if (!QGuiApplication::quitOnLastWindowClosed() || !q->testAttribute(Qt::WA_QuitOnClose) || q->isVisible()) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose) && (type == Qt::Window || type == Qt::Dialog)) return;
  }
  QCoreApplication::quit();
}

Companion* LayeredWindowPrivate::find(QWidget* widget) const {
  for (const auto& c : companions)
    if (widget && c->widget == widget) return c.get();
  return nullptr;
}

void LayeredWindowPrivate::forgetGoneCompanions() {
  std::erase_if(companions, [](const std::unique_ptr<Companion>& c) { return c->widget.isNull(); });
}

// --- LayeredWindow --------------------------------------------------------------

LayeredWindow::LayeredWindow() : QWidget(nullptr), d(std::make_unique<LayeredWindowPrivate>(this)) {
  setAttribute(Qt::WA_QuitOnClose);
  SetFormClient(d->form.get(), this);
  installEventFilter(this);
  d->made = true;
}

LayeredWindow::~LayeredWindow() {
  d->dying = true;
  d->frameTimer.stop();
  d->companions.clear();
  // Out of the form's window before the form goes, which would take this
  // widget with it.
  setParent(nullptr);
  d->form.reset();
}

QImage LayeredWindow::picture() const { return d->picture; }

void LayeredWindow::setPicture(const QImage& picture) {
  d->picture = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  update();
  Q_EMIT pictureChanged();
}

qreal LayeredWindow::opacity() const { return d->opacity; }

void LayeredWindow::setOpacity(qreal opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == d->opacity) return;
  d->opacity = opacity;
  d->requestFrame();
  Q_EMIT opacityChanged(opacity);
}

bool LayeredWindow::isMovable() const { return d->movable; }

void LayeredWindow::setMovable(bool movable) {
  if (movable == d->movable) return;
  d->movable = movable;
  Q_EMIT movableChanged(movable);
}

int LayeredWindow::sizeZone() const { return d->sizeZone; }

void LayeredWindow::setSizeZone(int pixels) {
  pixels = std::max(0, pixels);
  if (pixels == d->sizeZone) return;
  d->sizeZone = pixels;
  Q_EMIT sizeZoneChanged(pixels);
}

QSize LayeredWindow::minimumWindowSize() const { return QSize(d->form->MinWidth(), d->form->MinHeight()); }
QSize LayeredWindow::maximumWindowSize() const { return QSize(d->form->MaxWidth(), d->form->MaxHeight()); }

void LayeredWindow::setMinimumWindowSize(const QSize& size) {
  const QSize before = minimumWindowSize(), maxBefore = maximumWindowSize();
  d->form->SetMinSize(size.width(), size.height());
  if (minimumWindowSize() != before) Q_EMIT minimumWindowSizeChanged(minimumWindowSize());
  if (maximumWindowSize() != maxBefore) Q_EMIT maximumWindowSizeChanged(maximumWindowSize());
}

void LayeredWindow::setMaximumWindowSize(const QSize& size) {
  const QSize before = maximumWindowSize();
  d->form->SetMaxSize(size.width(), size.height());
  if (maximumWindowSize() != before) Q_EMIT maximumWindowSizeChanged(maximumWindowSize());
}

QRect LayeredWindow::windowGeometry() const {
  QRect r(d->form->Left(), d->form->Top(), d->form->Width(), d->form->Height());
  // Until the window is shown, the program's move() and resize() stay with
  // this widget (a hidden widget hears of them only when shown), and they
  // are where the window will go.
  if (!d->form->Visible()) {
    if (testAttribute(Qt::WA_Moved) && pos() != QPoint(0, 0)) r.moveTopLeft(pos());
    if (size() != window()->size())
      r.setSize(QSize(d->form->ConstrainWidth(width()), d->form->ConstrainHeight(height())));
  }
  return r;
}

void LayeredWindow::addCompanion(QWidget* companion, const QPoint& offset, const QSize& size) {
  if (!companion || companion == this || d->find(companion)) return;
  auto c = std::make_unique<Companion>();
  c->widget = companion;
  c->offset = offset;
  c->size = size;
  c->form = std::make_unique<TForm>(nullptr);
  c->form->SetBorderStyle(bsNone);
  c->form->SetPosition(poDesigned);
  c->form->SetOwnerForm(d->form.get());
  Companion* raw = c.get();
  c->form->SetOnCloseQuery([raw](TObject*, bool& canClose) { canClose = raw->closable; });
  SetFormClient(c->form.get(), companion);
  companion->show();
  // The widget goes first; its form after it has left the form's window.
  connect(companion, &QObject::destroyed, this, [this] {
    QMetaObject::invokeMethod(
        this, [this] { d->forgetGoneCompanions(); }, Qt::QueuedConnection);
  });
  d->companions.push_back(std::move(c));
  d->place(*raw);
  if (isVisible()) raw->form->Show();
}

void LayeredWindow::addCompanion(QWidget* companion, const QMargins& margins) {
  addCompanion(companion, QPoint(margins.left(), margins.top()), QSize());
  if (Companion* c = d->find(companion)) {
    c->follows = true;
    c->margins = margins;
    d->place(*c);
  }
}

void LayeredWindow::removeCompanion(QWidget* companion) {
  Companion* c = d->find(companion);
  if (!c) return;
  disconnect(companion, &QObject::destroyed, this, nullptr);
  companion->hide();
  companion->setParent(nullptr);
  std::erase_if(d->companions, [c](const std::unique_ptr<Companion>& p) { return p.get() == c; });
}

QList<QWidget*> LayeredWindow::companions() const {
  QList<QWidget*> out;
  for (const auto& c : d->companions)
    if (c->widget) out << c->widget;
  return out;
}

void LayeredWindow::setCompanionClosable(QWidget* companion, bool closable) {
  if (Companion* c = d->find(companion)) c->closable = closable;
}

QRect LayeredWindow::companionGeometry(QWidget* companion) const {
  const Companion* c = d->find(companion);
  if (!c) return {};
  const QRect r(c->form->Left(), c->form->Top(), c->form->Width(), c->form->Height());
  return ProgramPlacesWindows() ? r : r.translated(-d->form->Left(), -d->form->Top());
}

void LayeredWindow::setVisible(bool visible) {
  if (!d || d->dying) {
    QWidget::setVisible(visible);
    return;
  }
  if (visible) {
    // Where the program placed and sized this widget before showing it, the
    // window goes, in one step.
    const QRect r = windowGeometry();
    if (r != QRect(d->form->Left(), d->form->Top(), d->form->Width(), d->form->Height()))
      d->form->SetBounds(r.x(), r.y(), r.width(), r.height());
  }
  QWidget::setVisible(visible);
  if (visible) {
    // The first frame is there before the window is first shown.
    d->frameTimer.stop();
    d->compose();
    d->form->Show();
    for (auto& c : d->companions) {
      d->place(*c);
      c->form->Show();
    }
  } else {
    for (auto& c : d->companions) c->form->Hide();
    d->form->Hide();
  }
}

void LayeredWindow::paintPicture(QPainter&) {}

bool LayeredWindow::event(QEvent* e) {
  if (!d || d->dying) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::Move:
      // The program moved the widget: the window goes there instead.
      if (pos() != QPoint(0, 0) && isWindow() == false && window()->isVisible()) {
        const QPoint to = pos();
        QWidget::move(0, 0);
        d->form->SetBounds(to.x(), to.y(), d->form->Width(), d->form->Height());
      }
      break;
    case QEvent::Resize:
      if (!isWindow() && window()->isVisible() && size() != window()->size())
        d->form->SetBounds(d->form->Left(), d->form->Top(), width(), height());
      break;
    case QEvent::WindowTitleChange:
      // The title is the window's, for the window manager, the task bar and
      // assistive technologies.
      d->form->SetCaption(windowTitle().toStdU16String());
      break;
    case QEvent::WindowIconChange:
      // The window hands its new icon down to this widget again.
      if (QWidget* shown = window(); shown != this && shown->windowIcon().cacheKey() != windowIcon().cacheKey())
        shown->setWindowIcon(windowIcon());
      break;
    case QEvent::Close: {
      const bool handled = QWidget::event(e);
      if (e->isAccepted()) {
        QPointer<LayeredWindow> alive(this);
        QMetaObject::invokeMethod(
            this, [alive] { if (alive && alive->d) alive->d->quitIfLast(); }, Qt::QueuedConnection);
      }
      return handled;
    }
    default:
      break;
  }
  return QWidget::event(e);
}

bool LayeredWindow::eventFilter(QObject* watched, QEvent* e) {
  if (!d || d->dying) return false;
  switch (e->type()) {
    case QEvent::ChildAdded:
      d->watch(static_cast<QChildEvent*>(e)->child());
      d->requestFrame();
      break;
    case QEvent::ChildRemoved:
      if (QObject* child = static_cast<QChildEvent*>(e)->child()) child->removeEventFilter(this);
      d->requestFrame();
      break;
    case QEvent::Paint:
      if (d->composing) break;
      // On the screen the window shows its frame, into which this widget is
      // composed; a paint asked for means that something may have changed.
      if (auto* w = qobject_cast<QWidget*>(watched)) {
        PaintShownFrame(d->form.get(), w, static_cast<QPaintEvent*>(e)->region());
        d->requestFrame();
      }
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace vy
