// FileTimeToDosDateTime: a FILETIME (100 ns ticks since 1601-01-01) as a DOS date and time.
//
// DOS date: bits 15-9 year - 1980, 8-5 month, 4-0 day; DOS time: bits 15-11 hours, 10-5
// minutes, 4-0 seconds / 2. So only 1980-01-01 to 2107-12-31 can be held, at two-second
// resolution (odd seconds are cut).
#include <cstdint>

#include "platform/files.h"
#include "platform/sim/file_time.h"

namespace winapi {
namespace {

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1-12
  unsigned day;    // 1-31
};

// The proleptic Gregorian date of a day counted from 1970-01-01 (negative before it).
CivilDate DateFromDays(std::int64_t days) {
  days += 719468;  // shift the era start to 0000-03-01
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t dayOfEra = days - era * 146097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
  unsigned day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  unsigned month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

BOOL FileTimeToDosDateTime(const FILETIME* fileTime, WORD* fatDate, WORD* fatTime) {
  std::int64_t seconds = sim::UnixSecondsOf(*fileTime);
  std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  std::int64_t secondOfDay = seconds - days * 86400;
  CivilDate date = DateFromDays(days);
  if (date.year < 1980 || date.year > 2107) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *fatDate = static_cast<WORD>(((date.year - 1980) << 9) | (date.month << 5) | date.day);
  *fatTime = static_cast<WORD>(((secondOfDay / 3600) << 11) | ((secondOfDay / 60 % 60) << 5) |
                               (secondOfDay % 60 / 2));
  return TRUE;
}

}  // namespace winapi
