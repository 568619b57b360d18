#pragma once
// Nested enumerators stepped one advance at a time: a yielded enumerator (or enumerable, or
// legacy web request) runs to its end before its parent advances again.
#include <any>
#include <functional>
#include <memory>

namespace ZarnPlatform::Core {

class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  // False at the end.
  virtual bool MoveNext() = 0;
  // The value of the last advance: empty, a std::shared_ptr<IEnumerator>, a
  // std::shared_ptr<IEnumerable>, a std::shared_ptr<ILegacyWebRequest>, or anything else (ignored).
  virtual std::any Current() const = 0;
  virtual void Reset() = 0;
};

class IEnumerable {
 public:
  virtual ~IEnumerable() = default;
  virtual std::shared_ptr<IEnumerator> GetEnumerator() = 0;
};

// A web request of the engine's legacy kind: done once the transfer has ended.
class ILegacyWebRequest {
 public:
  virtual ~ILegacyWebRequest() = default;
  virtual bool isDone() const = 0;
};

// An enumerator over a function: each call sets the current value and says whether one was made.
class FunctionEnumerator : public IEnumerator {
 public:
  using Step = std::function<bool(std::any& current)>;
  explicit FunctionEnumerator(Step step) : step_(std::move(step)) {}
  bool MoveNext() override { return step_(current_); }
  std::any Current() const override { return current_; }
  void Reset() override {}

 private:
  Step step_;
  std::any current_;
};

// Copies share one task: the stepping enumerator keeps it alive.
class SingleTask {
 public:
  explicit SingleTask(std::shared_ptr<IEnumerator> enumerator) : data_(std::make_shared<Data>()) {
    data_->_enumerator = std::move(enumerator);
  }

  // A fresh stepping enumerator over the root. Its Reset throws: a finished task stays finished.
  std::shared_ptr<IEnumerator> GetEnumerator() const;

  void SetOnComplete(std::function<void()> onComplete) { data_->onComplete = std::move(onComplete); }
  // The root enumerator; cleared once the task has finished.
  const std::shared_ptr<IEnumerator>& enumerator() const { return data_->_enumerator; }

  // Wraps a legacy web request: more is to come until it is done; its value is the request.
  class WWWEnumerator : public IEnumerator {
   public:
    explicit WWWEnumerator(std::shared_ptr<ILegacyWebRequest> www) : www_(std::move(www)) {}
    bool MoveNext() override { return !www_->isDone(); }
    std::any Current() const override { return www_; }
    void Reset() override {}

   private:
    std::shared_ptr<ILegacyWebRequest> www_;
  };

  struct Data {
    std::shared_ptr<IEnumerator> _enumerator;
    std::function<void()> onComplete;
  };

 private:
  std::shared_ptr<Data> data_;
};

}  // namespace ZarnPlatform::Core
