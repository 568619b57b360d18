/*
 * Flattens nested enumerators onto an explicit stack, so that each MoveNext advances just the top
 * one. The stepper and the SingleTask copies share one Data, which means that a finished run
 * clears the root for all of them.
 */
#include "foundation/runtime/single_task.h"

#include <stdexcept>
#include <vector>

namespace ZarnPlatform::Core {

namespace {

class Stepper : public IEnumerator {
 public:
  explicit Stepper(std::shared_ptr<SingleTask::Data> task) : task_(std::move(task)) {}

  bool MoveNext() override {
    if (finished_) return false;
    if (!started_) {
      started_ = true;
      if (!task_->_enumerator) return Finish();
      stack_.push_back(task_->_enumerator);
    }
    // The end takes a call of its own. If the root yields one empty child, call 1 pushes the
    // child, call 2 pops it, call 3 pops the root, and call 4 completes and returns false.
    if (stack_.empty()) {
      task_->_enumerator.reset();
      return Finish();
    }
    auto top = stack_.back();
    if (!top->MoveNext()) {
      stack_.pop_back();
    } else {
      Push(top->Current(), top);
    }
    return true;
  }
  std::any Current() const override { return {}; }
  void Reset() override { throw std::logic_error("SingleTask cannot be reset"); }

 private:
  std::shared_ptr<SingleTask::Data> task_;
  std::vector<std::shared_ptr<IEnumerator>> stack_;
  bool started_ = false, finished_ = false;

  bool Finish() {
    // Set before the callback, so a MoveNext made from inside onComplete returns false instead of
    // completing twice.
    finished_ = true;
    stack_.clear();
    if (task_->onComplete) task_->onComplete();
    return false;
  }

  void Push(const std::any& value, const std::shared_ptr<IEnumerator>& top) {
    if (!value.has_value()) return;
    if (auto* e = std::any_cast<std::shared_ptr<IEnumerable>>(&value)) {
      if (*e) stack_.push_back((*e)->GetEnumerator());
    } else if (auto* n = std::any_cast<std::shared_ptr<IEnumerator>>(&value)) {
      // An enumerator that yields itself is not stacked on top of itself.
      if (*n && *n != top) stack_.push_back(*n);
    } else if (auto* w = std::any_cast<std::shared_ptr<ILegacyWebRequest>>(&value)) {
      if (*w) stack_.push_back(std::make_shared<SingleTask::WWWEnumerator>(*w));
    }
  }
};

}  // namespace

std::shared_ptr<IEnumerator> SingleTask::GetEnumerator() const { return std::make_shared<Stepper>(data_); }

}  // namespace ZarnPlatform::Core
