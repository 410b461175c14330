/*
 * Turns the door's command line into options, and the options into a session with a caller and two
 * descriptors. One table, kOptions, drives the parsing, the list of option names and the help
 * text, so an option added there reaches all three. ParseCommandLine reads the words and then
 * applies the rules between options; SysopFlags does the same reading but passes over faults and
 * skips those rules. PrepareSession expects options that came through ParseCommandLine: it fills
 * in the caller from the drop file or the local values, then picks and opens the connection.
 */
#include "kit/launch.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "kit/command_words.h"
#include "kit/drop_file.h"
#include "kit/fd_channel.h"
#include "kit/unix_connect.h"

namespace zvl {
namespace {

// Accepts digits only, so a sign or a space is refused, and zero passes: --socket 0 is valid,
// while --minutes tests for zero itself. At most nine digits are read, which keeps `v` within even
// a 32-bit long, and leading zeros count towards the nine. `value` is written only on success.
bool ParsePositive(std::string_view text, long limit, long& value) {
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > limit) return false;
  value = v;
  return true;
}

// The result is a view into `path` and lives no longer than its storage. A path that ends in a
// slash gives an empty name.
std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What a row of the option table sees while the line is read: the options
// so far, and which of them the sysop gave, for the rules between them.
struct Parsing {
  // A reference, so the options being filled must outlive the Parsing object.
  LaunchOptions& options;
  // These flags are needed because a default looks the same as a given value: --minutes 60 leaves
  // `minutes` at 60, yet must still be refused without --local.
  bool haveName = false;
  bool haveMinutes = false;
  bool haveCharset = false;
};

// One option of the door: its name (and a short alias), the name of its
// value (empty: it takes none), how the value is read (false with one line
// in `err` on a fault) and its --help lines, "\n" between them.
struct DoorOption {
  std::string_view name;
  std::string_view alias;
  std::string_view valueName;
  // A plain function pointer, so the table's lambdas capture nothing and reach the options through
  // `p`; this also lets the table be constexpr.
  bool (*apply)(Parsing& p, std::string_view value, std::string& err);
  std::string_view help;
};

// Returns false in every case, so an apply function can record its message and fail in one return
// statement.
bool Fault(std::string& err, std::string line) {
  err = std::move(line);
  return false;
}

// In the order --help lists them.
constexpr DoorOption kOptions[] = {
    {"--local", "", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.local = true; },
     "the sysop's own run on this terminal (name: --name,\n"
     "default the login name; time: --minutes, default 60;\n"
     "charset: auto unless --charset or --utf8 is given)"},
    {"--name", "", "\"FIRST LAST\"",
     [](Parsing& p, std::string_view v, std::string&) {
       p.options.name = std::string(v);
       return p.haveName = true;
     },
     "--local only: the caller's name, not the login name"},
    {"--minutes", "", "N",
     [](Parsing& p, std::string_view v, std::string& err) {
       long minutes = 0;
       // The limit is far above the real maximum so that large requests are cut down instead of
       // refused: 500 passes here and is clamped below, while 100000000 is a fault.
       if (!ParsePositive(v, 99999999, minutes) || minutes == 0) {
         return Fault(err, "--minutes needs a whole number of minutes above 0, not \"" +
                               std::string(v) + "\"");
       }
       // The minimum is taken as a long, before the narrowing to int.
       p.options.minutes = static_cast<int>(std::min<long>(minutes, kMaxMinutes));
       return p.haveMinutes = true;
     },
     "--local only: the caller's time in minutes (60;\n"
     "more than 240 counts as 240)"},
    {"--data", "", "DIR",
     [](Parsing& p, std::string_view v, std::string& err) {
       // An empty dataDir is the default, so an empty DIR could not be told from the option being
       // absent.
       if (v.empty()) return Fault(err, "--data needs a directory");
       p.options.dataDir = std::string(v);
       return true;
     },
     "change to DIR first (the data files are looked for in\n"
     "the current directory)"},
    {"--charset", "", "cp437|utf8|auto",
     [](Parsing& p, std::string_view v, std::string& err) {
       // Set for each charset, cp437 included, so that --local --charset cp437 is not turned into
       // Auto afterwards. When --charset and --utf8 are both given, the later one decides the
       // value.
       p.haveCharset = true;
       if (v == "cp437") {
         p.options.charset = Charset::Cp437;
       } else if (v == "utf8") {
         p.options.charset = Charset::Utf8;
       } else if (v == "auto") {
         p.options.charset = Charset::Auto;
       } else {
         return Fault(err, "--charset needs auto, utf8 or cp437, not \"" + std::string(v) + "\"");
       }
       return true;
     },
     "the caller's character set: cp437 (the default, but\n"
     "auto for --local), utf8 (CP437 goes out as UTF-8;\n"
     "typed UTF-8 comes back as CP437, and stray CP437\n"
     "bytes are kept), or auto (ask the terminal at\n"
     "start-up; not behind a BBS that re-encodes the\n"
     "door's output)"},
    {"--utf8", "", "",
     [](Parsing& p, std::string_view, std::string&) {
       p.options.charset = Charset::Utf8;
       return p.haveCharset = true;
     },
     "the same as --charset utf8"},
    {"--stdio", "", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.stdio = true; },
     "talk over standard input/output even if the drop file\n"
     "names a socket"},
    {"--socket", "", "FD",
     [](Parsing& p, std::string_view v, std::string& err) {
       long fd = 0;
       // The bound, 1048576, makes the cast to int lossless. Only the number is judged here;
       // whether the descriptor is an open socket is checked in PrepareSession.
       if (!ParsePositive(v, 1 << 20, fd)) {
         return Fault(err, "--socket needs a descriptor number, not \"" + std::string(v) + "\"");
       }
       p.options.socketFd = static_cast<int>(fd);
       return true;
     },
     "talk over the inherited socket FD (telnet)"},
    {"--connect", "", "HOST:PORT|PATH",
     [](Parsing& p, std::string_view v, std::string& err) {
       // `connect` is set only after the target has parsed, so a non-empty `connect` means that
       // `connectTarget` can be used. IoOptionOf and the rules between options test `connect`
       // alone.
       if (!ParseConnectTarget(v, p.options.connectTarget, err)) return false;
       p.options.connect = std::string(v);
       return true;
     },
     "connect to the BBS at HOST:PORT (PORT alone: 127.0.0.1),\n"
     "or to the Unix socket PATH (any value with a '/'), and\n"
     "talk over that connection (plain bytes)"},
    {"--raw", "", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.raw = true; },
     "the connection carries plain bytes, no telnet"},
    {"--telnet", "", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.telnet = true; },
     "the connection speaks telnet (byte 255 is doubled)"},
    {"--quiet", "", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.quiet = true; },
     "diagnostics go to the system log only, never to\n"
     "standard error"},
    {"--sysop", "", "\"FIRST LAST\"",
     [](Parsing& p, std::string_view v, std::string&) {
       p.options.sysop = std::string(v);
       return true;
     },
     "the sysop's name where the drop file has none"},
    {"--help", "-h", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.help = true; },
     "show this text"},
    {"--version", "", "",
     [](Parsing& p, std::string_view, std::string&) { return p.options.version = true; },
     "show the version"},
};

// How the reader sees the table.
constexpr auto kSpellings = [] {
  // Entry i describes kOptions[i]. ReadArguments uses a word's option number as an index into
  // kOptions, so the two arrays must keep the same order and size; building one from the other
  // ensures that.
  std::array<OptionSpelling, std::size(kOptions)> spellings{};
  for (size_t i = 0; i < spellings.size(); ++i) {
    const DoorOption& o = kOptions[i];
    spellings[i] = {o.name, o.alias, !o.valueName.empty()};
  }
  return spellings;
}();

// Reads the line into `p` option by option; the rules between options are
// the caller's. Stops at the first fault, or with `pastFaults` passes each
// faulty argument over and goes on; either way `err` gets the first fault.
bool ReadArguments(const std::vector<std::string_view>& args, Parsing& p, std::string& err,
                   bool pastFaults = false) {
  using Kind = CommandWord::Kind;
  bool ok = true;
  // True when the reading goes on past this fault.
  auto fault = [&](std::string line) {
    // Only the first fault reaches `err`. `ok` stays false from then on, so the final result is
    // false even when the reading went on to the end.
    if (ok) err = std::move(line);
    ok = false;
    return pastFaults;
  };
  for (const CommandWord& word : ReadCommandWords(args, kSpellings)) {
    const std::string name(word.name);
    switch (word.kind) {
      case Kind::UnknownOption:
        if (!fault("unknown option " + name)) return false;
        break;
      case Kind::UnwantedValue:
        if (!fault(name + " takes no value")) return false;
        break;
      case Kind::MissingValue:
        if (!fault(name + " needs a value")) return false;
        break;
      case Kind::Operand:
        // The first operand becomes the drop path. When reading past faults, a second one is
        // passed over and the first is kept.
        if (p.options.dropPath.empty()) {
          p.options.dropPath = std::string(word.value);
        } else if (!fault("more than one drop file given (\"" + p.options.dropPath + "\" and \"" +
                          std::string(word.value) + "\")")) {
          return false;
        }
        break;
      case Kind::Option: {
        std::string line;
        // The option is applied first, and fault() is called only if that failed. With pastFaults,
        // fault() returns true and the loop moves on to the next word.
        if (!kOptions[word.option].apply(p, word.value, line) && !fault(line)) return false;
        break;
      }
    }
  }
  return ok;
}

}  // namespace

// The order matters only for options from SysopFlags, where conflicts are not refused: --stdio
// with --socket 5 gives Socket. The test is >= 0 because descriptor 0 can be named and -1 means
// none was.
IoOption IoOptionOf(const LaunchOptions& options) {
  if (!options.connect.empty()) return IoOption::Connect;
  if (options.socketFd >= 0) return IoOption::Socket;
  return options.stdio ? IoOption::Stdio : IoOption::None;
}

bool ParseCommandLine(const std::vector<std::string_view>& args, LaunchOptions& options,
                      std::string& err) {
  // Clears whatever an earlier parse left behind. After a fault, `options` may hold the part of
  // the line read before it.
  options = LaunchOptions{};
  Parsing p{options};
  if (!ReadArguments(args, p, err)) return false;
  // Comes before the rules between options, so --help works without a drop file or beside
  // conflicting options. A fault found while reading the words has already returned false.
  if (options.help) return true;
  if (options.version) {
    // Counts the raw arguments, so even a repeated --version is refused.
    if (args.size() == 1) return true;
    err = "--version takes no other arguments";
    return false;
  }
  if (options.socketFd >= 0 && options.stdio) {
    err = "--socket and --stdio cannot be used together";
    return false;
  }
  if (!options.connect.empty() && (options.socketFd >= 0 || options.stdio)) {
    // At most one of the two can be set here, since --socket with --stdio was refused above; the
    // message therefore names the right one.
    err = std::string("--connect and ") + (options.stdio ? "--stdio" : "--socket") +
          " cannot be used together";
    return false;
  }
  if (options.raw && options.telnet) {
    err = "--raw and --telnet cannot be used together";
    return false;
  }
  if (options.local) {
    if (!options.dropPath.empty()) {
      err = "--local takes no drop file (\"" + options.dropPath + "\" given)";
      return false;
    }
    // --stdio is not listed, so it is accepted together with --local.
    if (options.socketFd >= 0 || !options.connect.empty()) {
      err = std::string("--local uses this terminal; ") +
            (options.socketFd >= 0 ? "--socket" : "--connect") + " cannot be used with it";
      return false;
    }
    // The sysop's own terminal answers the probe, and is UTF-8 as often as
    // not; a charset given anywhere on the line still wins.
    if (!p.haveCharset) options.charset = Charset::Auto;
    // Returns before the checks below, which would refuse --name and --minutes and demand a drop
    // file.
    return true;
  }
  if (p.haveName || p.haveMinutes) {
    err = std::string(p.haveName ? "--name" : "--minutes") + " is for --local runs only";
    return false;
  }
  if (options.dropPath.empty()) {
    err = "no drop file or node directory given";
    return false;
  }
  return true;
}

// The fault text is discarded and the options read so far are returned. As the rules between
// options are not applied, `raw` and `telnet` may both be set, and --local alone leaves the
// charset at Cp437 instead of Auto.
LaunchOptions SysopFlags(const std::vector<std::string_view>& args) {
  LaunchOptions options;
  Parsing p{options};
  std::string err;
  ReadArguments(args, p, err, /*pastFaults=*/true);
  return options;
}

// The views point at the string literals in kOptions, so they stay valid for the whole run.
std::vector<std::string_view> OptionNames() {
  std::vector<std::string_view> names;
  for (const DoorOption& o : kOptions) {
    names.push_back(o.name);
    if (!o.alias.empty()) names.push_back(o.alias);
  }
  return names;
}

std::string UsageText() {
  std::string text =
      "Usage: zvldoor [options] DROPFILE|NODEDIR\n"
      "       zvldoor --local [--name \"FIRST LAST\"] [--minutes N] [options]\n"
      "\n"
      "DROPFILE is DOOR32.SYS, DOOR.SYS or DORINFOn.DEF (names in any case);\n"
      "NODEDIR is a directory searched for them in that order.\n"
      "\n"
      "Options:\n";
  // Help starts at this column with at least two spaces before it. "  --minutes N" is 13
  // characters and gets 7 spaces of padding; "  --name "FIRST LAST"" is 21, so its help moves to
  // the next line.
  constexpr size_t kHelpColumn = 20;
  for (const DoorOption& o : kOptions) {
    std::string left = "  ";
    if (!o.alias.empty()) left += std::string(o.alias) + ", ";
    left += o.name;
    if (!o.valueName.empty()) left += " " + std::string(o.valueName);
    // A long name has its help on the lines below it.
    left += left.size() + 2 > kHelpColumn ? "\n" + std::string(kHelpColumn, ' ')
                                          : std::string(kHelpColumn - left.size(), ' ');
    std::string_view help = o.help;
    text += left;
    // Each pass writes one help line and indents for the next. The last line has no newline of its
    // own, so it is written after the loop.
    for (size_t nl; (nl = help.find('\n')) != std::string_view::npos; help.remove_prefix(nl + 1)) {
      text += std::string(help.substr(0, nl)) + "\n" + std::string(kHelpColumn, ' ');
    }
    text += std::string(help) + "\n";
  }
  return text +
         "\n"
         "Exit status:\n"
         "  0  the caller left through the good-bye (also after the database error\n"
         "     screen, and after 300 seconds without a key)\n"
         "  1  bad command line, drop file or start-up (nothing was sent to the\n"
         "     caller)\n"
         "  2  the door ended on a run-time error it could not get past\n"
         "  3  the caller is gone (hang-up, broken connection, no output taken for\n"
         "     30 seconds, SIGHUP or SIGTERM)\n"
         "  4  the caller's time ran out\n"
         "\n"
         "Diagnostics go to syslog (ident zvldoor, facility LOG_USER) and to\n"
         "standard error, unless --quiet or standard error reaches the caller\n"
         "(its socket or terminal).\n";
}

// Tries the password entry of the effective user first, then the environment, then a fixed word,
// so the result is not empty.
std::string LoginName() {
  // getpwuid returns storage that a later call may overwrite; returning a std::string copies the
  // name out at once.
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name[0] != '\0') {
    return pw->pw_name;
  }
  for (const char* var : {"LOGNAME", "USER"}) {
    if (const char* v = std::getenv(var); v != nullptr && *v != '\0') return v;
  }
  return "Sysop";
}

bool PrepareSession(const LaunchOptions& options, Session& session, std::string& err) {
  // The fresh Session also supplies descriptors 0 and 1, which the Stdio case below relies on.
  session = Session{};
  bool hasSysop = false;
  int commType = 0;
  int handle = -1;
  DropKind kind = DropKind::Door32;
  if (options.local) {
    CallerInfo& c = session.caller;
    c.userName = options.name.empty() ? LoginName() : options.name;
    SplitName(c.userName, c.callerName1, c.callerName2);
    // The caller's time is kept in seconds: the default 60 minutes become 3600.
    c.secondsLeft = options.minutes * 60.0;
    c.ansi = true;
  } else {
    DropFile drop;
    if (!LoadDropFile(options.dropPath, drop, err)) return false;
    session.caller = drop.caller;
    // The kind is judged from the file name recorded by the loader, because options.dropPath may
    // be a directory. A name that gives no kind is treated as DOOR32.SYS.
    if (!DropKindOf(BaseName(drop.caller.dropFile), kind)) kind = DropKind::Door32;
    hasSysop = drop.hasSysop;
    commType = drop.commType;
    handle = drop.handle;
  }
  session.caller.utf8 = options.charset == Charset::Utf8;
  // Asking only makes sense when the door's bytes reach the terminal as sent;
  // the sysop says so by choosing auto. A caller without ANSI is never asked.
  session.caller.askCharset = options.charset == Charset::Auto && session.caller.ansi;
  // A local run has no drop file, so `hasSysop` is still false and --sysop or the fallback wording
  // applies.
  if (!hasSysop) {
    if (!options.sysop.empty()) {
      SplitName(options.sysop, session.caller.sysopFirstName, session.caller.sysopLastName);
    } else {
      session.caller.sysopFirstName = std::string(kNoSysopFirst);
      session.caller.sysopLastName = std::string(kNoSysopLast);
    }
  }
  IoFacts facts;
  facts.option = IoOptionOf(options);
  facts.drop = options.local              ? IoDrop::Local
               : kind == DropKind::Door32 ? IoDrop::Door32
                                          : IoDrop::Other;
  facts.commType = commType;
  // Tested even when an option settles the connection, because the spare socket below depends on
  // it too.
  facts.socketOpen = IsOpenSocket(handle);
  const IoChoiceRow& choice = ChooseIo(facts);
  switch (choice.way) {
    case IoWay::Connect: {
      const ConnectTarget& to = options.connectTarget;
      // An empty path means a TCP target, otherwise the Unix socket at that path is used. A
      // failure returns before inFd and outFd are changed.
      if (!(to.path.empty() ? ConnectTcp(to, kConnectTimeout, session.ownConnection, err)
                            : ConnectUnix(to.path, kConnectTimeout, session.ownConnection, err))) {
        return false;
      }
      // Both descriptors are borrowed from ownConnection, so they are valid only while the session
      // holds it and must not be closed separately.
      session.inFd = session.outFd = session.ownConnection.get();
      break;
    }
    case IoWay::OptionSocket:
      if (!IsOpenSocket(options.socketFd)) {
        err = "--socket " + std::to_string(options.socketFd) + ": descriptor " +
              std::to_string(options.socketFd) + " is not an open socket";
        return false;
      }
      session.inFd = session.outFd = options.socketFd;
      break;
    case IoWay::DropSocket:
      session.inFd = session.outFd = handle;
      break;
    // Nothing to set: inFd and outFd still have their defaults, 0 and 1.
    case IoWay::Stdio:
      break;
  }
  session.telnet = choice.telnet;
  // With handle 7 open and --stdio given, inFd is 0 and 7 becomes the spare. With --socket 7 the
  // handle is the connection itself, so spareSocket stays -1.
  if (facts.socketOpen && session.inFd != handle) session.spareSocket = handle;
  // The overrides must follow the assignment from the chosen row, or that row would undo them.
  if (options.raw) session.telnet = false;
  if (options.telnet) session.telnet = true;
  return true;
}

}  // namespace zvl
