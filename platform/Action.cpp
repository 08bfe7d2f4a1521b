/*
 * Runs an action's handler and keeps the link between actions and their list true on both sides,
 * so that either may be destroyed first.
 */
#include "platform/Action.h"

#include <algorithm>

namespace vy {

bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  // Copy first: the handler may replace itself, or free the action.
  TNotifyEvent handler = FOnExecute;
  handler(this);
  return true;
}

TAction::~TAction() { SetActionList(nullptr); }

void TAction::SetActionList(TActionList* list) {
  if (FActionList == list) return;
  if (FActionList) {
    auto& v = FActionList->FActions;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FActionList = list;
  if (FActionList) FActionList->FActions.push_back(this);
}

// A disabled action returns false, just like one without a handler.
bool TAction::Execute() { return FEnabled && TBasicAction::Execute(); }

TActionList::~TActionList() {
  // Clears the pointer directly: SetActionList(nullptr) would erase from the vector being walked.
  for (TAction* a : FActions) a->FActionList = nullptr;
}

}  // namespace vy
