#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_system.h"
#include "kit/door_kit.h"

namespace zvl::testing {

// The kit announcing an expected code just before a step, as it does before
// the steps it protects: opening `name` first sets kitErrorCode to `code`.
class AnnouncingFileSystem final : public FileSystem {
 public:
  AnnouncingFileSystem(FileSystem& inner, DoorKit& kit) : inner_(inner), kit_(kit) {}
  std::string name;  // announce before opening this file
  int16_t code = 0;
  FileStatus OpenRead(const std::string& file, std::unique_ptr<ReadFile>& out) override {
    if (file == name) kit_.kitErrorCode = code;
    return inner_.OpenRead(file, out);
  }
  void Hold(std::span<const std::string_view> names) override { inner_.Hold(names); }
  bool SizeOf(const std::string& file, int64_t& size) override { return inner_.SizeOf(file, size); }
  std::string Where() const override { return inner_.Where(); }
  std::string PathOf(const std::string& file) const override { return inner_.PathOf(file); }
  std::string OtherCase(const std::string& file) const override { return inner_.OtherCase(file); }

 private:
  FileSystem& inner_;
  DoorKit& kit_;
};

}  // namespace zvl::testing
