/*
 * Runs a Chromium process as a child of the test and talks to it in JSON messages, each ended by a
 * zero byte, over one socket pair. Start forks the browser, opens a page and keeps its session id;
 * only then do the calls reach that page. Evaluate, Load and Press all go through Call, which
 * sends one numbered message and blocks until Receive finds the answer with that number. Bytes
 * read past that answer wait in pending_ for the next call. Until starting_ is cleared, a failed
 * call is reported through `why` instead of failing the test.
 */
#include "tests/support/headless_browser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace zvl::testing {
namespace {

// ZVL_CHROMIUM is returned without a check, so a wrong path shows only when Start gets no answer.
// Otherwise the PATH folders are tried in order, both names in one folder before the next:
// "/opt/bin:/usr/bin" gives /opt/bin/chromium, /opt/bin/chromium-browser, then /usr/bin/chromium.
std::string FindChromium() {
  if (const char* set = std::getenv("ZVL_CHROMIUM"); set != nullptr && *set != '\0') return set;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    for (const char* name : {"chromium", "chromium-browser"}) {
      // An empty PATH entry means the current folder, so ":/usr/bin" tries ./chromium first.
      const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return "";
}

// An empty `text` marks a key that types nothing; Press chooses the event type by it.
struct KeyInfo {
  std::string_view key, code;
  int keyCode;
  std::string_view text;
};

constexpr KeyInfo kNamedKeys[] = {
    {"Tab", "Tab", 9, ""},
    {"Enter", "Enter", 13, "\r"},
    {"ArrowDown", "ArrowDown", 40, ""},
    {"ArrowUp", "ArrowUp", 38, ""},
    {"Backspace", "Backspace", 8, ""},
};

// The line of chromium's standard error that says why it stopped: its
// first FATAL one, else its first ERROR one not about D-Bus (which a
// headless machine lacks, and chromium runs without), else its first line.
std::string FirstError(const std::string& path) {
  // A log that cannot be opened yields no lines, and the result is then empty.
  std::ifstream in(path);
  std::string line, error, first;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.find(":FATAL:") != std::string::npos) return line.substr(0, 300);
    const bool bus = line.find("bus.cc") != std::string::npos ||
                     line.find("D-Bus") != std::string::npos ||
                     line.find("dbus") != std::string::npos;
    // The search goes on after an ERROR line is kept, because a FATAL one further down still takes
    // precedence.
    if (error.empty() && line.find(":ERROR:") != std::string::npos && !bus) error = line;
    if (first.empty()) first = line;
  }
  return (error.empty() ? first : error).substr(0, 300);
}

}  // namespace

std::unique_ptr<HeadlessBrowser> HeadlessBrowser::Start(std::string& why) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    why =
        "no chromium on PATH and ZVL_CHROMIUM not set (scripts/test.sh installs Debian's chromium)";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. From here every early return
  // destroys the object, which closes the socket and reaps the child if they were set.
  std::unique_ptr<HeadlessBrowser> browser(new HeadlessBrowser);
  browser->profile_ = std::make_unique<TempDir>();
  // What it says is kept, for the reason a browser that will not start gives.
  const std::string said = browser->profile_->path() + "/zvl-stderr.log";
  // One socket for both directions: a write to a browser that died is an
  // error (MSG_NOSIGNAL), not a SIGPIPE that ends the tests.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = "no socket for the browser";
    return nullptr;
  }
  std::vector<std::string> args = {chromium, "--headless", "--remote-debugging-pipe",
                                   "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                                   // This machine's network is closed: no calls home, no updates.
                                   "--disable-background-networking", "--disable-component-update",
                                   "--disable-sync", "--disable-quic",
                                   "--user-data-dir=" + browser->profile_->path(), "about:blank"};
  // Chromium's sandbox will not start as root; other users keep it.
  if (::geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  const pid_t pid = ::fork();
  // The copy is made at 10 or above so that neither dup2 can overwrite it, and descriptors made by
  // dup2 lack the close-on-exec flag the pair was created with, so 3 and 4 survive execv.
  if (pid == 0) {
    // The protocol's pipe: commands on descriptor 3, answers on 4.
    const int end = ::fcntl(ends[1], F_DUPFD, 10);
    ::dup2(end, 3);
    ::dup2(end, 4);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, 0);
    ::dup2(quiet, 1);
    // D-Bus and GPU complaints of a headless machine, and why it failed.
    const int log = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log >= 0 ? log : quiet, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  // Both are stored before the fork is checked, so that the destructor closes the socket even when
  // pid is -1.
  browser->pid_ = pid;
  browser->socket_ = ends[0];
  if (pid < 0) {
    why = "cannot fork for the browser";
    return nullptr;
  }
  // This first call doubles as the test that the browser runs: a child that failed to exec gives
  // null here, which contains no targetId.
  const nlohmann::json target =
      browser->Call("Target.createTarget", {{"url", "about:blank"}}, false);
  if (!target.contains("targetId")) {
    const std::string error = FirstError(said);
    why = chromium + (error.empty()
                          ? " did not start or does not speak the DevTools protocol on a pipe"
                          : " did not start: " + error);
    return nullptr;
  }
  const nlohmann::json attached = browser->Call(
      "Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}}, false);
  browser->session_ = attached.value("sessionId", "");
  if (browser->session_.empty()) {
    why = chromium + " opened no page";
    return nullptr;
  }
  // From here on a failed call is a test failure.
  browser->starting_ = false;
  browser->Call("Page.enable");
  browser->Call("Runtime.enable");
  return browser;
}

// The browser gets about 2 seconds (100 waits of 20 ms) to close by itself, then is killed. It is
// reaped in this body, before profile_ is destroyed, so it is gone while its folder still exists.
HeadlessBrowser::~HeadlessBrowser() {
  if (pid_ > 0) {
    Send({{"id", nextId_++}, {"method", "Browser.close"}});
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  if (socket_ >= 0) ::close(socket_);
}

bool HeadlessBrowser::Send(const nlohmann::json& message) {
  std::string bytes = message.dump();
  bytes += '\0';
  // send may take only part: of 100 bytes it may accept 60, and the next round sends the 40 from
  // offset 60.
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::send(socket_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// Returns null after 20 seconds or when the stream ends. The time left is worked out anew each
// round, so a steady flow of events cannot stretch the wait.
nlohmann::json HeadlessBrowser::Receive(int id) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    for (size_t end; (end = pending_.find('\0')) != std::string::npos;) {
      nlohmann::json message = nlohmann::json::parse(pending_.substr(0, end), nullptr, false);
      pending_.erase(0, end + 1);
      // Events carry no id and read as 0, which no call uses since ids start at 1. They are
      // dropped, as are late answers to earlier calls and text that does not parse.
      if (message.is_object() && message.value("id", 0) == id) return message;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    pollfd p = {socket_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[65536];
    const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
    if (n <= 0) return nullptr;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

nlohmann::json HeadlessBrowser::Call(std::string_view method, nlohmann::json params, bool toPage) {
  const int id = nextId_++;
  nlohmann::json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (toPage && !session_.empty()) message["sessionId"] = session_;
  const nlohmann::json answer = Send(message) ? Receive(id) : nlohmann::json();
  if (answer.is_null() || answer.contains("error")) {
    if (!starting_) {
      ADD_FAILURE() << method << ": "
                    << (answer.is_null() ? "no answer from the browser" : answer["error"].dump());
    }
    return nullptr;
  }
  // A success without a result becomes an empty object, so null from here means only failure.
  return answer.value("result", nlohmann::json::object());
}

nlohmann::json HeadlessBrowser::Evaluate(std::string_view expression) {
  const nlohmann::json result =
      Call("Runtime.evaluate",
           {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  if (result.is_null()) return nullptr;
  if (result.contains("exceptionDetails")) {
    ADD_FAILURE() << "script failed: " << expression << "\n" << result["exceptionDetails"].dump();
    return nullptr;
  }
  // An undefined result has no "value" and comes back as null, just as a failed script does.
  return result["result"].value("value", nlohmann::json());
}

// The address is compared with location.href, so `url` must be spelled as the browser reports it,
// or the wait runs out and gives false. A readyExpression that throws counts as not ready yet.
bool HeadlessBrowser::Load(const std::string& url, std::string_view readyExpression) {
  // A blank page between two loads, so that a new fragment on the same
  // file is a fresh load and not a move within the page.
  Call("Page.navigate", {{"url", "about:blank"}});
  Call("Page.navigate", {{"url", url}});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // While the page loads there may be no document element yet.
  const std::string check =
      "(() => { try { return location.href === " + nlohmann::json(url).dump() + " && !!(" +
      std::string(readyExpression) + "); } catch (e) { return false; } })()";
  while (std::chrono::steady_clock::now() < deadline) {
    if (Evaluate(check) == true) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void HeadlessBrowser::Press(std::string_view key) {
  // The default is a typed character: "a" is sent as keyDown with text "a" and key code 0. A
  // longer name missing from kNamedKeys would also be sent as text, so a new named key needs a row
  // there.
  KeyInfo info = {key, "", 0, key};
  for (const KeyInfo& named : kNamedKeys) {
    if (named.key == key) info = named;
  }
  nlohmann::json down = {{"type", info.text.empty() ? "rawKeyDown" : "keyDown"},
                         {"key", info.key},
                         {"windowsVirtualKeyCode", info.keyCode},
                         {"nativeVirtualKeyCode", info.keyCode}};
  if (!info.code.empty()) down["code"] = info.code;
  if (!info.text.empty()) down["text"] = info.text;
  Call("Input.dispatchKeyEvent", down);
  // The release repeats the press without its text, since only the press types.
  nlohmann::json up = down;
  up["type"] = "keyUp";
  up.erase("text");
  Call("Input.dispatchKeyEvent", up);
}

}  // namespace zvl::testing
