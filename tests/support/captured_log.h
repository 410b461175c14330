#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/sysop_log.h"

namespace zvl::testing {

// A sysop's log that keeps its lines for the test to read.
class CapturedLog final : public SysopSink {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };
  void Line(LogLevel level, std::string_view text) override {
    entries.push_back({level, std::string(text)});
  }
  // Lines that contain `needle`.
  std::vector<Entry> With(std::string_view needle) const {
    std::vector<Entry> found;
    for (const Entry& e : entries) {
      if (e.text.find(needle) != std::string::npos) found.push_back(e);
    }
    return found;
  }
  // Every line, one a row, for failure messages.
  std::string Dump() const {
    std::string all;
    for (const Entry& e : entries) all += e.text + "\n";
    return all;
  }

  std::vector<Entry> entries;
};

}  // namespace zvl::testing
