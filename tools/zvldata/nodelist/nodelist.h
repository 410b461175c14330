#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/counted.h"
#include "zvldata/format/nodes.h"
#include "zvldata/nodelist/charset.h"

namespace zvldata {

// The lines of a nodelist or nodediff, without their line ends (CR LF or
// LF). The text ends at the first 1A byte (the DOS end of file), if any.
std::vector<std::string_view> SplitListLines(std::string_view bytes);

// CRC-16 with polynomial 1021, no reflection, no final XOR, from `crc`.
uint16_t Crc16(std::string_view bytes, uint16_t crc = 0);

// The CRC of a list: every line after the first, each with CR LF, whatever
// the file on disk had.
uint16_t ListCrc(const std::vector<std::string_view>& lines);

// The CRC the first line states: the number after its last ':'.
std::optional<uint16_t> StatedCrc(std::string_view firstLine);

// Which entries an import keeps. An empty list of zones (or nets) keeps
// every zone (net); when both are given, an entry must match both.
struct Selection {
  std::vector<long> zones;
  std::vector<long> nets;
  bool includeDown = false;
};

// How an import reads the text of the entries it keeps.
struct ReadRules {
  Charset charset = Charset::Auto;
  // The zones where a lone "_NL" or "_DE" is a state; empty: zone 1.
  std::vector<long> naZones;
};

// A finding about one line of the list (line counts from 1).
struct LineNote {
  int line = 0;
  std::string message;
};

// What a reading makes of the entries it keeps: import writes the records,
// import --csv prints their CSV, which is left unmade when not wanted (the
// records are always made: the CSV's internet column comes from them).
enum class Made { Records, Csv, Both };

struct NodelistImport {
  // NODES.csv text, as dump writes it (Made::Csv, Both), and the same
  // records as stored, in the same order: of a list that
  // gives more records than a directory holds, only as many as it holds
  // (`records` counts them all).
  std::string csv;
  std::vector<Node> nodes;
  int records = 0;
  // Entries left out, by reason.
  int down = 0;
  int addressTooLong = 0;
  int outside = 0;
  int points = 0;
  int fieldsCut = 0;
  int phonesReplaced = 0;
  int bytesReplaced = 0;    // control bytes made '?'
  int lettersReplaced = 0;  // characters CP437 lacks, made their nearest
  // Counted, the first few kept: a crafted list can give one per line.
  Counted<LineNote> warnings;  // the import goes on
  Counted<LineNote> problems;  // the list must be refused
};

// Turns the entry lines of a nodelist into one record each, in file order.
// The first line's CRC is not checked here.
NodelistImport ReadNodelist(const std::vector<std::string_view>& lines, const Selection& selection,
                            const ReadRules& rules = {}, Made made = Made::Both);

// The phone texts for what no caller can dial as written.
inline constexpr std::string_view kInternetPhone = "-Internet-";
inline constexpr std::string_view kLongPhone = "-Long number-";

}  // namespace zvldata
