#pragma once
// Named and positional parameters of one analytics event.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/util/format.h"

// A positional value: text, integer, float, bool or none.
using AnalyticsValue = foundation::FormatArg;

class EventParameters {
 public:
  struct Data {
    std::map<std::string, std::variant<std::string, double>> dict;
    std::vector<AnalyticsValue> array;
  };

  EventParameters() : data(std::make_shared<Data>()) {}
  // Shares the given record's map and array.
  explicit EventParameters(std::shared_ptr<Data> shared) : data(std::move(shared)) {}

  // Positional values become "v1", "v2", ... in the order given.
  static EventParameters CreateDictFromValues(const std::vector<AnalyticsValue>& values);

  std::shared_ptr<Data> data;
};
