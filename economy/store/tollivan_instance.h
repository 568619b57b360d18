#pragma once
// The store module context that owns the item catalogue and the wallet.
#include "foundation/startup/module.h"

namespace ZarnPlatform::Store {

class TollivanInstance : public ZarnPlatform::Core::IModuleContext {
 public:
  TollivanInstance() = default;
  // The store instance once Initialize has run; none before.
  static TollivanInstance* Instance();
  void Initialize() override;
};

}  // namespace ZarnPlatform::Store
