#include "import/jet_value.h"

#include <mdbtools.h>

#include <cmath>
#include <cstdio>

namespace zemorix::import {
namespace {

// Jet's "Large Number" (Access 2016 and later), newer than the library's list of types.
constexpr int kJetBigInt = 0x13;

// The day numbers of 0100-01-01 and 9999-12-31, the range that Jet accepts.
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958465;
constexpr std::int64_t kDaysFrom1970To1899_12_30 = -25569;
constexpr std::int64_t kSecondsPerDay = 86400;

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Proleptic Gregorian date of a day counted from 1970-01-01 (Jet uses the same calendar back
// to its first day).
CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    return {year, month, day};
}

}  // namespace

const char* SqlTypeName(SqlType type) {
    switch (type) {
        case SqlType::Integer:
            return "INTEGER";
        case SqlType::Real:
            return "REAL";
        case SqlType::Text:
            return "TEXT";
        case SqlType::Blob:
            return "BLOB";
    }
    return "";
}

std::optional<SqlType> SqlTypeOfJetType(int jetType) {
    switch (jetType) {
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case kJetBigInt:
            return SqlType::Integer;
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return SqlType::Real;
        case MDB_DATETIME:
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return SqlType::Text;
        case MDB_BINARY:
        case MDB_OLE:
            return SqlType::Blob;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> JetDateText(double days) {
    if (!std::isfinite(days)) {
        return std::nullopt;
    }
    const double whole = std::trunc(days);
    if (whole < kFirstDay || whole > kLastDay) {
        return std::nullopt;
    }
    auto day = static_cast<std::int64_t>(whole);
    std::int64_t seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) {
        // Rounded up to midnight: the next calendar day, except past the last one Jet knows.
        if (whole == kLastDay) {
            seconds = kSecondsPerDay - 1;
        } else {
            seconds -= kSecondsPerDay;
            day += 1;
        }
    }
    const CivilDate date = CivilFromDays(day + kDaysFrom1970To1899_12_30);
    const auto secondOfDay = static_cast<int>(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year),
                  date.month, date.day, secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return std::string(text);
}

}  // namespace zemorix::import
