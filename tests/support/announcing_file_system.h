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
  int OpenRead(const std::string& file, std::unique_ptr<ReadFile>& out) override {
    if (file == name) kit_.kitErrorCode = code;
    return inner_.OpenRead(file, out);
  }
  std::string Where() const override { return inner_.Where(); }

 private:
  FileSystem& inner_;
  DoorKit& kit_;
};

}  // namespace zvl::testing
