/*
 * Converts between a list's first line, file times, "YYYY-MM-DD" text and one plain count of days
 * since 1970-01-01, so that dates can be compared and subtracted as integers. A date stated by the
 * list wins over the time of its file.
 */
#include "zvldata/nodelist/list_date.h"

#include <chrono>
#include <cstdio>

#include "zvldata/base/nanoseconds.h"
#include "zvldata/base/text.h"
#include "zvldata/nodelist/list_files.h"

namespace zvldata {
namespace {

namespace chrono = std::chrono;

constexpr int kFirstYear = 1980, kLastYear = 2999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

long long DayOf(const chrono::year_month_day& date) {
  return chrono::sys_days(date).time_since_epoch().count();
}

// The last number of exactly four digits in `text` that is a year.
std::optional<int> LastYear(std::string_view text) {
  std::optional<int> year;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    // Runs of digits are taken whole, so "12026" holds no year; a later match replaces an earlier
    // one.
    if (end - i == 4) {
      const int n = static_cast<int>(*DecimalNumber(text.substr(i, 4)));
      if (n >= kFirstYear && n <= kLastYear) year = n;
    }
    i = end;
  }
  return year;
}

}  // namespace

std::optional<long long> StatedDate(std::string_view firstLine) {
  const std::optional<int> dayNumber = StatedDay(firstLine);
  if (!dayNumber) return std::nullopt;
  const std::string upper = UpperAscii(firstLine);
  // Cut before the day number, so that a four-digit number after it is not taken for the year.
  const std::optional<int> year =
      LastYear(std::string_view(upper).substr(0, upper.find("DAY NUMBER")));
  if (!year) return std::nullopt;
  const chrono::year y{*year};
  if (*dayNumber > (y.is_leap() ? 366 : 365)) return std::nullopt;
  // Day 1 is January 1 itself, hence the - 1: day 60 is February 29 in 2024 but March 1 in 2026.
  return DayOf(y / chrono::January / 1) + *dayNumber - 1;
}

std::optional<ListDate> DateOfList(std::string_view firstLine, long long fileTime) {
  if (const std::optional<long long> day = StatedDate(firstLine)) return ListDate{*day, false};
  if (fileTime <= 0) return std::nullopt;
  return ListDate{DayOfTime(fileTime), true};
}

long long DayOfTime(long long nanoseconds) {
  // Rounded down, also before 1970.
  const long long day = nanoseconds / kDayNanoseconds;
  // Division truncates toward zero: -1 gives day 0 with remainder -1, so one is taken off to reach
  // 1969-12-31.
  return nanoseconds % kDayNanoseconds < 0 ? day - 1 : day;
}

// Negative when the list's day lies after today.
long long DaysOld(const ListDate& date, long long now) { return DayOfTime(now) - date.day; }

std::string DayText(long long day) {
  const chrono::year_month_day date{chrono::sys_days(chrono::days(day))};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::optional<long long> DayOfText(std::string_view text) {
  // The exact length is checked first, which keeps the indexing and the substr calls below in
  // range.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = DecimalNumber(text.substr(0, 4));
  const auto month = DecimalNumber(text.substr(5, 2));
  const auto day = DecimalNumber(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const chrono::year_month_day date{chrono::year(static_cast<int>(*year)),
                                    chrono::month(static_cast<unsigned>(*month)),
                                    chrono::day(static_cast<unsigned>(*day))};
  // Refuses days such as 2026-02-30, which the conversion to sys_days would otherwise carry over
  // to March 2.
  if (!date.ok()) return std::nullopt;
  return DayOf(date);
}

}  // namespace zvldata
