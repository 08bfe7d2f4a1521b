#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QWindow>
#include <QPainter>
#include <QSessionManager>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/Fonts.h"
#include "platform/Win32.h"
#include "platform/internal/Painting.h"
#include "platform/internal/Widgets.h"

namespace vy {

TApplication* Application = nullptr;

bool WindowSystemShapesWindows() {
  // The headless platform keeps no window shapes or stacking order.
  static const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                               QGuiApplication::platformName() == QLatin1String("minimal");
  return !headless;
}

// --- FormWidget ----------------------------------------------------------------

FormWidget::FormWidget(TForm* f) : ControlWidget(f, nullptr) {}

TForm* FormWidget::form() const { return static_cast<TForm*>(control); }

FormWidget* FormWidgetOf(TForm* form) { return static_cast<FormWidget*>(NativeWidget(form)); }

void FormWidget::applyMask() {
  TForm* f = form();
  const bool layered = f && f->Layered() && !frame.isNull();
  if (!WindowSystemShapesWindows()) return;
  if (!layered && !hasWindowRegion) {
    if (!mask().isEmpty()) clearMask();
    return;
  }
  QRegion r = layered ? shownRegion : windowRegion;
  if (layered && hasWindowRegion) r &= windowRegion;
  // An empty mask means "no shape" to the toolkit; a window that shows nothing
  // gets a region outside itself instead.
  if (r.isEmpty()) r = QRegion(-1, -1, 1, 1);
  if (r != mask()) setMask(r);
}

void FormWidget::paintEvent(QPaintEvent*) {
  TForm* f = form();
  if (!f) return;
  DispatchScope scope(this);
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!f->Layered()) {
    const bool keyed = f->TransparentColor() && ColorToRGB(f->Color()) == ColorToRGB(f->TransparentColorValue());
    painter.fillRect(rect(), keyed ? QColor(Qt::transparent) : ToQColor(f->Color()));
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
  if (form() && form()->Layered() && !frame.isNull()) painter.drawImage(0, 0, frame);
}

bool FormWidget::event(QEvent* e) {
  // Window managers raise a window that is activated; its own windows go
  // back above it.
  if (e->type() == QEvent::WindowActivate)
    if (TForm* f = form()) f->RaiseOwnedWindows();
  return ControlWidget::event(e);
}

void FormWidget::moveEvent(QMoveEvent* e) {
  if (TForm* f = form()) f->NativeMoved(e->pos().x(), e->pos().y());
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
  AttachWidget(w);
  TControl::SetVisible(false);
}

TForm::~TForm() { DoDestroy(); }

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
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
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
  }
  if (moved) {
    TComponent::Guard alive(this);
    Move();
    if (!alive) return;
  }
}

void TForm::NativeMoved(int x, int y) {
  if (!FShown || (x == Left() && y == Top())) return;
  TControl::SetBounds(x, y, Width(), Height());
  Move();
}

void TForm::SetVisible(bool v) {
  QWidget* w = NativeWidget(this);
  if (v == Visible() && w && w->isVisible() == v) return;
  if (v) {
    TComponent::Guard alive(this);
    if (FOnShow) std::invoke(TNotifyEvent(FOnShow), this);
    if (!alive) return;
    if (w && !FShown && Application && Application->MainFormOnTaskBar() && Application->MainForm() &&
        Application->MainForm() != this) {
      // Owned by the main window: a utility window that the window manager
      // keeps above the main window, also when the main window is clicked.
      if (QWidget* mw = NativeWidget(Application->MainForm())) {
        w->setWindowFlag(Qt::Tool, true);
        mw->winId();
        w->winId();
        if (w->windowHandle() && mw->windowHandle()) w->windowHandle()->setTransientParent(mw->windowHandle());
      }
    }
    if (w && (FPlaced || FPosition == poDesigned)) w->move(Left(), Top());
    TControl::SetVisible(true);
    FShown = true;
    RaiseOwnedWindows();
  } else {
    TControl::SetVisible(false);
  }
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
  if (!WindowSystemShapesWindows()) return;
  if (QWidget* w = NativeWidget(this)) w->raise();
  RaiseOwnedWindows();
}

void TForm::RaiseOwnedWindows() {
  if (!WindowSystemShapesWindows()) return;
  if (!Application || Application->MainForm() != this || !Application->MainFormOnTaskBar()) return;
  // The other windows belong to the main window and stay above it.
  for (int i = 0; i < Application->ComponentCount(); ++i) {
    auto* other = dynamic_cast<TForm*>(Application->Components(i));
    if (other && other != this && other->Visible())
      if (QWidget* ow = NativeWidget(other)) ow->raise();
  }
}

void TForm::Paint() {
  if (FOnPaint) std::invoke(TNotifyEvent(FOnPaint), this);
}

void TForm::Resize() {
  if (FOnResize) std::invoke(TNotifyEvent(FOnResize), this);
}

void TForm::SetExStyle(std::uint32_t style) {
  FExStyle = style;
  if (QWidget* w = NativeWidget(this)) {
    // A layered window shows only the images it is handed; the controls'
    // pictures are already in them.
    SetSuppressesChildPaint(w, Layered());
    static_cast<FormWidget*>(w)->applyMask();
  }
}

bool TForm::Layered() const { return (FExStyle & WS_EX_LAYERED) != 0; }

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

namespace {

const char kHeadlessHint[] = "(set DISPLAY, or run headless with QT_QPA_PLATFORM=offscreen or under Xvfb)";

void CheckDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return;
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      throw EStartupError(std::string("vydemo: this program needs an X11 display (XWayland) ") + kHeadlessHint, 2);
    throw EStartupError(std::string("vydemo: no display to show the windows on ") + kHeadlessHint, 2);
  }
  xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
  const bool failed = xcb_connection_has_error(c) != 0;
  xcb_disconnect(c);
  if (failed)
    throw EStartupError("vydemo: cannot open display " + display.toStdString() + " " + kHeadlessHint, 2);
}

}  // namespace

void TApplication::Initialize() {
  if (d->app || QCoreApplication::instance()) return;
  EnsureRuntimeDir();
  CheckDisplay();
  d->app = std::make_unique<QApplication>(FArgc, FArgv);
  d->app->setQuitOnLastWindowClosed(false);
  // Ending the session ends the program; the windows' own refusals to close
  // apply to close requests, not to this.
  QObject::connect(d->app.get(), &QGuiApplication::commitDataRequest, [this](QSessionManager&) { Terminate(); });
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
