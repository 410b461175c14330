#pragma once

#include <string>

namespace zvl {

// What the BBS told us about the caller (drop file) or what the sysop gave
// for a local run. Names are raw bytes as the BBS wrote them.
struct CallerInfo {
  std::string userName;     // the name the caller is addressed by
  std::string callerName1;  // first part of the real name, may be empty
  std::string callerName2;  // the rest of the real name, may be empty
  std::string sysopFirstName;
  std::string sysopLastName;
  double secondsLeft = 60 * 60;  // already clamped to a sane range
  bool ansi = true;              // the terminal understands ANSI sequences
  bool utf8 = false;             // translate CP437 <-> UTF-8 on the wire
  bool askCharset = false;       // ask the terminal (ANSI only) and set utf8
  std::string dropFile;          // the drop file read; empty for a local run
};

}  // namespace zvl
