/*
 * Drives start-up as a fixed row of awaited steps and exposes the state and helpers around it.
 * InitAsync hands the step table to RunActions, gives each step a progress sink covering its own
 * part of the whole, and sets the initialised flag after the run has ended. Steps and accessors
 * share one PlatformState held by the current engine world, so handlers must be registered there
 * before the step that invokes them starts.
 */
#include "foundation/startup/platform.h"

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/startup/async_utility.h"
#include "foundation/startup/module.h"
#include "foundation/startup/platform_state.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"

namespace Ombrix {

namespace detail {
PlatformState& Platform() { return engine::World::Current().Service<PlatformState>(); }
}  // namespace detail

namespace {

using ZarnPlatform::Core::AsyncUtility;

// A sink that maps a step's own 0..1 onto its share of the whole; none when there is no sink.
engine::Progress Share(const engine::Progress& progress, float share, int index) {
  if (!progress) return {};
  // Six steps give a share of 1/6, so step index 2 at half way reports (2 + 0.5) / 6, about 0.417.
  return [progress, share, index](float d) { progress(share * (static_cast<float>(index) + d)); };
}

struct Step {
  const char* name;
  engine::Task<> (*run)(engine::Progress);
};

}  // namespace

bool OnCompleteInitializeList::Remove(const foundation::HandlerKey& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->key == key) {
      // The erase invalidates the iterator, so the loop has to end here; a second entry with an
      // equal key stays subscribed.
      entries_.erase(it);
      return true;
    }
  return false;
}

bool Platform::IsInitialized() { return detail::Platform().isInitialized; }
OnCompleteInitializeList& Platform::OnCompleteInitialize() {
  return detail::Platform().onCompleteInitializeEvents;
}
foundation::Event<>& Platform::InitBAAS() { return detail::Platform().initBAAS; }

engine::Task<> Platform::InitAsync(engine::Progress progress) {
  // Table order is start-up order: consent answers are replayed before the module contexts
  // initialise, and the completion handlers come last.
  static constexpr Step kSteps[] = {
      {"Ombrix.Platform.PreventInvalidCalendarException", &Platform::PreventInvalidCalendarException},
      {"Ombrix.Platform.InitConsentAsync", &Platform::InitConsentAsync},
      {"Ombrix.Platform.InvokeInitBass", &Platform::InvokeInitBass},
      {"Ombrix.Module.InitAsync", &Module::InitAsync},
      {"Ombrix.Profile.Init", &Profile::Init},
      {"Ombrix.Platform.InvokeOnCompleteInitializeAsync", &Platform::InvokeOnCompleteInitializeAsync},
  };
  constexpr int n = static_cast<int>(std::size(kSteps));
  const float share = 1.0f / n;
  engine::Task<> run = AsyncUtility::RunActions(
      "InitAsync", n,
      [progress, share](int i) -> engine::Task<> {
        const Step& step = kSteps[i];
        Diagnostics::Debugger::Verbose(
            foundation::Format("RunActions: Platform.InitAsync Called: {0}", step.name));
        return step.run(Share(progress, share, i));
      },
      0.1f);
  co_await run;
  // Reached only when the run ends without an exception. The completion handlers are a step of the
  // run, so on a first start they still see IsInitialized as false.
  detail::Platform().isInitialized = true;
}

engine::Task<> Platform::PreventInvalidCalendarException(engine::Progress progress) {
  // The date helper needs no calendar set-up: it writes the Buddhist year for Thai and the
  // Gregorian calendar for every other culture, Arabic and Pashto included. Only the name is read.
  (void)engine::Application::cultureName();
  if (progress) progress(1);
  co_return;
}

engine::Task<> Platform::InvokeInitBass(engine::Progress progress) {
  auto& event = detail::Platform().initBAAS;
  if (!event.Empty()) event.Invoke();
  if (progress) progress(1);
  co_return;
}

engine::Task<> Platform::InvokeOnCompleteInitializeAsync(engine::Progress progress) {
  // Taken when the run starts: a handler that subscribes another one does not extend this run.
  const std::vector<OnCompleteInitializeEvent> handlers =
      detail::Platform().onCompleteInitializeEvents.entries();
  const int n = static_cast<int>(handlers.size());
  // No handlers gives a share of zero instead of a division by zero.
  const float share = n ? 1.0f / static_cast<float>(n) : 0.0f;
  engine::Task<> run = AsyncUtility::RunActions(
      "InvokeOnCompleteInitializeAsync", n,
      [&handlers, progress, share](int i) -> engine::Task<> {
        const auto& handler = handlers[static_cast<size_t>(i)];
        // An entry without a function is passed over before the log line and reports nothing; the
        // indexes, and so the other handlers' shares, stay as they were.
        if (!handler.fn) return engine::CompletedTask();
        Diagnostics::Debugger::Verbose(foundation::Format(
            "RunActions: Platform.InvokeOnCompleteInitializeAsync: Called {0}: {1}", i, handler.name));
        return handler.fn(Share(progress, share, i));
      },
      0.1f);
  co_await run;
}

void Platform::SystemAlert(const std::string& title, const std::string& message,
                           const std::string& positiveButton, const std::string& negativeButton,
                           std::function<void(bool)> callback) {
  NativeInterface::SystemAlert(title, message, positiveButton, negativeButton, std::move(callback));
}

void Platform::BroadcastMessage(const std::string& message, const std::any& parameter) {
  for (engine::GameObject* root : engine::World::Current().RootObjects())
    if (root->activeInHierarchy()) root->BroadcastMessage(message, parameter, false);
}

const char* Platform::ToString(CONSENT type) {
  // The text is also a key in the saved preferences, so changing it would leave earlier answers
  // unread. Any value other than Targeting_Ads_Agreed gives the terms key.
  return type == CONSENT::Targeting_Ads_Agreed ? "Targeting_Ads_Agreed" : "TOS_Agreed";
}

}  // namespace Ombrix
