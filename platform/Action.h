// Actions: a named piece of work that controls run when they are clicked.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Export.h"

namespace vy {

class VY_API TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

  const TNotifyEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TNotifyEvent handler) { FOnExecute = std::move(handler); }
  // The component that executed the action last; set for the duration of the
  // handler and kept afterwards.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* c) { FActionComponent = c; }

  // Runs OnExecute with the action as sender; false when no handler ran.
  virtual bool Execute();

private:
  TNotifyEvent FOnExecute;
  TComponent* FActionComponent = nullptr;
};

class TActionList;

class VY_API TAction : public TBasicAction {
public:
  explicit TAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TAction() override;

  const UnicodeString& Caption() const { return FCaption; }
  void SetCaption(const UnicodeString& c) { FCaption = c; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool e) { FEnabled = e; }
  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* list);

  bool Execute() override;

private:
  friend class TActionList;
  UnicodeString FCaption;
  bool FEnabled = true;
  TActionList* FActionList = nullptr;
};

class VY_API TActionList : public TComponent {
  friend class TAction;
public:
  explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TAction* Actions(int index) const { return FActions.at(static_cast<size_t>(index)); }

private:
  std::vector<TAction*> FActions;
};

}  // namespace vy
