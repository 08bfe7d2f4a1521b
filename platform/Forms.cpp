#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSessionManager>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Fonts.h"
#include "platform/internal/Painting.h"
#include "platform/internal/Forms.h"
#include "platform/internal/WindowSystem.h"

namespace vy {

TApplication* Application = nullptr;

namespace {

// Sees every key before the toolkit hands it to a widget: notes that the
// keyboard is in use in the window, and lets the form of the focused widget
// preview it. Keys arrive at the native window once each, so that is where
// they are watched.
class KeyWatcher : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || !receiver->isWindowType()) return false;
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowHandle() == receiver) top = w;
    if (!dynamic_cast<ControlWidget*>(top)) return false;
    if (e->type() == QEvent::KeyPress) NoteKeyboardUse(top);
    FormWidget* form = NearestForm(top->focusWidget() ? top->focusWidget() : top);
    return form && form->previewKey(static_cast<QKeyEvent*>(e));
  }
};

void WatchKeys() {
  static QPointer<KeyWatcher> watcher;
  if (watcher || !qApp) return;
  // Goes with the application object; a later one gets a watcher of its own.
  watcher = new KeyWatcher(qApp);
  qApp->installEventFilter(watcher);
}

// The widgets of `form` that the Tab key stops at, in tab order. Those of a
// window shown inside it belong to that window.
std::vector<QWidget*> TabChain(FormWidget* form) {
  std::vector<QWidget*> chain;
  if (!form) return chain;
  QWidget* w = form->nextInFocusChain();
  for (int guard = 0; w && w != form && guard < 100000; ++guard, w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isEnabled() || !w->isVisibleTo(form)) continue;
    if (w->parentWidget() && NearestForm(w->parentWidget()) == form) chain.push_back(w);
  }
  return chain;
}

// Gives `w` the focus as the Tab key would.
void TabTo(QWidget* w, bool forward) {
  // Noted first, so that the control shows its mark as it takes the focus.
  NoteKeyboardUse(w->window());
  if (!w->isActiveWindow()) w->activateWindow();
  w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

}  // namespace

FormWidget* NearestForm(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* f = dynamic_cast<FormWidget*>(w)) return f;
  return nullptr;
}

// --- FormWidget ----------------------------------------------------------------

FormWidget::FormWidget(TForm* f) : ControlWidget(f, nullptr), LayeredSurface(this) {}

TForm* FormWidget::form() const { return static_cast<TForm*>(control); }

FormWidget* FormWidgetOf(TForm* form) { return static_cast<FormWidget*>(NativeWidget(form)); }

bool FormWidget::isLayered() const { return form() && form()->Layered(); }

QRect FormWidget::surfaceGeometry() const {
  TForm* f = form();
  return f ? QRect(f->Left(), f->Top(), f->Width(), f->Height()) : geometry();
}

void FormWidget::setSurfaceGeometry(const QRect& r) {
  if (TForm* f = form()) f->SetBounds(r.x(), r.y(), r.width(), r.height());
}

QSize FormWidget::constrainSurfaceSize(const QSize& size) const {
  TForm* f = form();
  return f ? QSize(f->ConstrainWidth(size.width()), f->ConstrainHeight(size.height())) : size;
}

void FormWidget::surfaceReleaseTaken() {
  if (TForm* f = form()) f->impl().pressedLeft = false;
}

void FormWidget::followScale() {
  const double scale = devicePixelRatioF();
  if (scale == knownScale) return;
  const double before = knownScale != 0 ? knownScale : DeviceScale();
  knownScale = scale;
  TForm* f = form();
  if (!f) return;
  if (Application && Application->MainForm() == f) SetDeviceScale(scale);
  applyShape();
  if (scale == before) return;
  // From the event loop: this may run inside a paint.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (TForm* form = this->form()) form->Resize();
      },
      Qt::QueuedConnection);
}

void FormWidget::pressedInside() {
  // Window managers raise a window that is clicked; the windows that belong
  // to it go back above it first.
  if (TForm* f = form()) f->RaiseOwnedWindows();
}

void FormWidget::paintEvent(QPaintEvent* e) {
  painted(e->region());
  TForm* f = form();
  if (!f) return;
  // Some platforms change the ratio with no event to say so.
  followScale();
  DispatchScope scope(this);
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!f->Layered()) {
    const bool keyed = f->TransparentColor() && ColorToRGB(f->Color()) == ColorToRGB(f->TransparentColorValue());
    // A window shown inside another lets that one's picture through where it
    // is keyed, instead of clearing it.
    if (!keyed)
      painter.fillRect(rect(), ToQColor(f->Color()));
    else if (isWindow())
      painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DeviceContext& dc = f->Canvas()->impl().dc;
    dc.painter = [&painter] { return &painter; };
    TComponent::Guard alive(f);
    f->Paint();
    if (!alive) return;
    dc = DeviceContext{};
    painter.setCompositionMode(QPainter::CompositionMode_Source);
  }
  // A window that became layered during its own paint shows its frame at once.
  if (isLayered()) paintFrame(painter, this, rect());
}

bool FormWidget::previewKey(QKeyEvent* e) {
  TForm* f = form();
  if (!f || !f->KeyPreview() || Departing(f)) return false;
  TKey key = 0;
  TShiftState shift = 0;
  const bool release = e->type() == QEvent::KeyRelease;
  if ((release && e->isAutoRepeat()) || !ToKey(e, key, shift)) return false;
  DispatchScope scope(this);
  if (release)
    ControlBridge::keyUp(f, key, shift);
  else
    ControlBridge::keyDown(f, key, shift);
  return key == 0;
}

void FormWidget::keyPressEvent(QKeyEvent* e) {
  // A previewing form has seen the key already.
  if (TForm* f = form(); f && f->KeyPreview()) {
    e->ignore();
    return;
  }
  ControlWidget::keyPressEvent(e);
}

void FormWidget::keyReleaseEvent(QKeyEvent* e) {
  if (TForm* f = form(); f && f->KeyPreview()) {
    e->ignore();
    return;
  }
  ControlWidget::keyReleaseEvent(e);
}

bool FormWidget::event(QEvent* e) {
  // Window managers raise a window that is activated; its own windows go
  // back above it.
  if (e->type() == QEvent::WindowActivate)
    if (TForm* f = form()) f->RaiseOwnedWindows();
  // A native window made anew has no shape yet.
  if (e->type() == QEvent::WinIdChange || e->type() == QEvent::Show) applyShape();
  if (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) followScale();
  return ControlWidget::event(e);
}

void FormWidget::resizeEvent(QResizeEvent* e) {
  if (TForm* f = form(); f && !f->AcceptNativeSize(e->size().width(), e->size().height())) return;
  ControlWidget::resizeEvent(e);
}

void FormWidget::moveEvent(QMoveEvent*) {
  // Only a window of its own is moved by the window system; one shown inside
  // another goes where its form puts it.
  if (!isWindow()) return;
  // The form's place is its client area; the event reports the frame's.
  if (TForm* f = form()) f->NativeMoved(geometry().x(), geometry().y());
}

void FormWidget::closeEvent(QCloseEvent* e) {
  // Every close request goes through Close, which asks OnCloseQuery and then
  // hides the window or ends the application itself.
  e->ignore();
  if (TForm* f = form()) f->Close();
}

// --- TForm -----------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, NoWidget{}), FCanvas(std::make_unique<TCanvas>()) {
  auto* w = new FormWidget(this);
  w->setAttribute(Qt::WA_QuitOnClose, false);
  w->setMouseTracking(false);
  w->hide();
  // Each form decides for its own controls, also when shown inside another.
  SetSuppressesChildPaint(w, false);
  AttachWidget(w);
  TControl::SetVisible(false);
  FollowScreens();
  WatchKeys();
}

void TForm::FollowScreens() {
  const auto fit = [this] {
    if (!QGuiApplication::primaryScreen()) return;
    const QSize all = LayeredSurface::ScreensSize();
    SetMaxSize(all.width(), all.height());
  };
  fit();
  // Screens come and go while the program runs; the limit goes with them.
  LayeredSurface::FollowScreens(NativeWidget(this), fit);
}

TForm::~TForm() {
  DoDestroy();
  SetOwnerForm(nullptr);
  for (TForm* owned : FOwnedForms) owned->FOwnerForm = nullptr;
}

void TForm::SetOwnerForm(TForm* owner) {
  if (owner == FOwnerForm || owner == this) return;
  if (FOwnerForm) std::erase(FOwnerForm->FOwnedForms, this);
  FOwnerForm = owner;
  if (owner) owner->FOwnedForms.push_back(this);
}

void TForm::DoCreate() {
  TComponent::Guard alive(this);
  if (FOnCreate) std::invoke(TNotifyEvent(FOnCreate), this);
  if (alive && FVisibleOnCreate) SetVisible(true);
}

void TForm::DoDestroy() {
  if (FDestroyDone) return;
  FDestroyDone = true;
  BeginDestroy();
  if (FOnDestroy) std::invoke(TNotifyEvent(FOnDestroy), this);
}

void TForm::SetCaption(const UnicodeString& caption) {
  FCaption = caption;
  if (QWidget* w = NativeWidget(this)) w->setWindowTitle(ToQString(caption));
}

void TForm::SetColor(TColor color) {
  FColor = color;
  Invalidate();
}

void TForm::SetBorderStyle(TBorderStyle style) {
  FBorderStyle = style;
  QWidget* w = NativeWidget(this);
  if (!w) return;
  const bool wasVisible = w->isVisible();
  w->setWindowFlag(Qt::FramelessWindowHint, style == bsNone);
  // A frameless window may show its own shape and translucency; the toolkit
  // needs to know before the window is first shown.
  w->setAttribute(Qt::WA_TranslucentBackground, style == bsNone);
  if (wasVisible) w->show();
}

void TForm::SetTransparentColor(bool on) {
  FTransparentColor = on;
  Invalidate();
}

void TForm::SetTransparentColorValue(TColor color) {
  FTransparentColorValue = color;
  Invalidate();
}

void TForm::FontChanged() {
  if (QWidget* w = NativeWidget(this)) w->setFont(ToQFont(FFont));
}

void TForm::SetMinSize(int w, int h) {
  FMinWidth = std::max(0, w);
  FMinHeight = std::max(0, h);
  FMaxWidth = std::max(FMaxWidth, FMinWidth);
  FMaxHeight = std::max(FMaxHeight, FMinHeight);
  ApplySizeLimits();
}

void TForm::SetMaxSize(int w, int h) {
  FMaxWidth = std::max(FMinWidth, w);
  FMaxHeight = std::max(FMinHeight, h);
  ApplySizeLimits();
}

void TForm::ApplySizeLimits() {
  if (QWidget* w = NativeWidget(this)) {
    // The toolkit passes these on as the window's size hints, so that the
    // window manager's own sizing stops at them too.
    w->setMinimumSize(FMinWidth, FMinHeight);
    w->setMaximumSize(FMaxWidth, FMaxHeight);
  }
  if (ConstrainWidth(Width()) != Width() || ConstrainHeight(Height()) != Height())
    SetBounds(Left(), Top(), Width(), Height());
}

bool TForm::AcceptNativeSize(int w, int h) {
  const int cw = ConstrainWidth(w), ch = ConstrainHeight(h);
  if (cw == w && ch == h) return true;
  // A window manager that ignores the size hints (or a program that sizes
  // the window directly) is answered with the nearest allowed size.
  if (QWidget* widget = NativeWidget(this)) widget->resize(cw, ch);
  return false;
}

void TForm::SyncNativeVisibility() {
  QWidget* w = NativeWidget(this);
  if (!w || !Visible()) return;
  const bool empty = Width() <= 0 || Height() <= 0;
  if (w->isVisible() == empty) w->setVisible(!empty);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = ConstrainWidth(AWidth);
  AHeight = ConstrainHeight(AHeight);
  QWidget* w = NativeWidget(this);
  const bool moved = ALeft != Left() || ATop != Top();
  if (moved) FPlaced = true;
  if (!FShown && FPosition == poDefaultPosOnly && !FPlaced && w) {
    // Only the size reaches the window system until the window is first
    // shown, so that the window system places it.
    const QSize before = w->size();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    w->setAttribute(Qt::WA_Moved, false);
    if (w->size() != before) w->resize(Width(), Height());
  } else {
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (moved) WindowSystem::Current().Placed(*this);
  }
  SyncNativeVisibility();
  if (moved) {
    TComponent::Guard alive(this);
    Move();
    if (!alive) return;
  }
}

void TForm::NativeMoved(int x, int y) {
  // Where the window system tells no program where its windows are, what the
  // toolkit reports is no place: the form stays where the program put it.
  if (!WindowSystem::Current().PlacesWindows()) return;
  if (!FShown || (x == Left() && y == Top())) return;
  TControl::SetBounds(x, y, Width(), Height());
  Move();
}

void TForm::SetVisible(bool v) {
  QWidget* w = NativeWidget(this);
  const bool emptySize = Width() <= 0 || Height() <= 0;
  if (v == Visible() && w && (w->isVisible() == v || (v && emptySize))) return;
  if (v) {
    TComponent::Guard alive(this);
    if (FOnShow) std::invoke(TNotifyEvent(FOnShow), this);
    if (!alive) return;
    if (TForm* owner = Owner(); w && !FShown && owner) {
      WindowSystem::Current().AttachOwned(*this, *owner);
      ApplyGeometry();
    }
    if (w && w->isWindow() && (FPlaced || FPosition == poDesigned)) w->move(Left(), Top());
    TControl::SetVisible(true);
    FShown = true;
    SyncNativeVisibility();
    RaiseOwnedWindows();
  } else {
    TControl::SetVisible(false);
  }
}

TForm* TForm::Owner() const {
  if (FOwnerForm) return FOwnerForm;
  const bool ownedByMain = Application && Application->MainFormOnTaskBar() && Application->MainForm() &&
                           Application->MainForm() != this;
  return ownedByMain ? Application->MainForm() : nullptr;
}

void TForm::Close() {
  if (!CloseQuery()) return;
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
  } else {
    Hide();
  }
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (FOnCloseQuery) std::invoke(TCloseQueryEvent(FOnCloseQuery), this, canClose);
  return canClose;
}

void TForm::BringToFront() {
  WindowSystem::Current().Raise(*this);
  RaiseOwnedWindows();
}

void TForm::RaiseOwnedWindows() {
  // A copy: raising runs no program code today, but the list is the owner's.
  for (TForm* owned : std::vector<TForm*>(FOwnedForms))
    if (owned->Visible()) WindowSystem::Current().Raise(*owned);
  if (!Application || Application->MainForm() != this || !Application->MainFormOnTaskBar()) return;
  // The other windows belong to the main window and stay above it.
  for (int i = 0; i < Application->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TForm*>(Application->Components(i));
    if (other && other != this && other->Visible()) WindowSystem::Current().Raise(*other);
  }
}

bool TForm::FocusNextControl(bool forward) {
  FormWidget* fw = FormWidgetOf(this);
  const std::vector<QWidget*> chain = TabChain(fw);
  if (chain.empty()) return false;
  const auto at = std::find(chain.begin(), chain.end(), fw->window()->focusWidget());
  if (at == chain.end()) return FocusFirstControl(forward);
  const auto index = at - chain.begin() + (forward ? 1 : -1);
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(chain.size())) return false;
  TabTo(chain[static_cast<size_t>(index)], forward);
  return true;
}

bool TForm::FocusFirstControl(bool forward) {
  const std::vector<QWidget*> chain = TabChain(FormWidgetOf(this));
  if (chain.empty()) return false;
  TabTo(forward ? chain.front() : chain.back(), forward);
  return true;
}

TAccessibleRole TForm::AccessibleRole() const {
  // A window shown inside another one is a part of that window.
  QWidget* w = NativeWidget(const_cast<TForm*>(this));
  return w && !w->isWindow() ? arPane : arWindow;
}

TRect TForm::NativeBounds() const {
  const QRect r = WindowSystem::Current().NativeGeometry(*this);
  return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TForm::Paint() {
  if (FOnPaint) std::invoke(TNotifyEvent(FOnPaint), this);
}

void TForm::Resize() {
  if (FOnResize) std::invoke(TNotifyEvent(FOnResize), this);
}

void TForm::SetExStyle(std::uint32_t style, bool layered) {
  FExStyle = style;
  FLayered = layered;
  if (QWidget* w = NativeWidget(this)) {
    // A layered window shows only the images it is handed; the controls'
    // pictures are already in them.
    SetSuppressesChildPaint(w, Layered());
    static_cast<FormWidget*>(w)->applyShape();
  }
}

// --- TApplication ------------------------------------------------------------------

struct TApplication::Impl {
  std::unique_ptr<QApplication> app;
};

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr), FArgc(argc), FArgv(argv), d(std::make_unique<Impl>()) {
  Application = this;
}

TApplication::~TApplication() {
  // Windows go before the toolkit that draws them.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  d->app.reset();
  if (Application == this) Application = nullptr;
  SetDeviceScale(0);  // no main window any more
}

void EnsureRuntimeDir() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const std::string dir = "/tmp/runtime-vy-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0 && st.st_uid == getuid()) {
    chmod(dir.c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir.c_str());
  }
}

void TApplication::Initialize() {
  // A program that made its toolkit application itself still gets the
  // library's font; adding it is done once per application object.
  if (d->app || QCoreApplication::instance()) {
    AddLibraryFonts();
    return;
  }
  EnsureRuntimeDir();
  const std::string program = FArgc > 0 && FArgv[0] ? QFileInfo(QString::fromLocal8Bit(FArgv[0])).fileName().toStdString() : "";
  if (std::string problem = WindowSystem::CheckDisplay(program); !problem.empty()) throw EStartupError(problem, 2);
  WindowSystem::PrepareToolkit();
  d->app = std::make_unique<QApplication>(FArgc, FArgv);
  d->app->setQuitOnLastWindowClosed(false);
  // Ending the session ends the program; the windows' own refusals to close
  // apply to close requests, not to this.
  QObject::connect(d->app.get(), &QGuiApplication::commitDataRequest, [this](QSessionManager&) { Terminate(); });
  // The controls' default face comes with the library, not with the machine.
  AddLibraryFonts();
}

int TApplication::Run() {
  if (!QCoreApplication::instance()) return 1;
  if (FTerminated) return 0;
  if (FMainForm) FMainForm->Show();
  if (FTerminated) return 0;
  return QCoreApplication::exec();
}

void TApplication::Terminate() {
  FTerminated = true;
  QCoreApplication::exit(0);
}

}  // namespace vy
