/*
 * Checks that telnet commands are taken out of the caller's input and that byte 255 is doubled on
 * output. TelnetReader and TelnetEscape are first tried alone on byte strings. The last test then
 * sends raw bytes through a socket pair, an FdChannel in telnet mode and a DoorKit, and looks at
 * the keys that arrive and the bytes that leave.
 */
#include "kit/telnet.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "kit/clock.h"
#include "kit/door_kit.h"
#include "kit/fd_channel.h"

namespace zvl {
namespace {

struct TelnetCase {
  const char* what;
  std::string wire;
  std::string data;
};

// Takes ints so that values such as 255 can be written plainly, and keeps zero bytes, at which a
// string made from a literal would end.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(TelnetReader, Table) {
  // 255 (IAC) starts a command. 251 to 254 take one option byte, and 250 opens a subnegotiation
  // that runs until 255 240. In "option byte 255 is not data" the second 255 is therefore the
  // option, not half of a doubled byte.
  const TelnetCase cases[] = {
      {"plain data", "abc", "abc"},
      {"IAC IAC is a byte 255", "a" + B({255, 255}) + "b", "a" + B({255}) + "b"},
      {"WILL ECHO", "a" + B({255, 251, 1}) + "b", "ab"},
      {"WONT, DO, DONT", B({255, 252, 3, 255, 253, 24, 255, 254, 31}) + "x", "x"},
      {"option byte 255 is not data", B({255, 253, 255}) + "x", "x"},
      {"NAWS subnegotiation", B({255, 250, 31, 0, 80, 0, 25, 255, 240}) + "q", "q"},
      {"IAC IAC inside SB", B({255, 250, 31, 0, 255, 255, 0, 25, 255, 240}) + "q", "q"},
      {"NOP and AYT", B({255, 241}) + "1" + B({255, 246}) + "2", "12"},
      {"CR NUL passes for the decoder", B({13, 0}), B({13, 0})},
  };
  for (const TelnetCase& c : cases) {
    // Whole, and split at every point: state must carry across reads.
    for (size_t cut = 0; cut <= c.wire.size(); ++cut) {
      // A new reader for each cut, so no state is left over. Cuts at 0 and at the full size make
      // one of the two reads empty.
      TelnetReader r;
      std::string data;
      r.Feed(std::string_view(c.wire).substr(0, cut), data);
      r.Feed(std::string_view(c.wire).substr(cut), data);
      EXPECT_EQ(data, c.data) << c.what << " cut at " << cut;
    }
  }
}

TEST(TelnetReader, ByteByByte) {
  const std::string wire =
      B({255, 250, 24, 0}) + "xterm" + B({255, 240, 255, 251, 1}) + "ok" + B({255, 255});
  TelnetReader r;
  std::string data;
  for (char c : wire) r.Feed(std::string_view(&c, 1), data);
  EXPECT_EQ(data, "ok" + B({255}));
}

TEST(TelnetEscape, DoublesByte255Only) {
  EXPECT_EQ(TelnetEscape("a" + B({255}) + "b" + B({254})), "a" + B({255, 255}) + "b" + B({254}));
  EXPECT_EQ(TelnetEscape(""), "");
}

// The whole path over a real socket: telnet framing is stripped before the
// kit, CR LF and CR NUL are one Enter, and byte 255 goes out doubled.
TEST(TelnetSocket, CommandsNeverReachTheDoor) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  FdChannel channel(sv[0], sv[0], /*telnet=*/true);
  SteadyClock clock;
  DoorKit kit(channel, clock, CallerInfo{});
  kit.KitOpenDoor();
  // After the commands are removed, "a", CR LF, "b", CR NUL and "c" remain, which makes five keys.
  const std::string caller = B({255, 253, 1, 255, 250, 31, 0, 80, 0, 25, 255, 240}) + "a\r\n" +
                             B({255, 241}) + "b\r" + std::string(1, '\0') + "c";
  ASSERT_EQ(write(sv[1], caller.data(), caller.size()), static_cast<ssize_t>(caller.size()));
  std::string keys;
  // The number of calls is limited, so a lost key fails the comparison below and doesn't loop
  // forever.
  for (int i = 0; i < 100 && keys.size() < 5; ++i) {
    kit.KitGetChoice();
    keys += kit.choiceText;
  }
  EXPECT_EQ(keys, "a\rb\rc");

  kit.colorOn = 0;
  kit.outText = B({255});
  kit.KitShowInline();
  // The output has to be on the socket before the read below, which would otherwise block.
  kit.Flush();
  char buf[16];
  const ssize_t got = read(sv[1], buf, sizeof buf);
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(got)), "\x1b[0m" + B({255, 255}));
  close(sv[0]);
  close(sv[1]);
}

}  // namespace
}  // namespace zvl
