/*
 * Keeps a list of start-up contexts and initialises them one after another as an awaitable run.
 * The list is a service of the current engine world, so adding, removing and running meet the same
 * list only while the same world is current. A context has to be added before InitAsync starts to
 * be part of that run.
 */
#include "foundation/startup/module.h"

#include "engine/core/world.h"
#include "foundation/core/type_name.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/async_utility.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::Core {

std::string IModuleContext::FullName() const { return foundation::FullTypeName(*this); }

}  // namespace ZarnPlatform::Core

namespace Ombrix {

namespace {

struct ModuleState {
  std::vector<std::shared_ptr<ZarnPlatform::Core::IModuleContext>> moduleContexts;
};

ModuleState& S() { return engine::World::Current().Service<ModuleState>(); }

}  // namespace

void Module::AddModuleContext(std::shared_ptr<ZarnPlatform::Core::IModuleContext> context) {
  S().moduleContexts.push_back(std::move(context));
}

std::shared_ptr<ZarnPlatform::Core::IModuleContext> Module::RemoveModuleContext(
    const ZarnPlatform::Core::IModuleContext* context) {
  auto& list = S().moduleContexts;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == context) {
      // Copied out first because erase destroys the list's own element; the caller then holds a
      // share of the context.
      auto taken = *it;
      list.erase(it);
      return taken;
    }
  return nullptr;
}

const std::vector<std::shared_ptr<ZarnPlatform::Core::IModuleContext>>& Module::moduleContexts() {
  return S().moduleContexts;
}

engine::Task<> Module::InitAsync(engine::Progress progress) {
  using ZarnPlatform::Core::AsyncUtility;
  // A copy: a context's Initialize may register further contexts without disturbing this run.
  auto contexts = S().moduleContexts;
  if (contexts.empty()) {
    // With no contexts a single step still runs, so the sink gets its 1, and the division by size
    // below is not reached with zero.
    engine::Task<> run = AsyncUtility::RunActions(
        "Module.InitAsync Empty", 1,
        [progress](int) -> engine::Task<> {
          if (progress) progress(1);
          return engine::CompletedTask();
        },
        0.1f);
    co_await run;
    co_return;
  }
  const float share = 1.0f / static_cast<float>(contexts.size());
  // The step refers to the local contexts, which stays alive because this coroutine awaits the run
  // before it ends.
  engine::Task<> run = AsyncUtility::RunActions(
      "Module.InitAsync", static_cast<int>(contexts.size()),
      [&contexts, progress, share](int i) -> engine::Task<> {
        auto& context = contexts[static_cast<size_t>(i)];
        Ombrix::Diagnostics::Debugger::Verbose(
            foundation::Format("RunActions: Module.InitAsync: Called {0}: {1}", i, context->FullName()));
        context->Initialize();
        // With four contexts share is 0.25, so index 1 reports 0.5 once its Initialize has
        // returned.
        if (progress) progress(share * static_cast<float>(i + 1));
        return engine::CompletedTask();
      },
      0.1f);
  co_await run;
}

}  // namespace Ombrix
