// Ownership of components: an owner frees what it owns, newest first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Export.h"
#include "platform/Types.h"

namespace vy {

class VY_API TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(static_cast<size_t>(index)); }

  // True once destruction has begun; a component that is being torn down must
  // not start new work (repaints, timers) from the callbacks its parts raise.
  bool Destroying() const { return FDestroying; }

  // A weak handle that tells whether the component still exists. Code that
  // calls out to a handler which may free the component checks it afterwards.
  class Guard {
  public:
    explicit Guard(const TComponent* c) : FAlive(c->FAliveToken) {}
    explicit operator bool() const { return !FAlive.expired(); }

  private:
    std::weak_ptr<const int> FAlive;
  };

protected:
  // Called at the start of destruction, before owned components are freed.
  void BeginDestroy() { FDestroying = true; }

private:
  void InsertComponent(TComponent* c) { FComponents.push_back(c); }
  void RemoveComponent(TComponent* c);

  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FComponents;
  bool FDestroying = false;
  std::shared_ptr<const int> FAliveToken = std::make_shared<const int>(0);
};

}  // namespace vy
