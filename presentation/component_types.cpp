#include "presentation/component_types.h"

#include "engine/core/scene_description.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/indicator_with_message.h"

namespace presentation {

namespace {

void RegisterOnce() {
  using engine::ComponentTypes;
  using nlohmann::json;
  ComponentTypes::Register<OmbRecycler>("OmbRecycler");
  ComponentTypes::Register<ZarnModule::Core::IndicatorWithMessage>(
      "IndicatorWithMessage", [](ZarnModule::Core::IndicatorWithMessage& c, const json& f) {
        c.curtainPath = f.value("curtain", c.curtainPath);
        c.messagePath = f.value("message", c.messagePath);
        c.indicatorPath = f.value("indicator", c.indicatorPath);
        c.boxColliderPath = f.value("boxCollider", c.boxColliderPath);
      });
}

}  // namespace

void RegisterComponentTypes() {
  // The type registry is the process's; a thread-safe once keeps every world from re-registering.
  [[maybe_unused]] static const bool done = (RegisterOnce(), true);
}

}  // namespace presentation
