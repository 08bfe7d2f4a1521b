#include "platform/internal/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/internal/Controls.h"
#include "platform/internal/Painting.h"

namespace vy {
namespace {

QAccessible::Role ToRole(TAccessibleRole role) {
  switch (role) {
    case arWindow: return QAccessible::Window;
    case arPane: return QAccessible::Pane;
    case arStaticText: return QAccessible::StaticText;
    case arGraphic: return QAccessible::Graphic;
    case arGrouping: return QAccessible::Grouping;
    case arPageTabList: return QAccessible::PageTabList;
    case arPageTab: return QAccessible::PageTab;
    case arPushButton: return QAccessible::Button;
    case arClient: break;
  }
  return QAccessible::Client;
}

// One item that a control draws itself. It holds the control's widget
// weakly: the item goes invalid with the control, or when the control has
// fewer items than its index.
class ControlItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  ControlItemAccessible(ControlWidget* widget, int index) : FWidget(widget), FIndex(index) {}

  int index() const { return FIndex; }
  ControlWidget* widget() const { return FWidget; }

  bool isValid() const override {
    const TControl* c = control();
    return c && FIndex < ControlBridge::accessibleItemCount(c);
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FWidget ? FWidget->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return FWidget ? QAccessible::queryAccessibleInterface(FWidget.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    const TAccessibleItem i = item();
    if (t == QAccessible::Name) return ToQString(i.Name);
    if (t == QAccessible::Description) return ToQString(i.Description);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const TRect b = item().Bounds;
    return QRect(FWidget->mapToGlobal(QPoint(b.Left, b.Top)), QSize(b.Width(), b.Height()));
  }
  QAccessible::Role role() const override { return ToRole(item().Role); }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const TAccessibleStates bits = item().States;
    s.focusable = (bits & asFocusable) != 0;
    s.focused = (bits & asFocused) != 0;
    s.selectable = (bits & asSelectable) != 0;
    s.selected = (bits & asSelected) != 0;
    s.pressed = (bits & asPressed) != 0;
    s.disabled = (bits & asDisabled) != 0 || !control()->Enabled();
    s.invisible = !FWidget->isVisible();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QStringList actionNames() const override {
    return isValid() && item().HasPressAction ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& name) override {
    // What the press does may free the control and this interface with it.
    if (name == pressAction() && isValid() && item().HasPressAction)
      ControlBridge::accessibleItemPress(control(), FIndex);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  TControl* control() const { return FWidget && !FWidget->dying ? FWidget->control : nullptr; }
  TAccessibleItem item() const { return isValid() ? ControlBridge::accessibleItem(control(), FIndex) : TAccessibleItem{}; }

  QPointer<ControlWidget> FWidget;
  int FIndex;
};

// A control's widget: what the toolkit makes of it, with the
// control's role and name, and the items the control draws as children after
// any child widgets.
class ControlAccessible : public QAccessibleWidget {
public:
  explicit ControlAccessible(ControlWidget* w) : QAccessibleWidget(w) {}

  QAccessible::Role role() const override {
    const TControl* c = control();
    return c ? ToRole(ControlBridge::accessibleRole(c)) : QAccessibleWidget::role();
  }

  QString text(QAccessible::Text t) const override {
    const TControl* c = control();
    if (c && t == QAccessible::Name) {
      const QString own = QAccessibleWidget::text(t);
      return own.isEmpty() ? ToQString(ControlBridge::accessibleDefaultName(c)) : own;
    }
    // A control that draws items shows the hint of the item under the pointer
    // as its tooltip, which says nothing about the control as a whole.
    if (c && t == QAccessible::Description && itemCount() > 0) return ToQString(c->AccessibleDescription());
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // The native widget stays enabled so that a disabled control still hears
    // the pointer leave.
    if (const TControl* c = control(); c && !c->Enabled()) s.disabled = true;
    return s;
  }

  int childCount() const override { return QAccessibleWidget::childCount() + itemCount(); }

  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    return index < widgets ? QAccessibleWidget::child(index) : item(index - widgets);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (auto* i = dynamic_cast<const ControlItemAccessible*>(child))
      return i->widget() == widget() && i->isValid() ? QAccessibleWidget::childCount() + i->index() : -1;
    return QAccessibleWidget::indexOfChild(child);
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (int k = 0; k < itemCount(); ++k)
      if (QAccessibleInterface* i = item(k); i && i->rect().contains(x, y)) return i;
    return QAccessibleWidget::childAt(x, y);
  }

  QAccessibleInterface* focusChild() const override {
    if (const int k = focusedItem(); k >= 0) return item(k);
    return QAccessibleWidget::focusChild();
  }

  // The item that has the focus, while the control has it; -1 for none.
  int focusedItem() const {
    const TControl* c = control();
    if (!c || !c->Focused()) return -1;
    for (int k = 0; k < itemCount(); ++k)
      if (ControlBridge::accessibleItem(c, k).States & asFocused) return k;
    return -1;
  }

  // The interface of item `index`, the same one for as long as the item
  // exists, so that assistive technologies can hold on to it.
  QAccessibleInterface* item(int index) const {
    if (index < 0 || index >= itemCount()) return nullptr;
    if (FItems.size() <= static_cast<size_t>(index)) FItems.resize(static_cast<size_t>(index) + 1, 0);
    QAccessible::Id& id = FItems[static_cast<size_t>(index)];
    if (id != 0)
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(id)) return known;
    auto* made = new ControlItemAccessible(static_cast<ControlWidget*>(widget()), index);
    id = QAccessible::registerAccessibleInterface(made);
    return made;
  }

  // Items from `count` on are gone.
  void dropItems(int count) {
    for (size_t k = static_cast<size_t>(count); k < FItems.size(); ++k)
      if (FItems[k] != 0) QAccessible::deleteAccessibleInterface(FItems[k]);
    if (FItems.size() > static_cast<size_t>(count)) FItems.resize(static_cast<size_t>(count));
  }

protected:
  ~ControlAccessible() override { dropItems(0); }

private:
  TControl* control() const {
    auto* w = static_cast<ControlWidget*>(widget());
    return w && !w->dying ? w->control : nullptr;
  }
  int itemCount() const {
    const TControl* c = control();
    return c ? ControlBridge::accessibleItemCount(c) : 0;
  }

  mutable std::vector<QAccessible::Id> FItems;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = dynamic_cast<ControlWidget*>(object);
  // A widget inside its destructor is left to the toolkit, which knows not
  // to keep an interface for it.
  if (!w || w->dying) return nullptr;
  return new ControlAccessible(w);
}

ControlAccessible* AccessibleOf(TControl* control) {
  QWidget* w = NativeWidget(control);
  return w ? dynamic_cast<ControlAccessible*>(QAccessible::queryAccessibleInterface(w)) : nullptr;
}

AccessibleListener& Listener() {
  static AccessibleListener listener = nullptr;
  return listener;
}

// Nobody listens: describing a change would be wasted work.
bool Heard() { return QAccessible::isActive() || Listener(); }

void Send(QAccessibleInterface* iface, QAccessible::Event type) {
  if (!iface) return;
  QAccessibleEvent event(iface, type);
  if (AccessibleListener listener = Listener()) listener(&event);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallAccessibleFactory() {
  // The toolkit asks the factories installed last first, so this one comes
  // before the toolkit's own, which the application object installs.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void ListenToAccessible(AccessibleListener listener) { Listener() = listener; }

void NotifyAccessible(TControl* control, TAccessibleChange change, int item) {
  if (!control || !Heard()) return;
  ControlAccessible* iface = AccessibleOf(control);
  if (!iface) return;
  QAccessibleInterface* target = item < 0 ? static_cast<QAccessibleInterface*>(iface) : iface->item(item);
  switch (change) {
    case acItems:
      iface->dropItems(ControlBridge::accessibleItemCount(control));
      Send(iface, QAccessible::ObjectReorder);
      break;
    case acFocus:
      Send(target, QAccessible::Focus);
      break;
    case acSelection:
      Send(target, QAccessible::Selection);
      break;
    case acSelectionRemove:
      Send(target, QAccessible::SelectionRemove);
      break;
    case acName:
      Send(target, QAccessible::NameChanged);
      break;
  }
}

void NotifyAccessibleFocusLater(ControlWidget* widget) {
  if (!Heard()) return;
  QMetaObject::invokeMethod(
      widget,
      [widget] {
        if (!widget->control || widget->dying || !widget->hasFocus()) return;
        ControlAccessible* iface = AccessibleOf(widget->control);
        if (!iface) return;
        if (const int k = iface->focusedItem(); k >= 0) Send(iface->item(k), QAccessible::Focus);
      },
      Qt::QueuedConnection);
}

}  // namespace vy
