/*
 * Turns raw Jet field contents into the values the importer writes. Jet column type codes map to
 * one of four SQL storage types. Stored Jet 4 and ACE text becomes UTF-8: Utf16Units undoes the
 * compressed form into UTF-16 units, then JetUnicodeText joins surrogate pairs and AppendUtf8
 * encodes each character. Date day numbers are range-checked, rounded to the second, moved to a
 * count from 1970-01-01 and split into year, month and day by CivilFromDays. Nothing here keeps
 * state between calls.
 */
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
// Both bounds are compared with the truncated day, so any time of day on the last day still
// passes.
constexpr double kLastDay = 2958465;
// Adding this to a Jet day maps Jet day 25569 to 0, the day that CivilFromDays counts from.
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
    // Moves the start to 0000-03-01 so that a leap day falls at the end of a counted year. Eras
    // are 400-year cycles of 146097 days, and subtracting 146096 first makes the division round
    // down for negative days.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // For example, z = 0 gives 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
    // shiftedMonth 10, day 1, month 1 and year 369 + 1600 + 1 = 1970.
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    return {year, month, day};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// After the FF FE marker the text starts in one-byte mode, and each zero byte toggles between
// one-byte and little-endian two-byte units. For example, FF FE 41 00 2D 4E gives U+0041 and then
// U+4E2D. A trailing byte that cannot form a pair is dropped, here and in plain UTF-16LE.
std::u16string Utf16Units(std::string_view stored) {
    std::u16string units;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(stored[i]); };
    if (stored.size() >= 2 && byte(0) == 0xff && byte(1) == 0xfe) {
        bool compressed = true;
        size_t i = 2;
        while (i < stored.size()) {
            if (byte(i) == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                units += static_cast<char16_t>(byte(i));
                ++i;
            } else if (i + 1 < stored.size()) {
                units += static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
                i += 2;
            } else {
                break;
            }
        }
        return units;
    }
    for (size_t i = 0; i + 1 < stored.size(); i += 2) {
        units += static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
    }
    return units;
}

}  // namespace

std::string JetUnicodeText(std::string_view stored) {
    const std::u16string units = Utf16Units(stored);
    std::string text;
    // A single unit needs at most 3 bytes, and a surrogate pair needs 4 bytes for 2 units, so this
    // reserve is enough.
    text.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xd800 && unit <= 0xdbff;
        const bool low = unit >= 0xdc00 && unit <= 0xdfff;
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff) {
            AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(unit) - 0xd800) << 10) +
                                 (static_cast<char32_t>(units[i + 1]) - 0xdc00));
            ++i;
        } else if (high || low) {
            AppendUtf8(text, 0xfffd);
        } else {
            AppendUtf8(text, unit);
        }
    }
    return text;
}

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
    // Reached only for a value outside the four enumerators.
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
        // Dates are written as TEXT, matching the string that JetDateText produces.
        case MDB_DATETIME:
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return SqlType::Text;
        case MDB_BINARY:
        case MDB_OLE:
            return SqlType::Blob;
        // Any code not listed here gets no type.
        default:
            return std::nullopt;
    }
}

std::optional<std::string> JetDateText(double days) {
    // NaN and infinity are rejected before trunc and the integer cast.
    if (!std::isfinite(days)) {
        return std::nullopt;
    }
    const double whole = std::trunc(days);
    if (whole < kFirstDay || whole > kLastDay) {
        return std::nullopt;
    }
    auto day = static_cast<std::int64_t>(whole);
    // The fraction counts forward from midnight even for negative days: -1.25 is 06:00 on day -1,
    // which is 1899-12-29.
    std::int64_t seconds = std::llround(std::fabs(days - whole) * kSecondsPerDay);
    // For example, 0.999999 gives 86399.91 seconds, which rounds to 86400, so the result is day 1
    // at 00:00:00. On the last day the time is held at 23:59:59 instead, so the result stays
    // within Jet's range.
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
    // Years 100 to 9999 always fit the four-digit field.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year),
                  date.month, date.day, secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return std::string(text);
}

}  // namespace zemorix::import
