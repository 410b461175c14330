#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zvldata {

// The day a list was published, counted in days from 1970-01-01 (UTC).
struct ListDate {
  long long day = 0;
  // Its first line gives no year (or no day number): the day of the file
  // it came in, as the mailer left it.
  bool byFile = false;
};

// The day a list's first line states: its day number and the year before
// it (";A FidoNet Nodelist for Friday, July 3, 2026 -- Day number 184 :
// 12345" is 2026-07-03). None when the line gives no year from 1980 to
// 2999 before "Day number", or a day number its year does not have.
std::optional<long long> StatedDate(std::string_view firstLine);

// The date of a list: what its first line states, or else the day of
// `fileTime` (nanoseconds; none when 0 or less).
std::optional<ListDate> DateOfList(std::string_view firstLine, long long fileTime);

// The day a time (nanoseconds since 1970) falls on, in UTC.
long long DayOfTime(long long nanoseconds);

// Whole days from the list's day to the day of `now` (nanoseconds).
long long DaysOld(const ListDate& date, long long now);

// A day as the stamp and the messages write it: "2026-07-03".
std::string DayText(long long day);
// The day "YYYY-MM-DD" names, when it is one.
std::optional<long long> DayOfText(std::string_view text);

}  // namespace zvldata
