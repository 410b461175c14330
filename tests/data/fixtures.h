#pragma once

// Small directory files made by tests, and a file system that fails on
// demand.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_system.h"

namespace zvl::testing {

inline std::string Pad(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

struct StateFields {
  std::string_view state = {}, city = {}, hubId = {}, nodeId = {}, bbsName = {}, phoneNumber = {},
                   sysopName = {};
};

// One 126-byte STATE.DAT record; the unread tail is '#' so a test sees if
// it ever reaches the screen.
inline std::string StateBytes(const StateFields& f) {
  return Pad(f.state, 5) + Pad(f.city, 15) + Pad(f.hubId, 8) + Pad(f.nodeId, 8) +
         Pad(f.bbsName, 30) + Pad(f.phoneNumber, 14) + Pad(f.sysopName, 29) + std::string(17, '#');
}

struct HubFields {
  std::string_view hubId = {}, nodeId = {}, bbsName = {}, phoneNumber = {}, baudRate = {},
                   sysopName = {};
};

// One 103-byte HUB.DAT record, unread tail '#'.
inline std::string HubBytes(const HubFields& f) {
  return Pad(f.hubId, 8) + Pad(f.nodeId, 8) + Pad(f.bbsName, 30) + Pad(f.phoneNumber, 14) +
         Pad(f.baudRate, 10) + Pad(f.sysopName, 29) + std::string(4, '#');
}

// Index entries, each a number right-aligned in 4 bytes.
inline std::string IndexBytes(const std::vector<int>& numbers) {
  std::string bytes;
  for (const int n : numbers) {
    const std::string digits = std::to_string(n);
    bytes += std::string(4 - digits.size(), ' ') + digits;
  }
  return bytes;
}

// Wraps a real file system: named files can fail to open or read with a
// given code, or report a length of their own; reads are counted.
class FaultFileSystem final : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& real) : real_(real) {}

  std::map<std::string, int> openFailures;  // name -> code, every open
  std::map<std::string, int> readFailures;  // name -> code, every read
  std::map<std::string, int64_t> sizes;     // name -> reported length
  std::map<std::string, int> reads;         // name -> ReadAt calls
  std::vector<std::string> opened;

  int OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) override {
    opened.push_back(name);
    if (auto it = openFailures.find(name); it != openFailures.end()) return it->second;
    std::unique_ptr<ReadFile> inner;
    if (!sizes.count(name)) {
      if (const int code = real_.OpenRead(name, inner); code != 0) return code;
    }
    file = std::make_unique<File>(*this, name, std::move(inner));
    return 0;
  }

 private:
  class File final : public ReadFile {
   public:
    File(FaultFileSystem& fs, std::string name, std::unique_ptr<ReadFile> inner)
        : fs_(fs), name_(std::move(name)), inner_(std::move(inner)) {}
    int Size(int64_t& size) override {
      if (auto it = fs_.sizes.find(name_); it != fs_.sizes.end()) {
        size = it->second;
        return 0;
      }
      return inner_->Size(size);
    }
    int ReadAt(int64_t offset, char* buf, size_t len, size_t& got) override {
      ++fs_.reads[name_];
      got = 0;
      if (auto it = fs_.readFailures.find(name_); it != fs_.readFailures.end()) return it->second;
      if (!inner_) return 0;
      return inner_->ReadAt(offset, buf, len, got);
    }

   private:
    FaultFileSystem& fs_;
    std::string name_;
    std::unique_ptr<ReadFile> inner_;
  };

  FileSystem& real_;
};

}  // namespace zvl::testing
