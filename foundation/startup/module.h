#pragma once
// The module registry: contexts registered at load time, initialised in registration order when
// the platform starts.
#include <memory>
#include <string>
#include <vector>

#include "engine/task/task.h"

namespace ZarnPlatform::Core {

class IModuleContext {
 public:
  virtual ~IModuleContext() = default;
  virtual void Initialize() = 0;
  // Full class name for the start-up log.
  virtual std::string FullName() const;
};

}  // namespace ZarnPlatform::Core

namespace Ombrix {

class Module {
 public:
  // A context added twice stays twice and is initialised twice.
  static void AddModuleContext(std::shared_ptr<ZarnPlatform::Core::IModuleContext> context);
  static const std::vector<std::shared_ptr<ZarnPlatform::Core::IModuleContext>>& moduleContexts();
  // Takes the context out of the list (its first entry); none when it is not there.
  static std::shared_ptr<ZarnPlatform::Core::IModuleContext> RemoveModuleContext(
      const ZarnPlatform::Core::IModuleContext* context);
  // One step per context, in list order; a context that throws fails the run and stops it.
  static engine::Task<> InitAsync(engine::Progress progress);
};

}  // namespace Ombrix
