#pragma once
// Named and positional parameters of one analytics event. Named entries keep their insertion
// order, which is the order senders see them in.
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/util/format.h"

// A positional value: text, integer, float, bool or none (absent).
using AnalyticsValue = foundation::FormatArg;

// Named values given as texts; an absent value is sent as the empty text.
class StringParams {
 public:
  using Entry = std::pair<std::string, std::optional<std::string>>;
  StringParams() = default;
  StringParams(std::initializer_list<Entry> entries) : entries_(entries) {}
  void Add(std::string key, std::optional<std::string> value) { entries_.emplace_back(std::move(key), std::move(value)); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// A key given twice in one event: the event fails and no sender gets it.
class DuplicateParameterKey : public std::runtime_error {
 public:
  explicit DuplicateParameterKey(const std::string& key)
      : std::runtime_error("An item with the same key has already been added. Key: " + key) {}
};

class EventParameters {
 public:
  // std::monostate is an absent value; CheckAndConvert turns it into the empty text.
  using Value = std::variant<std::monostate, std::string, double>;
  // Named values in insertion order; keys are unique (callers check `contains` before adding).
  class Dict {
   public:
    using Entry = std::pair<std::string, Value>;
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    const Value* find(const std::string& key) const {
      for (const auto& e : entries_)
        if (e.first == key) return &e.second;
      return nullptr;
    }
    void emplace(std::string key, Value value) { entries_.emplace_back(std::move(key), std::move(value)); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

   private:
    std::vector<Entry> entries_;
  };

  struct Data {
    Dict dict;
    std::vector<AnalyticsValue> array;
  };

  EventParameters() : data(std::make_shared<Data>()) {}
  // Shares the given record's map and array (a replayed backup).
  explicit EventParameters(std::shared_ptr<Data> shared) : data(std::move(shared)) {}

  // Throw DuplicateParameterKey when the key is present; LogEvent turns that into a failed event.
  EventParameters& Add(const std::string& key, const std::string& value);
  EventParameters& Add(const std::string& key, double value);
  EventParameters& SetValues(std::vector<AnalyticsValue> values);

  static EventParameters CreateFromStringDict(const StringParams& map);
  // Value i becomes "v<i+1>" as its invariant text; an absent value the empty text.
  static EventParameters CreateDictFromValues(const std::vector<AnalyticsValue>& values);

  EventParameters Clone() const;
  Dict GetDict() const { return data->dict; }
  // Every named value as text (numbers in invariant form, absent as the empty text).
  std::vector<std::pair<std::string, std::string>> ToStringDictionary() const;
  // The named values as JSON; the empty text (and an error line) when that fails. For a log
  // line of the event `logEventName`, texts pass AnalyticsUtils::ForLog.
  std::string ToJson(const std::string* logEventName = nullptr) const;
  // Adds each property as a parameter; a key the event already has keeps the event's value.
  void AddUserProperties(const std::vector<std::pair<std::string, std::string>>& properties);

  // Cleans the named keys (disallowed characters become "_") and gives absent values the empty
  // text. Throws DuplicateParameterKey when a cleaned key meets an existing one.
  void CheckAndConvert();
  // A copy for one sender: the positional values become named ones by the sender's rule.
  EventParameters Build(class IAnalyticsSender& sender, const std::string& eventName = "") const;

  static std::string ValueText(const Value& value);

  std::shared_ptr<Data> data;
};
