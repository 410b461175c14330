#pragma once

#include <sys/types.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace zvl::testing {

// A headless Chromium driven over the DevTools protocol on its pipe (no
// port to open, nothing downloaded): the browser named by ZVL_CHROMIUM, or
// chromium on PATH.
class HeadlessBrowser {
 public:
  // Starts the browser and opens one blank page; nullptr, with the reason in
  // `why`, when there is none to start.
  static std::unique_ptr<HeadlessBrowser> Start(std::string& why);
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // Sends one command to the page (or to the browser when `toPage` is
  // false) and returns its result; a protocol error, a dead browser or 20
  // seconds without an answer fail the test and return null.
  nlohmann::json Call(std::string_view method, nlohmann::json params = nlohmann::json::object(),
                      bool toPage = true);
  // The value of a script expression in the page (promises awaited).
  nlohmann::json Evaluate(std::string_view expression);
  // Loads `url` afresh (not as a move within the same page) and waits until
  // `readyExpression` is true, at most 10 seconds.
  bool Load(const std::string& url, std::string_view readyExpression);
  // One key pressed and released: `key` is a DOM key name ("Tab",
  // "ArrowDown", "Enter") or one character, typed.
  void Press(std::string_view key);

 private:
  HeadlessBrowser() = default;
  bool Send(const nlohmann::json& message);
  nlohmann::json Receive(int id);

  pid_t pid_ = -1;
  int socket_ = -1;
  std::string pending_;
  int nextId_ = 1;
  std::string session_;
  bool starting_ = true;  // a browser that will not start is a skip, not a failure
  std::unique_ptr<TempDir> profile_;
};

}  // namespace zvl::testing
