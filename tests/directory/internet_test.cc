/*
 * Tests the host and mailbox checks, the flag lookup, the fixed-length record that holds a node's
 * internet links, and the choice of the link a caller gets. Addresses go through
 * EncodeInternetRecord and back through DecodeInternetRecord, which returns an empty string on
 * success and otherwise a reason. Unsound records are made from a good one by overwriting bytes,
 * or by encoding links the decoder must refuse, so the tests rely on the encoder writing such
 * links without complaint.
 */
#include "directory/internet.h"

#include <gtest/gtest.h>

#include <string>

namespace zvl {
namespace {

TEST(InternetHost, WhatAHostMayBe) {
  // Each host stands beside the verdict it must get. The length cases sit on both sides of a
  // limit: 63 letters pass as a label and 64 do not, and 3 * 63 + 3 dots + 61 = 253 bytes pass as
  // a whole name where 254 do not. The literal with \xBC is split in two because the c of "cher"
  // is a hex digit and would be read as part of the escape.
  const struct {
    std::string host;
    bool host_ok;
  } cases[] = {
      {"bbs.example.org", true},
      {"BBS.Example.ORG", true},
      {"ah-bbs.com", true},
      {"xn--bcher-kva.example", true},  // punycode
      {"1stchoicecore.co.nz", true},
      {"62.238.86.72", true},
      {"[2001:db8::1]", true},
      {"[::1]", true},
      {"[::]", true},
      {"[2001:db8:0:0:0:0:0:1]", true},
      {"[::ffff:192.0.2.1]", true},
      {"", false},
      {"localhost", false},  // one label: no host a list names
      {"bbs.example.", false},
      {".example.org", false},
      {"bbs..example.org", false},
      {"-bbs.example.org", false},
      {"bbs-.example.org", false},
      {"bbs.123", false},  // the last label all digits
      {"1.2.3.256", false},
      {"1.2.3", false},
      {"01.2.3.4", false},
      {"bbs example.org", false},
      {"bbs.exa\x1bmple.org", false},
      {"bbs.example.org\r", false},
      {"b\xC3\xBC"
       "cher.example",
       false},  // not ASCII: punycode it
      {"javascript:alert(1)", false},
      {"\"bbs.example.org\"", false},
      {"</script>.example.org", false},
      {"bbs.example.org/path", false},
      {"user@bbs.example.org", false},  // a mailbox is no host
      {"2001:db8::1", false},           // IPv6 only in brackets
      {"[2001:db8::1", false},
      {"[2001:db8::g]", false},
      {"[1::2::3]", false},
      {"[1:2:3:4:5:6:7:8:9]", false},
      {"[1:]", false},
      {"[bbs.example.org]", false},
      {std::string(63, 'a') + ".org", true},
      {std::string(64, 'a') + ".org", false},
      {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
           std::string(61, 'd'),
       true},  // 253
      {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
           std::string(62, 'd'),
       false},  // 254
  };
  for (const auto& c : cases) EXPECT_EQ(IsInternetHost(c.host), c.host_ok) << c.host;
}

TEST(InternetHost, MailboxesOnlyForTheMailForms) {
  // A mailbox needs text on both sides of the @, and 65 bytes before it are too many. The
  // bracketed form that IsInternetHost takes on its own is refused after the @.
  EXPECT_TRUE(IsMailbox("fido.mail+x@example.org"));
  EXPECT_FALSE(IsMailbox("@example.org"));
  EXPECT_FALSE(IsMailbox("fido@"));
  EXPECT_FALSE(IsMailbox(".fido@example.org"));
  EXPECT_FALSE(IsMailbox("fi\"do@example.org"));
  EXPECT_FALSE(IsMailbox("fido@[::1]"));
  EXPECT_FALSE(IsMailbox(std::string(65, 'a') + "@example.org"));
  // The protocol decides which check applies: Email and TransX take a mailbox, while Telnet takes
  // a plain host and refuses the same mailbox.
  EXPECT_TRUE(IsLinkHost(Protocol::Email, "fido@example.org"));
  EXPECT_TRUE(IsLinkHost(Protocol::TransX, "fido@example.org"));
  EXPECT_FALSE(IsLinkHost(Protocol::Telnet, "fido@example.org"));
  EXPECT_TRUE(IsLinkHost(Protocol::Telnet, "bbs.example.org"));
}

TEST(InternetHost, FlagsInAnyLetterCase) {
  // Letter case is ignored here, unlike in a stored record, where the decoder refuses "itn". The
  // whole word must match: "ITNX" gives nullopt although it begins with a known flag.
  EXPECT_EQ(ProtocolOfFlag("ITN"), Protocol::Telnet);
  EXPECT_EQ(ProtocolOfFlag("ibn"), Protocol::Binkp);
  EXPECT_EQ(ProtocolOfFlag("INA"), Protocol::HostOnly);
  EXPECT_EQ(ProtocolOfFlag("ITNX"), std::nullopt);
  EXPECT_EQ(ProtocolOfFlag("MO"), std::nullopt);
}

InternetAddress Address(std::vector<InternetLink> links, bool mailOnly = false) {
  return {std::move(links), mailOnly};
}

TEST(InternetRecord, WrittenAndReadBack) {
  // Links stand in the order the decoder demands, such as Telnet before Binkp. Email and HostOnly
  // carry port 0, which means no port; the other protocols here each have one.
  const InternetAddress addresses[] = {
      {},
      Address({{Protocol::Telnet, "bbs.example.org", 2323},
               {Protocol::Binkp, "bbs.example.org", 24554}}),
      Address({{Protocol::Binkp, "[2001:db8::1]", 24555}, {Protocol::Email, "fido@example.org", 0}},
              true),
      Address({{Protocol::Telnet, "t.example.org", 23},
               {Protocol::Ftp, "f.example.org", 21},
               {Protocol::TransX, "x.example.org", 25},
               {Protocol::HostOnly, "h.example.org", 0}}),
      Address({{Protocol::Telnet,
                std::string(49, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') +
                    "." + std::string(63, 'd'),
                65535}}),
  };
  for (const InternetAddress& address : addresses) {
    const std::string bytes = EncodeInternetRecord("1/23    ", address);
    // The length is the same for no links as for four, so a record's place can be computed from
    // its number.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kInternetRecordLength));
    InternetRecord read;
    EXPECT_EQ(DecodeInternetRecord(bytes, read), "");
    // The node ID comes back with its padding blanks, not trimmed.
    EXPECT_EQ(read.nodeId, "1/23    ");
    EXPECT_EQ(read.address, address);
  }
  // The layout as written: node ID, mark, then each link's flag, port and host.
  const std::string bytes = EncodeInternetRecord(
      "1/23    ", Address({{Protocol::Telnet, "bbs.example.org", 2323}}, true));
  EXPECT_EQ(bytes.substr(0, 9), "1/23    M");
  // The flag takes three bytes and the port five, right-aligned, so 2323 is written with one blank
  // before it.
  EXPECT_EQ(bytes.substr(9, 8), "ITN 2323");
  EXPECT_EQ(bytes.substr(17, 16), "bbs.example.org ");
  // The host starts at 17 and is 15 bytes long, so from 17 + 15 = 32 on the record must be blank,
  // unused links included.
  EXPECT_EQ(bytes.find_first_not_of(' ', 32), std::string::npos);
}

TEST(InternetRecord, WhatIsNotSound) {
  const std::string good =
      EncodeInternetRecord("1/23    ", Address({{Protocol::Telnet, "bbs.example.org", 2323},
                                                {Protocol::Binkp, "bbs.example.org", 24554}}));
  // Turns a link's number, counted from 0, and an offset within it into a place in the record.
  // Offset 0 is the flag, 3 the port and 8 the host: at(0, 8) is 9 + 0 + 8 = 17.
  const auto at = [](int link, int offset) {
    return static_cast<size_t>(kLinksOffset + link * kLinkLength + offset);
  };
  // Overwrites as many bytes as it is given, in a copy, so the length stays right and a refusal
  // can't come from a short record. A new value must fill its field, or the old bytes show behind
  // it.
  const auto with = [&](size_t offset, std::string_view bytes) {
    std::string r = good;
    r.replace(offset, bytes.size(), bytes);
    return r;
  };
  // The good record fills links 0 and 1. Writing a link at 3 therefore leaves 2 empty, which makes
  // the gap that case needs.
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"short", good.substr(0, good.size() - 1)},
      {"a mark neither M nor blank", with(8, "X")},
      {"an unknown flag", with(at(0, 0), "XYZ")},
      {"a flag in small letters", with(at(0, 0), "itn")},
      {"a port of letters", with(at(0, 3), " 23a ")},
      {"port 0", with(at(0, 3), "    0")},
      {"port 70000", with(at(0, 3), "70000")},
      {"a port with a leading zero", with(at(0, 3), "02323")},
      {"no port where the protocol has one", with(at(0, 3), "     ")},
      {"an escape in the host", with(at(0, 8), "bbs.\x1b[2J.org")},
      {"a blank inside the host", with(at(0, 8), "bbs example.org")},
      {"a script for a host", with(at(0, 8), "javascript:x.org")},
      {"a link after an empty one", with(at(3, 0), "IFC60179bbs.example.org")},
      {"links out of order",
       EncodeInternetRecord("1/23", Address({{Protocol::Binkp, "bbs.example.org", 24554},
                                             {Protocol::Telnet, "bbs.example.org", 23}}))},
      {"a link twice",
       EncodeInternetRecord("1/23", Address({{Protocol::Binkp, "bbs.example.org", 24554},
                                             {Protocol::Binkp, "bbs.example.org", 24554}}))},
      {"a host no protocol uses that a link uses",
       EncodeInternetRecord("1/23", Address({{Protocol::Binkp, "bbs.example.org", 24554},
                                             {Protocol::HostOnly, "bbs.example.org", 0}}))},
      {"mail only with no link", with(8, "M").substr(0, 9) + std::string(good.size() - 9, ' ')},
  };
  for (const auto& c : cases) {
    InternetRecord read;
    const std::string why = DecodeInternetRecord(c.record, read);
    EXPECT_NE(why, "") << c.what;
    // The reason must be printable ASCII even when the record holds an escape byte, so that
    // showing it can't send control codes to a terminal.
    for (const char ch : why) {
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.what << ": " << why;
    }
  }
  // The last case's form, but with the mark blank, is a BBS without an address.
  InternetRecord read;
  EXPECT_EQ(DecodeInternetRecord("1/23" + std::string(kInternetRecordLength - 4, ' '), read), "");
  EXPECT_TRUE(read.address.empty());
}

TEST(InternetRecord, TheLinkACallerMayUse) {
  const InternetAddress both =
      Address({{Protocol::Telnet, "t.example.org", 23}, {Protocol::Binkp, "b.example.org", 24554}});
  // Stops the test on null, since the next line dereferences the pointer.
  ASSERT_NE(CallerLink(both), nullptr);
  EXPECT_EQ(CallerLink(both)->host, "t.example.org");
  EXPECT_EQ(ShownHost(both), "t.example.org");
  // Same links, only the flag differs: it alone takes the link away from the caller, while the
  // host is still shown.
  InternetAddress mailOnly = both;
  mailOnly.mailOnly = true;
  EXPECT_EQ(CallerLink(mailOnly), nullptr);
  EXPECT_EQ(ShownHost(mailOnly), "t.example.org");  // the first link's
  const InternetAddress binkp = Address({{Protocol::Binkp, "b.example.org", 24554}});
  EXPECT_EQ(CallerLink(binkp), nullptr);
  EXPECT_EQ(ShownHost(binkp), "b.example.org");
}

}  // namespace
}  // namespace zvl
