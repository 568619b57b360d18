/*
 * Plays the part of an ad SDK by queueing each outcome for one worker thread, which raises the
 * ad's events in queue order. AdObject forwards Load, Show and Destroy to MobileAds, which updates
 * its records at once under its own mutex and posts the rest. Each ad has a second mutex for its
 * events and response; the two are not held together. Handlers run with neither held, so they may
 * call back into both classes.
 */
#include "sdk/ads/mobile_ads.h"

#include <algorithm>

#include "engine/core/world.h"

namespace sdk::ads {

AdObject::AdObject(AdFormat format, std::string unitKey, AdSize size, AdPosition position)
    : sdk_(&MobileAds::Current()), format_(format), unitKey_(std::move(unitKey)), size_(std::move(size)), position_(position) {}

void AdObject::SetEvents(AdEvents events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

void AdObject::Raise(std::function<void(const AdEvents&)> call) {
  // The handlers are copied under the lock and called after it is released, since a handler that
  // calls SetEvents or Destroy would otherwise deadlock on this mutex. A copy already taken still
  // runs if the events are cleared meanwhile.
  AdEvents events;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    events = events_;
  }
  call(events);
}

void AdObject::Load(const AdRequest& request) {
  // shared_from_this needs an ad owned by a shared_ptr; the queued work then keeps the ad alive
  // until it has run.
  if (!destroyed_) sdk_->OnLoad(shared_from_this(), request);
}

void AdObject::Show() {
  if (destroyed_) return;
  if (format_ == AdFormat::Banner) {
    visible_ = true;
    return;
  }
  sdk_->OnShow(shared_from_this());
}

void AdObject::Destroy() {
  {
    std::lock_guard lock(mutex_);
    // Set under the same lock that a queued load takes before it checks this flag, so a late load
    // cannot mark a destroyed ad as loaded.
    destroyed_ = true;
    loaded_ = false;
    visible_ = false;
    events_ = {};
  }
  sdk_->OnDestroy(this);
}

ResponseInfo AdObject::GetResponseInfo() const {
  std::lock_guard lock(mutex_);
  return response_;
}

// The thread is the last member declared, so the mutex, queue and flags that Loop uses exist
// before it starts.
MobileAds::MobileAds() : worker_([this] { Loop(); }) {}

MobileAds::~MobileAds() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Loop leaves only when the queue is empty, so work already queued still runs before the join
  // ends.
  worker_.join();
}

MobileAds& MobileAds::Current() { return engine::World::Current().Service<MobileAds>(); }

void MobileAds::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    auto work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Work runs unlocked because it may post more work or take this mutex itself.
    lock.unlock();
    work();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void MobileAds::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void MobileAds::WaitIdle() {
  std::unique_lock lock(mutex_);
  // The queue is already empty while its last item runs, hence the busy_ test. Called from the SDK
  // thread, this would wait for itself forever.
  idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void MobileAds::Initialize(std::function<void(std::map<std::string, AdapterState>)> onComplete) {
  {
    std::lock_guard lock(mutex_);
    pendingInit_ = std::move(onComplete);
  }
  if (!holdInit) CompleteInit();
}

void MobileAds::CompleteInit() {
  std::function<void(std::map<std::string, AdapterState>)> done;
  {
    std::lock_guard lock(mutex_);
    done = std::move(pendingInit_);
    // A moved-from function has an unspecified state; clearing it makes a second CompleteInit do
    // nothing.
    pendingInit_ = nullptr;
  }
  if (!done) return;
  Post([this, done, states = adapterStates] {
    initialized_ = true;
    done(states);
  });
}

void MobileAds::FailNextLoads(AdFormat format, int n) {
  std::lock_guard lock(mutex_);
  // Replaces the count left from an earlier call instead of adding to it; a negative n means 0.
  failNext_[format] = std::max(0, n);
}

void MobileAds::OnLoad(const std::shared_ptr<AdObject>& ad, const AdRequest& request) {
  bool fail;
  std::string id;
  {
    std::lock_guard lock(mutex_);
    ++requests_[ad->format()];
    lastRequest_ = request;
    int& f = failNext_[ad->format()];
    // The outcome is settled when Load is called, not when the worker gets to it. After
    // FailNextLoads with n = 2, two loads fail and the third succeeds. Failed loads use up
    // response numbers too, so that third ad, if these are the first loads, gets number 3.
    fail = f > 0;
    if (fail) --f;
    id = "standin-response-" + std::to_string(++responses_);
    if (ad->format() == AdFormat::Banner) banner_ = ad;
    latest_[ad->format()] = ad;
  }
  Post([ad, fail, id, adapter = adapterClassName] {
    if (fail) return ad->Raise([](const AdEvents& e) { if (e.failedToLoad) e.failedToLoad({3, "No fill."}); });
    {
      std::lock_guard lock(ad->mutex_);
      if (ad->destroyed_) return;
      ad->response_ = {adapter, id};
      ad->loaded_ = true;
    }
    ad->Raise([](const AdEvents& e) { if (e.loaded) e.loaded(); });
  });
}

void MobileAds::OnShow(const std::shared_ptr<AdObject>& ad) {
  {
    std::lock_guard lock(mutex_);
    showing_.push_back(ad);
  }
  Post([this, ad] {
    if (!ad->loaded_) return ad->Raise([](const AdEvents& e) { if (e.failedToShow) e.failedToShow({1, "The ad is not ready."}); });
    ad->loaded_ = false;  // a shown ad is used up
    ad->Raise([](const AdEvents& e) { if (e.opening) e.opening(); });
    if (scripted) return;
    // All three handlers come from one copy of the events, so clearing them in impression does not
    // stop reward or closed. Destroying the ad in opening does skip all three.
    ad->Raise([](const AdEvents& e) {
      if (e.impression) e.impression();
      if (e.reward) e.reward();
      if (e.closed) e.closed();
    });
    OnDestroy(ad.get());
  });
}

void MobileAds::OnDestroy(const AdObject* ad) {
  std::lock_guard lock(mutex_);
  std::erase_if(showing_, [ad](const auto& s) { return s.get() == ad; });
  if (banner_.get() == ad) banner_.reset();
}

std::shared_ptr<AdObject> MobileAds::Showing(AdFormat format) const {
  std::lock_guard lock(mutex_);
  // Searched from the back, so the ad shown last wins.
  for (auto it = showing_.rbegin(); it != showing_.rend(); ++it)
    if ((*it)->format() == format) return *it;
  return nullptr;
}

std::shared_ptr<AdObject> MobileAds::Showing() const {
  std::lock_guard lock(mutex_);
  return showing_.empty() ? nullptr : showing_.back();
}

bool MobileAds::RaiseOnShowing(const std::string& event) {
  auto ad = Showing();
  if (!ad) return false;
  Post([this, ad, event] {
    ad->Raise([&](const AdEvents& e) {
      if (event == "impression" && e.impression) e.impression();
      if (event == "reward" && e.reward) e.reward();
      if (event == "close" && e.closed) e.closed();
    });
    // The ad leaves the list after its closed handler, so Showing can still return it until the
    // worker gets here.
    if (event == "close") OnDestroy(ad.get());
  });
  // True means that an ad was showing, not that a handler ran: an unknown event name raises
  // nothing.
  return true;
}

bool MobileAds::FailShowing(const std::string& message) {
  auto ad = Showing();
  if (!ad) return false;
  Post([this, ad, message] {
    ad->Raise([&](const AdEvents& e) { if (e.failedToShow) e.failedToShow({1, message}); });
    OnDestroy(ad.get());
  });
  return true;
}

bool MobileAds::PayOnShowing(AdFormat format, AdValue value, const std::optional<std::string>& responseId) {
  auto ad = format == AdFormat::Banner ? banner() : Showing(format);
  if (!ad) {
    std::lock_guard lock(mutex_);
    // The entry is weak, so an ad that has been freed gives null here and the call returns false.
    if (auto it = latest_.find(format); it != latest_.end()) ad = it->second.lock();
  }
  if (!ad) return false;
  if (responseId) {
    std::lock_guard lock(ad->mutex_);
    // Replaced before the event is queued, so a paid handler that reads GetResponseInfo finds the
    // new id.
    ad->response_.responseId = *responseId;
  }
  Post([ad, value] { ad->Raise([&](const AdEvents& e) { if (e.paid) e.paid(value); }); });
  return true;
}

int MobileAds::requests(AdFormat format) const {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(format);
  return it == requests_.end() ? 0 : it->second;
}

AdRequest MobileAds::lastRequest() const {
  std::lock_guard lock(mutex_);
  return lastRequest_;
}

std::shared_ptr<AdObject> MobileAds::banner() const {
  std::lock_guard lock(mutex_);
  return banner_;
}

}  // namespace sdk::ads
