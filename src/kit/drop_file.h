#pragma once

#include <string>
#include <string_view>

#include "kit/caller_info.h"

namespace zvl {

enum class DropKind { Door32, DoorSys, DorInfo };

// What a drop file says about the caller and the connection.
struct DropFile {
  CallerInfo caller;      // names, clamped time, ANSI; utf8 is left alone
  int commType = 0;       // DOOR32.SYS line 1; 0 for the other formats
  int handle = -1;        // DOOR32.SYS line 2; -1 when there is none
  bool hasSysop = false;  // the file named the sysop (not empty, not "N/A")
};

// Longest session the kit grants. Drop files write 0, negative values or
// 32767 and up when the time is unknown or unlimited; those, and anything
// above this, become this many minutes rather than "time is up" or weeks.
constexpr int kMaxMinutes = 240;

// Which format a file name stands for (the base name, in any case):
// DOOR32.SYS, DOOR.SYS or DORINFOx.DEF with any one node character.
bool DropKindOf(std::string_view fileName, DropKind& kind);

// Reads a drop file's bytes. A DOOR32.SYS whose line 4 (the BBS) starts
// with "WWIV " gives line 9 in seconds, as WWIV writes it. LF or CR LF line ends, a trailing
// Ctrl-Z, trailing blanks, missing and extra lines and junk after numbers are all taken in stride.
// On a fault returns false and sets `err` to one line that names `label` (the file) and the line
// number where it applies.
bool ParseDropFile(DropKind kind, std::string_view label, std::string_view bytes, DropFile& out,
                   std::string& err);

// `path` as a drop file: the file itself (in any case: DOOR32.SYS finds
// door32.sys), or in a node directory the first of DOOR32.SYS, DOOR.SYS,
// DORINFOx.DEF (x not 1), DORINFO1.DEF, names compared without regard to
// case. Sets `file` to the path found, made absolute; faults name that too.
bool FindDropFile(const std::string& path, std::string& file, DropKind& kind, std::string& err);

// FindDropFile, then reads and parses the file.
bool LoadDropFile(const std::string& path, DropFile& out, std::string& err);

// Splits a full name at its first blank: "Mary Ann Doe" gives "Mary" and
// "Ann Doe"; a one-word name leaves `last` empty.
void SplitName(std::string_view full, std::string& first, std::string& last);

}  // namespace zvl
