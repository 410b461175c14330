#include "tests/support/door_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zvl::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zvl-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ + "/" + std::string(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

CallerInfo DoorHarness::DefaultCaller() {
  CallerInfo c;
  c.userName = "ANN SMITH";
  c.callerName1 = "ANN";
  c.callerName2 = "SMITH";
  c.sysopFirstName = "SAM";
  c.sysopLastName = "SYSOP";
  c.secondsLeft = 45 * 60;
  return c;
}

DoorHarness::DoorHarness(CallerInfo caller) {
  channel.onWrite = [this](std::string_view b) { screen.Feed(b); };
  kit = std::make_unique<DoorKit>(channel, clock, std::move(caller));
  door = std::make_unique<Door>(*kit, files);
}

int DoorHarness::Run() { return RunDoor(*door); }

}  // namespace zvl::testing
