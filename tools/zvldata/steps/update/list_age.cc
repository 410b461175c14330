/*
 * Warns when the list DIR holds has passed the age limit; without a date it says nothing.
 */
#include "zvldata/steps/update/list_age.h"

namespace zvldata {

void WarnOfOldList(const UpdateRun& run, const std::string& path,
                   const std::optional<ListDate>& date) {
  if (!date) return;
  const long long age = DaysOld(*date, run.now);
  // An age equal to the limit is still silent: with --max-age 14, a list 14 days old passes and
  // one of 15 warns.
  if (age <= run.maxAgeDays) return;
  run.err << "zvldata: warning: " << run.dir << " holds " << path << ", the list of "
          << DayText(date->day)
          << (date->byFile ? " (its file's day: its first line gives no year)" : "") << ", " << age
          << " days old: nothing newer has come to " << run.nlDir << " for more than --max-age "
          << run.maxAgeDays
          << " days; has the network's feed stopped? See that the mailer still fetches its "
             "files\n";
}

}  // namespace zvldata
