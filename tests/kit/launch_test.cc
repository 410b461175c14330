/*
 * Checks the way from command line and drop file to a ready session, in three layers. The
 * CommandLine tests pass argument lists through Parse and compare the options or the exact error
 * text. The SessionFixture tests fill LaunchOptions by hand, mostly write a drop file too, and
 * look at the descriptors, telnet setting and caller details that PrepareSession produces. The
 * Program test forks and runs the real binary to see which stream and log a start-up error
 * reaches. Within one fixture test, options and session carry over from step to step, so later
 * steps build on earlier settings.
 */
#include "kit/launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/drop_file.h"
#include "kit/fd_channel.h"
#include "tests/support/door_harness.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/syslog_capture.h"

namespace zvl {
namespace {

using testing::TempDir;

// Taking a vector lets a test write its arguments as a braced list, without the program's name in
// front. The vector ends with the call, while the text its views point at belongs to the test.
bool Parse(std::vector<std::string_view> args, LaunchOptions& o, std::string& err) {
  return ParseCommandLine(args, o, err);
}

// One LaunchOptions serves every line here, so a setting left over from an earlier line could
// upset a later one: --telnet is followed by --raw, a pair that BadLines expects to be refused.
TEST(CommandLine, GoodLines) {
  LaunchOptions o;
  std::string err;
  ASSERT_TRUE(Parse({"/bbs/node1/DOOR32.SYS"}, o, err)) << err;
  EXPECT_EQ(o.dropPath, "/bbs/node1/DOOR32.SYS");
  EXPECT_FALSE(o.local || o.stdio);
  EXPECT_EQ(o.charset, Charset::Cp437);
  // -1 means that no descriptor was given; 0 could not say so, being a valid descriptor itself.
  EXPECT_EQ(o.socketFd, -1);

  ASSERT_TRUE(
      Parse({"--data", "/srv/zvl", "--utf8", "--socket", "5", "--sysop", "Sam Sysop", "/bbs/node1"},
            o, err))
      << err;
  EXPECT_EQ(o.dataDir, "/srv/zvl");
  EXPECT_EQ(o.charset, Charset::Utf8);
  EXPECT_EQ(o.socketFd, 5);
  EXPECT_EQ(o.sysop, "Sam Sysop");
  EXPECT_EQ(o.dropPath, "/bbs/node1");

  ASSERT_TRUE(Parse({"--local"}, o, err)) << err;
  EXPECT_TRUE(o.local);
  EXPECT_EQ(o.minutes, 60);
  EXPECT_EQ(o.name, "");

  ASSERT_TRUE(Parse({"--local", "--name=Pat Quill", "--minutes", "7", "--stdio"}, o, err)) << err;
  EXPECT_EQ(o.name, "Pat Quill");
  EXPECT_EQ(o.minutes, 7);

  // Too large a number of minutes is not an error at this size: 100000 is taken and cut down to
  // kMaxMinutes.
  ASSERT_TRUE(Parse({"--local", "--minutes", "100000"}, o, err)) << err;
  EXPECT_EQ(o.minutes, kMaxMinutes);

  // A bare number is a port on this machine. The connect field keeps the text as typed, while
  // connectTarget holds it split into host and port.
  ASSERT_TRUE(Parse({"--connect", "4711", "--quiet", "/bbs/node1"}, o, err)) << err;
  EXPECT_EQ(o.connect, "4711");
  EXPECT_EQ(o.connectTarget.host, "127.0.0.1");
  EXPECT_EQ(o.connectTarget.port, "4711");
  EXPECT_TRUE(o.quiet);
  EXPECT_FALSE(o.raw || o.telnet);
  ASSERT_TRUE(Parse({"--connect=bbs.example:23", "--telnet", "/bbs/node1"}, o, err)) << err;
  EXPECT_EQ(o.connectTarget.host, "bbs.example");
  EXPECT_TRUE(o.telnet);
  ASSERT_TRUE(Parse({"--socket", "5", "--raw", "/bbs/node1"}, o, err)) << err;
  EXPECT_TRUE(o.raw);

  // A drop file whose name starts with "-" stands after "--".
  ASSERT_TRUE(Parse({"--data=/srv/zvl", "--", "-node1"}, o, err)) << err;
  EXPECT_EQ(o.dataDir, "/srv/zvl");
  EXPECT_EQ(o.dropPath, "-node1");

  ASSERT_TRUE(Parse({"--help"}, o, err));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(Parse({"--version"}, o, err));
  EXPECT_TRUE(o.version);
}

// Some lines have two faults and so settle which one is reported: "--data" alone also lacks a drop
// file, yet the missing value is what the error names. An unknown option is reported without its
// value, so "--frobnicate=1" reads "--frobnicate".
TEST(CommandLine, BadLines) {
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{}, "no drop file or node directory given"},
      {{"--frobnicate", "DOOR.SYS"}, "unknown option --frobnicate"},
      {{"DOOR.SYS", "DOOR32.SYS"},
       "more than one drop file given (\"DOOR.SYS\" and \"DOOR32.SYS\")"},
      {{"--data"}, "--data needs a value"},
      {{"--socket", "five", "x"}, "--socket needs a descriptor number, not \"five\""},
      {{"--socket", "-3", "x"}, "--socket needs a descriptor number, not \"-3\""},
      {{"--socket", "4", "--stdio", "x"}, "--socket and --stdio cannot be used together"},
      {{"--local", "--minutes", "0"},
       "--minutes needs a whole number of minutes above 0, not \"0\""},
      {{"--local", "--minutes", "ten"},
       "--minutes needs a whole number of minutes above 0, not \"ten\""},
      {{"--local", "DOOR.SYS"}, "--local takes no drop file (\"DOOR.SYS\" given)"},
      {{"--name", "Pat", "DOOR.SYS"}, "--name is for --local runs only"},
      {{"--minutes", "5", "DOOR.SYS"}, "--minutes is for --local runs only"},
      {{"--utf8=yes", "DOOR.SYS"}, "--utf8 takes no value"},
      {{"--charset", "latin1", "DOOR.SYS"}, "--charset needs auto, utf8 or cp437, not \"latin1\""},
      {{"--charset=", "DOOR.SYS"}, "--charset needs auto, utf8 or cp437, not \"\""},
      {{"DOOR.SYS", "--charset"}, "--charset needs a value"},
      {{"--connect", "0", "x"},
       "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not \"0\""},
      {{"--connect", "host:", "x"},
       "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not \"host:\""},
      {{"--connect", ":23", "x"},
       "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not \":23\""},
      {{"--connect", "[::1]23", "x"},
       "--connect needs [ADDRESS]:PORT, HOST:PORT, PORT or a socket PATH with a '/', not "
       "\"[::1]23\""},
      {{"--connect", "70000", "x"},
       "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not \"70000\""},
      {{"--connect", "23", "--socket", "4", "x"}, "--connect and --socket cannot be used together"},
      {{"--connect", "23", "--stdio", "x"}, "--connect and --stdio cannot be used together"},
      {{"--local", "--connect", "23"},
       "--local uses this terminal; --connect cannot be used with it"},
      {{"--raw", "--telnet", "x"}, "--raw and --telnet cannot be used together"},
      {{"--quiet=1", "x"}, "--quiet takes no value"},
      // --help and --version take no value either, as every such option.
      {{"--help=1"}, "--help takes no value"},
      {{"--version="}, "--version takes no value"},
      {{"--frobnicate=1", "x"}, "unknown option --frobnicate"},
      {{"-h=1"}, "unknown option -h=1"},
      {{"-x", "DOOR.SYS"}, "unknown option -x"},
      {{"--data="}, "--data needs a directory"},
      // After "--" every argument is a drop file.
      {{"--quiet", "--"}, "no drop file or node directory given"},
      {{"x", "--", "--help"}, "more than one drop file given (\"x\" and \"--help\")"},
      {{"--version", "extra"}, "--version takes no other arguments"},
      {{"--local", "--version"}, "--version takes no other arguments"},
  };
  // Options and error text are new for each case, so a message left from the case before cannot
  // satisfy the comparison.
  for (const auto& [args, want] : cases) {
    LaunchOptions o;
    std::string err;
    EXPECT_FALSE(Parse(args, o, err)) << want;
    EXPECT_EQ(err, want);
  }
}

// Every option of the table in both forms: --NAME VALUE and --NAME=VALUE
// read alike, for a good value, a bad one and an empty one, on a line that
// is otherwise good.
TEST(CommandLine, BothFormsOfEveryOptionReadAlike) {
  // Values that begin with a dash, such as "-P", matter most: standing as an argument of their own
  // they could be mistaken for an option, while in "--name=-P" they could not. Bad values stay in
  // the list because both forms must also give the same error.
  const struct {
    std::string_view name;
    std::vector<std::string_view> values;  // none: the option takes no value
    std::vector<std::string_view> rest;    // what makes the rest of the line good
  } cases[] = {
      {"--local", {}, {}},
      {"--name", {"Pat Quill", "-P", ""}, {"--local"}},
      {"--minutes", {"7", "0", "ten", "-5", ""}, {"--local"}},
      {"--data", {"/srv/zvl", "-d", ""}, {"x"}},
      {"--charset", {"utf8", "auto", "latin1", ""}, {"x"}},
      {"--utf8", {}, {"x"}},
      {"--stdio", {}, {"x"}},
      {"--socket", {"5", "-3", "1048577", ""}, {"x"}},
      {"--connect", {"4711", "bbs.example:23", "/run/bbs.sock", "0", ""}, {"x"}},
      {"--raw", {}, {"x"}},
      {"--telnet", {}, {"x"}},
      {"--quiet", {}, {"x"}},
      {"--sysop", {"Sam Sysop", ""}, {"x"}},
      {"--help", {}, {}},
      {"--version", {}, {}},
  };
  // Collects the names that have a case, so that the loop at the end fails when OptionNames gains
  // a long option that has none here.
  std::set<std::string> named;
  for (const auto& c : cases) {
    named.insert(std::string(c.name));
    const std::string name(c.name);
    // Puts the option first and the rest of the line after it. When the parse fails, the options
    // are set back to their defaults, so that two failing forms are compared by error text alone
    // and not by how far each parse got. "--minutes 0" and "--minutes=0" must both give default
    // options and the same message.
    auto parse = [&](std::vector<std::string_view> args) {
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      std::pair<LaunchOptions, std::string> read;
      if (!Parse(args, read.first, read.second)) read.first = LaunchOptions{};
      return read;
    };
    // An option without a value can only go wrong in the joined form, and an empty value counts as
    // one: "--raw=" is refused just as "--raw=1" is.
    if (c.values.empty()) {
      for (const std::string& given : {name + "=", name + "=1"}) {
        EXPECT_EQ(parse({given}).second, name + " takes no value");
      }
      continue;
    }
    for (std::string_view v : c.values) {
      const std::string joined = name + "=" + std::string(v);
      EXPECT_EQ(parse({c.name, v}), parse({joined})) << joined;
    }
  }
  const auto all = OptionNames();
  for (std::string_view option : all) {
    // Names without two dashes are passed over, as the table above holds long names only.
    if (option.starts_with("--")) {
      EXPECT_EQ(named.count(std::string(option)), 1u) << option;
    }
  }
}

// Numbers at their limits: the largest taken, one past it refused, and the
// larger values a BBS's template might hold refused too, never wrapped.
TEST(CommandLine, NumbersAtTheirLimits) {
  const std::string socket = "--socket needs a descriptor number, not ";
  const std::string minutes = "--minutes needs a whole number of minutes above 0, not ";
  // The largest values are chosen to look harmless if cut to 32 bits: 4294967299 is 2^32 + 3 and
  // would become descriptor 3, and 4294967297 is 2^32 + 1 and would become 1 minute. Both have to
  // be refused with the number quoted as it was typed.
  const struct {
    std::vector<std::string_view> args;
    std::string err;  // empty: taken
    int socketFd = -1;
    // Minutes have two limits. 99999999 is still taken and cut down to kMaxMinutes, but 999999999,
    // one digit longer, is an error.
    int minutes = 60;
  } cases[] = {
      {{"--socket", "1048576", "x"}, "", 1048576},
      {{"--socket", "1048577", "x"}, socket + "\"1048577\""},
      {{"--socket", "2000000", "x"}, socket + "\"2000000\""},
      {{"--socket", "4294967299", "x"}, socket + "\"4294967299\""},
      {{"--local", "--minutes", "99999999"}, "", -1, kMaxMinutes},
      {{"--local", "--minutes", "999999999"}, minutes + "\"999999999\""},
      {{"--local", "--minutes", "4294967297"}, minutes + "\"4294967297\""},
  };
  for (const auto& c : cases) {
    LaunchOptions o;
    std::string err;
    const std::string what(c.args[1]);
    EXPECT_EQ(Parse(c.args, o, err), c.err.empty()) << what;
    EXPECT_EQ(err, c.err) << what;
    // After a refusal only the message counts; what the options then hold is not checked.
    if (!c.err.empty()) continue;
    EXPECT_EQ(o.socketFd, c.socketFd) << what;
    EXPECT_EQ(o.minutes, c.minutes) << what;
  }
}

// The default charset depends on --local, wherever that stands on the line, so it can only be
// settled once the whole line is known. "--charset cp437 --local" has to stay Cp437, although
// --local alone gives Auto.
TEST(CommandLine, CharsetChoices) {
  const std::pair<std::vector<std::string_view>, Charset> cases[] = {
      {{"x"}, Charset::Cp437},
      {{"--charset", "utf8", "x"}, Charset::Utf8},
      {{"--charset=auto", "x"}, Charset::Auto},
      {{"--utf8", "x"}, Charset::Utf8},
      {{"--utf8", "--charset", "cp437", "x"}, Charset::Cp437},  // the last one counts
      {{"--charset", "auto", "--utf8", "x"}, Charset::Utf8},
      // The sysop's own terminal is asked, unless a charset is given anywhere.
      {{"--local"}, Charset::Auto},
      {{"--local", "--name", "Pat Quill", "--minutes", "5"}, Charset::Auto},
      {{"--charset", "cp437", "--local"}, Charset::Cp437},
      {{"--local", "--charset=cp437"}, Charset::Cp437},
      {{"--utf8", "--local"}, Charset::Utf8},
      {{"--local", "--data", "/srv/zvl", "--utf8"}, Charset::Utf8},
      {{"--local", "--charset", "auto"}, Charset::Auto},
  };
  for (const auto& [args, want] : cases) {
    LaunchOptions o;
    std::string err;
    ASSERT_TRUE(Parse(args, o, err)) << err;
    EXPECT_EQ(o.charset, want) << ::testing::PrintToString(args);
  }
}

// The statuses are looked for with two blanks on each side, so that a digit inside other text,
// such as the 3 of "300 seconds", does not pass for one. The order of the entries is not checked.
TEST(CommandLine, HelpListsEveryExitStatus) {
  const std::string help = UsageText();
  for (const char* s : {"  0  ",
                        "  1  ",
                        "  2  ",
                        "  3  ",
                        "  4  ",
                        "--local",
                        "--data DIR",
                        "--utf8",
                        "--charset cp437|utf8|auto",
                        "--stdio",
                        "--socket FD",
                        "--sysop",
                        "--version",
                        "database error",
                        "300 seconds",
                        "syslog (ident zvldoor, facility LOG_USER)",
                        "--connect HOST:PORT",
                        "--raw",
                        "--telnet",
                        "--quiet",
                        "-h, --help",
                        "auto for --local"}) {
    EXPECT_NE(help.find(s), std::string::npos) << s;
  }
}

std::string Door32(int commType, int handle) {
  return std::to_string(commType) + "\n" + std::to_string(handle) +
         "\n38400\nBBS\n1\nJane Doe\nJdoe\n50\n45\n1\n1\n";
}

// GoogleTest makes a new fixture object for each test, so options and session start from their
// defaults every time. The socket pair supplies a descriptor that counts as a caller's connection.
struct SessionFixture : ::testing::Test {
  TempDir dir;
  LaunchOptions options;
  Session session;
  std::string err;
  int sv[2] = {-1, -1};
  // A pipe is open but is no socket, which shows that the kind of a descriptor is checked and not
  // just whether it is open.
  int pipeFds[2] = {-1, -1};
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ASSERT_EQ(pipe(pipeFds), 0);
  }
  void TearDown() override {
    // The fixture owns these four, so a session that uses one must leave it open. TearDown also
    // runs after a failed SetUp; a descriptor that is still -1 then makes close fail without
    // touching another one.
    for (int fd : {sv[0], sv[1], pipeFds[0], pipeFds[1]}) close(fd);
  }
  // Names the directory and not the file, so finding DOOR32.SYS inside a node directory is
  // exercised as well. The path is set on every call, which keeps this working after a test has
  // replaced options as a whole.
  bool Prepare(const std::string& door32) {
    dir.Write("DOOR32.SYS", door32);
    options.dropPath = dir.path();
    return PrepareSession(options, session, err);
  }
};

// Communication type 2 together with an open socket as the handle gives one descriptor for both
// directions, with telnet on.
TEST_F(SessionFixture, SocketHandleSelectsTheSocket) {
  ASSERT_TRUE(Prepare(Door32(2, sv[0]))) << err;
  EXPECT_EQ(session.inFd, sv[0]);
  EXPECT_EQ(session.outFd, sv[0]);
  EXPECT_TRUE(session.telnet);
  EXPECT_EQ(session.caller.userName, "Jdoe");
}

// Both conditions must hold before the handle is used. Types 0 and 1 fail even with a real socket,
// and type 2 fails with -1, with a pipe end and with 999, which is expected not to be open. None
// of these is an error: the session falls back to descriptors 0 and 1.
TEST_F(SessionFixture, AnythingElseIsStandardInputOutput) {
  const std::pair<int, int> cases[] = {{0, -1},         {0, sv[0]}, {2, -1},
                                       {2, pipeFds[0]}, {2, 999},   {1, sv[0]}};
  for (const auto& [type, handle] : cases) {
    ASSERT_TRUE(Prepare(Door32(type, handle))) << err;
    EXPECT_EQ(session.inFd, 0) << type << " " << handle;
    EXPECT_EQ(session.outFd, 1) << type << " " << handle;
    EXPECT_FALSE(session.telnet) << type << " " << handle;
  }
  // With --stdio even a handle that would qualify is left alone.
  options.stdio = true;
  ASSERT_TRUE(Prepare(Door32(2, sv[0]))) << err;
  EXPECT_EQ(session.inFd, 0);
}

// The option outranks the drop file, whose type 0 alone would mean standard input and output.
// Unlike a bad handle in the drop file, a bad descriptor given here stops the start, as it was
// asked for explicitly.
TEST_F(SessionFixture, SocketOption) {
  options.socketFd = sv[1];
  ASSERT_TRUE(Prepare(Door32(0, -1))) << err;
  EXPECT_EQ(session.inFd, sv[1]);
  EXPECT_TRUE(session.telnet);
  options.socketFd = pipeFds[1];
  EXPECT_FALSE(Prepare(Door32(0, -1)));
  EXPECT_EQ(err, "--socket " + std::to_string(pipeFds[1]) + ": descriptor " +
                     std::to_string(pipeFds[1]) + " is not an open socket");
}

// A connection the door makes itself is plain bytes; --raw and --telnet
// say otherwise for any connection.
TEST_F(SessionFixture, ConnectionKindAndOverrides) {
  testing::HostStandIn host;
  ASSERT_NE(host.port(), 0);
  options.connect = std::to_string(host.port());
  // The command line parser is not involved here, so the split target has to be filled in by hand
  // next to the typed text.
  ASSERT_TRUE(ParseConnectTarget(options.connect, options.connectTarget, err)) << err;
  ASSERT_TRUE(Prepare(Door32(2, -1))) << err;
  // Accepting after the connect works in one thread because the kernel completes a connection to a
  // listening socket before the listener accepts it.
  EXPECT_TRUE(host.Accept(1));
  const int own = session.ownConnection.get();
  EXPECT_GE(own, 0);
  EXPECT_EQ(session.inFd, own);
  EXPECT_EQ(session.outFd, own);
  EXPECT_FALSE(session.telnet);
  EXPECT_TRUE(IsOpenSocket(own));
  EXPECT_NE(fcntl(own, F_GETFD) & FD_CLOEXEC, 0);  // never leaks into a child
  // A connect with a time limit is commonly made on a non-blocking socket, so the session must
  // receive the descriptor in blocking mode again.
  EXPECT_EQ(fcntl(own, F_GETFL) & O_NONBLOCK, 0);

  // The connect option is still set, so this call makes a second connection; only the telnet
  // setting differs from the first.
  options.telnet = true;
  ASSERT_TRUE(Prepare(Door32(2, -1))) << err;
  EXPECT_TRUE(session.telnet);
  // The earlier session's connection was closed when it was replaced.
  EXPECT_TRUE(host.WaitClosed(1));

  // Starting from default options drops the connect target, so the socket named in the drop file
  // is used again. Type 2 would turn telnet on, and --raw has to turn it off.
  options = LaunchOptions{};
  options.raw = true;
  ASSERT_TRUE(Prepare(Door32(2, sv[0]))) << err;
  EXPECT_EQ(session.inFd, sv[0]);
  EXPECT_FALSE(session.telnet);
  EXPECT_FALSE(session.ownConnection.valid());  // an inherited socket is not ours
}

// The message shows the full target even though only a port was given, so the sysop can see which
// host was tried.
TEST_F(SessionFixture, RefusedConnectionIsOneLine) {
  options.connect = std::to_string(testing::RefusedPort());
  ASSERT_TRUE(ParseConnectTarget(options.connect, options.connectTarget, err)) << err;
  EXPECT_FALSE(Prepare(Door32(0, -1)));
  EXPECT_EQ(err, "--connect 127.0.0.1:" + options.connect + ": cannot connect: Connection refused");
}

// The sysop's name comes from the drop file if that has one, then from --sysop, and last from the
// fixed "Your SysOp". The option is split at its first blank: "Sam Q Sysop" gives "Sam" and "Q
// Sysop".
TEST_F(SessionFixture, SysopNameFallbacks) {
  ASSERT_TRUE(Prepare(Door32(0, -1))) << err;
  EXPECT_EQ(session.caller.sysopFirstName, "Your");
  EXPECT_EQ(session.caller.sysopLastName, "SysOp");
  options.sysop = "Sam Q Sysop";
  ASSERT_TRUE(Prepare(Door32(0, -1))) << err;
  EXPECT_EQ(session.caller.sysopFirstName, "Sam");
  EXPECT_EQ(session.caller.sysopLastName, "Q Sysop");
  // A drop file that names the sysop wins over the option.
  dir.Write("DORINFO1.DEF", "BBS\nDORA\nSYSOP\nCOM1\n0\n0\nJANE\nDOE\nX\n1\n50\n45\n");
  // Calls PrepareSession directly, as Prepare would point dropPath back at the directory and its
  // DOOR32.SYS, which names no sysop.
  options.dropPath = dir.path() + "/DORINFO1.DEF";
  ASSERT_TRUE(PrepareSession(options, session, err)) << err;
  EXPECT_EQ(session.caller.sysopFirstName, "DORA");
}

// Asking takes both Auto and an ANSI caller: the second drop file differs in its emulation line,
// now 0, and the last step has ANSI but a charset already chosen.
TEST_F(SessionFixture, AutoAsksOnlyACallerWithAnsi) {
  options.charset = Charset::Auto;
  ASSERT_TRUE(Prepare(Door32(0, -1))) << err;  // emulation 1: ANSI
  EXPECT_TRUE(session.caller.askCharset);
  EXPECT_FALSE(session.caller.utf8);  // until the terminal says otherwise
  ASSERT_TRUE(Prepare("0\n-1\n38400\nBBS\n1\nJane Doe\nJdoe\n50\n45\n0\n1\n")) << err;
  EXPECT_FALSE(session.caller.ansi);
  EXPECT_FALSE(session.caller.askCharset);
  options.charset = Charset::Utf8;
  ASSERT_TRUE(Prepare(Door32(0, -1))) << err;
  EXPECT_FALSE(session.caller.askCharset);
}

// No drop file is written here: name and time come from the options alone, so 7 minutes become 420
// seconds.
TEST_F(SessionFixture, LocalRun) {
  options.local = true;
  options.name = "Pat Quill";
  options.minutes = 7;
  options.charset = Charset::Utf8;
  ASSERT_TRUE(PrepareSession(options, session, err)) << err;
  EXPECT_EQ(session.caller.userName, "Pat Quill");
  EXPECT_EQ(session.caller.callerName1, "Pat");
  EXPECT_EQ(session.caller.callerName2, "Quill");
  EXPECT_DOUBLE_EQ(session.caller.secondsLeft, 7 * 60);
  EXPECT_TRUE(session.caller.utf8);
  EXPECT_FALSE(session.caller.askCharset);
  EXPECT_EQ(session.inFd, 0);
  // Without a name the login name of the account stands in, and it must not be empty either.
  options.name.clear();
  ASSERT_TRUE(PrepareSession(options, session, err)) << err;
  EXPECT_EQ(session.caller.userName, LoginName());
  EXPECT_FALSE(session.caller.userName.empty());
}

// The program itself on a start-up error: status 1, nothing on standard
// output (the caller), the line in the system log, and on standard error
// only where that is not the caller's screen too (unless the sysop runs
// --local or --help there), and never under --quiet.
TEST(Program, StartUpErrorReachesTheSysopNotTheCaller) {
  TempDir dir;
  dir.Write("door32.sys", "0\n-1\n38400\nBBS\n1\nJane Doe\nJdoe\n50\nplenty\n1\n1\n");
  const std::string drop = dir.path() + "/door32.sys";
  const std::string badDrop = drop + " line 9: time left \"plenty\" is not a number";
  const std::string badMinutes = "--minutes needs a whole number of minutes above 0, not \"0\"";
  struct Case {
    std::vector<std::string> args;
    bool stderrIsCaller;  // standard error is the same file as standard input
    std::string line;
    bool onStderr;
    bool usage = false;  // a bad command line: standard error also points to --help
  };
  // Rows with the same error differ in one condition at a time. The bad drop file is printed when
  // standard error is separate, but not under --quiet and not when the caller would see it. With
  // --local the line is printed on the shared screen, and --quiet silences that too.
  const Case cases[] = {
      {{drop}, false, badDrop, true},
      {{"--quiet", drop}, false, badDrop, false},
      {{drop}, true, badDrop, false},
      {{"--local", "--minutes", "0"}, true, badMinutes, true, true},
      {{"--local", "--quiet", "--minutes", "0"}, true, badMinutes, false, true},
      {{"--local", "--data", dir.path() + "/none"},
       true,
       dir.path() + "/none: cannot change to this directory: No such file or directory",
       true},
      // The target is echoed back: its escape byte must not reach either.
      {{"--connect", "\x1b[2J:23", drop},
       false,
       "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not "
       "\"\\x1B[2J:23\"",
       true,
       true},
      {{"--frobnicate", drop}, false, "unknown option --frobnicate", true, true},
  };
  // Reads until end of file or an error, then closes the descriptor, so each one can be passed in
  // only once. On a blocking pipe it returns only when no write end is left open.
  auto slurp = [](int fd) {
    std::string s;
    char buf[512];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    close(fd);
    return s;
  };
  const std::string binary = testing::DoorBinary();
  for (const Case& c : cases) {
    const std::string what = c.args[0] + (c.stderrIsCaller ? " (stderr is the caller)" : "");
    // Set up before the fork, so that it is in place by the time the child writes its log line.
    testing::SyslogCapture log;
    int out[2], errPipe[2], caller[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(errPipe), 0);
    // Close-on-exec drops the child's original copies at execv. The copies that dup2 makes do not
    // inherit the flag, so descriptors 0 and 2 stay open in the program.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, caller), 0);
    // The array is built before the fork, which leaves the child only dup2, execv and _exit to
    // call. execv wants pointers to non-const char but does not change the strings.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(caller[1], 0);
      dup2(out[1], 1);
      dup2(c.stderrIsCaller ? caller[1] : errPipe[1], 2);
      execv(binary.c_str(), argv.data());
      // Reached only if execv fails. _exit skips the exit handlers and the buffered output copied
      // from the test process, and 127 then fails the check for status 1.
      _exit(127);
    }
    // While the parent held these write ends, slurp would never see the end of the pipes.
    close(out[1]);
    close(errPipe[1]);
    close(caller[1]);
    int status = 0;
    // Waiting before reading cannot block the child, since its one or two short lines fit in the
    // pipe's buffer.
    waitpid(pid, &status, 0);
    shutdown(caller[0], SHUT_WR);
    // A read that finds nothing now fails instead of waiting, which ends the loop in slurp as
    // well.
    fcntl(caller[0], F_SETFL, O_NONBLOCK);
    const std::string onStderr =
        c.onStderr ? "zvldoor: " + c.line + "\n" + (c.usage ? "Try 'zvldoor --help'.\n" : "") : "";
    EXPECT_EQ(slurp(out[0]), "") << what;
    // The text is expected on exactly one of the two streams, and the other must stay empty.
    EXPECT_EQ(slurp(caller[0]), c.stderrIsCaller ? onStderr : "") << what;
    EXPECT_EQ(slurp(errPipe[0]), c.stderrIsCaller ? "" : onStderr) << what;
    ASSERT_TRUE(WIFEXITED(status)) << what;
    EXPECT_EQ(WEXITSTATUS(status), 1) << what;
    // The log must have the line in every case, also under --quiet. The process number ties it to
    // this run and not to an earlier case with the same error.
    EXPECT_TRUE(log.WaitFor("zvldoor[" + std::to_string(pid) + "]: " + c.line)) << log.Dump();
  }
}

}  // namespace
}  // namespace zvl
