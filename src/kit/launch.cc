#include "kit/launch.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "kit/drop_file.h"
#include "kit/fd_channel.h"
#include "kit/unix_connect.h"

namespace zvl {
namespace {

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

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

IoOption IoOptionOf(const LaunchOptions& options) {
  if (!options.connect.empty()) return IoOption::Connect;
  if (options.socketFd >= 0) return IoOption::Socket;
  return options.stdio ? IoOption::Stdio : IoOption::None;
}

bool ParseCommandLine(const std::vector<std::string_view>& args, LaunchOptions& options,
                      std::string& err) {
  options = LaunchOptions{};
  bool haveName = false;
  bool haveMinutes = false;
  bool haveCharset = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool inlineValue = false;
    if (arg.starts_with("--")) {
      const size_t eq = arg.find('=');
      if (eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    auto takeValue = [&](std::string_view& out) {
      if (inlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) {
        err = std::string(arg) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto noValue = [&] {
      if (!inlineValue) return true;
      err = std::string(arg) + " takes no value";
      return false;
    };
    if (arg == "--local") {
      if (!noValue()) return false;
      options.local = true;
    } else if (arg == "--utf8") {
      if (!noValue()) return false;
      options.charset = Charset::Utf8;
      haveCharset = true;
    } else if (arg == "--charset") {
      std::string_view v;
      if (!takeValue(v)) return false;
      haveCharset = true;
      if (v == "cp437") {
        options.charset = Charset::Cp437;
      } else if (v == "utf8") {
        options.charset = Charset::Utf8;
      } else if (v == "auto") {
        options.charset = Charset::Auto;
      } else {
        err = "--charset needs auto, utf8 or cp437, not \"" + std::string(v) + "\"";
        return false;
      }
    } else if (arg == "--stdio") {
      if (!noValue()) return false;
      options.stdio = true;
    } else if (arg == "--quiet") {
      if (!noValue()) return false;
      options.quiet = true;
    } else if (arg == "--raw") {
      if (!noValue()) return false;
      options.raw = true;
    } else if (arg == "--telnet") {
      if (!noValue()) return false;
      options.telnet = true;
    } else if (arg == "--connect") {
      std::string_view v;
      if (!takeValue(v)) return false;
      if (!ParseConnectTarget(v, options.connectTarget, err)) return false;
      options.connect = std::string(v);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--name") {
      std::string_view v;
      if (!takeValue(v)) return false;
      options.name = std::string(v);
      haveName = true;
    } else if (arg == "--minutes") {
      std::string_view v;
      if (!takeValue(v)) return false;
      long minutes = 0;
      if (!ParsePositive(v, 99999999, minutes) || minutes == 0) {
        err = "--minutes needs a whole number of minutes above 0, not \"" + std::string(v) + "\"";
        return false;
      }
      options.minutes = static_cast<int>(std::min<long>(minutes, kMaxMinutes));
      haveMinutes = true;
    } else if (arg == "--data") {
      std::string_view v;
      if (!takeValue(v)) return false;
      if (v.empty()) {
        err = "--data needs a directory";
        return false;
      }
      options.dataDir = std::string(v);
    } else if (arg == "--sysop") {
      std::string_view v;
      if (!takeValue(v)) return false;
      options.sysop = std::string(v);
    } else if (arg == "--socket") {
      std::string_view v;
      if (!takeValue(v)) return false;
      long fd = 0;
      if (!ParsePositive(v, 1 << 20, fd)) {
        err = "--socket needs a descriptor number, not \"" + std::string(v) + "\"";
        return false;
      }
      options.socketFd = static_cast<int>(fd);
    } else if (arg.starts_with("-") && arg != "-") {
      err = "unknown option " + std::string(arg);
      return false;
    } else {
      if (!options.dropPath.empty()) {
        err = "more than one drop file given (\"" + options.dropPath + "\" and \"" +
              std::string(arg) + "\")";
        return false;
      }
      options.dropPath = std::string(arg);
    }
  }
  if (options.help) return true;
  if (options.version) {
    if (args.size() == 1) return true;
    err = "--version takes no other arguments";
    return false;
  }
  if (options.socketFd >= 0 && options.stdio) {
    err = "--socket and --stdio cannot be used together";
    return false;
  }
  if (!options.connect.empty() && (options.socketFd >= 0 || options.stdio)) {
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
    if (options.socketFd >= 0 || !options.connect.empty()) {
      err = std::string("--local uses this terminal; ") +
            (options.socketFd >= 0 ? "--socket" : "--connect") + " cannot be used with it";
      return false;
    }
    // The sysop's own terminal answers the probe, and is UTF-8 as often as
    // not; a charset given anywhere on the line still wins.
    if (!haveCharset) options.charset = Charset::Auto;
    return true;
  }
  if (haveName || haveMinutes) {
    err = std::string(haveName ? "--name" : "--minutes") + " is for --local runs only";
    return false;
  }
  if (options.dropPath.empty()) {
    err = "no drop file or node directory given";
    return false;
  }
  return true;
}

std::string UsageText() {
  return "Usage: zvldoor [options] DROPFILE|NODEDIR\n"
         "       zvldoor --local [--name \"FIRST LAST\"] [--minutes N] [options]\n"
         "\n"
         "DROPFILE is DOOR32.SYS, DOOR.SYS or DORINFOn.DEF (names in any case);\n"
         "NODEDIR is a directory searched for them in that order.\n"
         "\n"
         "Options:\n"
         "  --local           the sysop's own run on this terminal (name: --name,\n"
         "                    default the login name; time: --minutes, default 60;\n"
         "                    charset: auto unless --charset or --utf8 is given)\n"
         "  --data DIR        change to DIR first (the data files are looked for in\n"
         "                    the current directory)\n"
         "  --charset cp437|utf8|auto\n"
         "                    the caller's character set: cp437 (the default, but\n"
         "                    auto for --local), utf8 (CP437 goes out as UTF-8;\n"
         "                    typed UTF-8 comes back as CP437, and stray CP437\n"
         "                    bytes are kept), or auto (ask the terminal at\n"
         "                    start-up; not behind a BBS that re-encodes the\n"
         "                    door's output)\n"
         "  --utf8            the same as --charset utf8\n"
         "  --stdio           talk over standard input/output even if the drop file\n"
         "                    names a socket\n"
         "  --socket FD       talk over the inherited socket FD (telnet)\n"
         "  --connect HOST:PORT|PATH\n"
         "                    connect to the BBS at HOST:PORT (PORT alone: 127.0.0.1),\n"
         "                    or to the Unix socket PATH (any value with a '/'), and\n"
         "                    talk over that connection (plain bytes)\n"
         "  --raw             the connection carries plain bytes, no telnet\n"
         "  --telnet          the connection speaks telnet (byte 255 is doubled)\n"
         "  --quiet           diagnostics go to the system log only, never to\n"
         "                    standard error\n"
         "  --sysop \"FIRST LAST\"\n"
         "                    the sysop's name where the drop file has none\n"
         "  -h, --help        show this text\n"
         "  --version         show the version\n"
         "\n"
         "Exit status:\n"
         "  0  the caller left through the good-bye (also after the database error\n"
         "     screen, and after 300 seconds without a key)\n"
         "  1  bad command line, drop file or start-up (nothing was sent to the\n"
         "     caller)\n"
         "  2  the door ended on a run-time error it could not get past\n"
         "  3  the caller is gone (hang-up, broken connection, SIGHUP or SIGTERM)\n"
         "  4  the caller's time ran out\n"
         "\n"
         "Diagnostics go to syslog (ident zvldoor, facility LOG_USER) and to\n"
         "standard error, unless --quiet or standard error reaches the caller\n"
         "(its socket or terminal).\n";
}

std::string LoginName() {
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name[0] != '\0') {
    return pw->pw_name;
  }
  for (const char* var : {"LOGNAME", "USER"}) {
    if (const char* v = std::getenv(var); v != nullptr && *v != '\0') return v;
  }
  return "Sysop";
}

bool PrepareSession(const LaunchOptions& options, Session& session, std::string& err) {
  session = Session{};
  bool hasSysop = false;
  int commType = 0;
  int handle = -1;
  DropKind kind = DropKind::Door32;
  if (options.local) {
    CallerInfo& c = session.caller;
    c.userName = options.name.empty() ? LoginName() : options.name;
    SplitName(c.userName, c.callerName1, c.callerName2);
    c.secondsLeft = options.minutes * 60.0;
    c.ansi = true;
  } else {
    DropFile drop;
    if (!LoadDropFile(options.dropPath, drop, err)) return false;
    session.caller = drop.caller;
    if (!DropKindOf(BaseName(drop.caller.dropFile), kind)) kind = DropKind::Door32;
    hasSysop = drop.hasSysop;
    commType = drop.commType;
    handle = drop.handle;
  }
  session.caller.utf8 = options.charset == Charset::Utf8;
  // Asking only makes sense when the door's bytes reach the terminal as sent;
  // the sysop says so by choosing auto. A caller without ANSI is never asked.
  session.caller.askCharset = options.charset == Charset::Auto && session.caller.ansi;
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
  facts.socketOpen = IsOpenSocket(handle);
  const IoChoiceRow& choice = ChooseIo(facts);
  switch (choice.way) {
    case IoWay::Connect: {
      const ConnectTarget& to = options.connectTarget;
      if (!(to.path.empty() ? ConnectTcp(to, kConnectTimeout, session.ownConnection, err)
                            : ConnectUnix(to.path, kConnectTimeout, session.ownConnection, err))) {
        return false;
      }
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
    case IoWay::Stdio:
      break;
  }
  session.telnet = choice.telnet;
  if (facts.socketOpen && session.inFd != handle) session.spareSocket = handle;
  if (options.raw) session.telnet = false;
  if (options.telnet) session.telnet = true;
  return true;
}

}  // namespace zvl
