#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zemorix::import {

// Bytes of a binary or OLE field, kept apart from text so that they are written as a BLOB.
struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

// One field as it is written: NULL, INTEGER, REAL, TEXT (UTF-8) or BLOB.
using JetValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

enum class SqlType { Integer, Real, Text, Blob };

const char* SqlTypeName(SqlType type);

// The column type that a Jet column type is written as; empty for a type the importer does not
// know, which it refuses rather than guess at.
std::optional<SqlType> SqlTypeOfJetType(int jetType);

// Jet 4 and ACE text as UTF-8. Stored as UTF-16LE or, when it starts with FF FE, "compressed":
// one byte for each character up to U+00FF, a zero byte switching to and from two-byte
// characters. A surrogate pair becomes its one character (libmdb's own conversion, from UCS-2,
// turns it into "??"); a surrogate without its partner becomes U+FFFD.
std::string JetUnicodeText(std::string_view stored);

// A Jet date (days since 1899-12-30, the time of day as the fraction, which counts forward
// from midnight also for days before 1899-12-30) as "YYYY-MM-DD HH:MM:SS", rounded to the
// second. Empty for a value outside the years 100 to 9999 that Jet can hold.
std::optional<std::string> JetDateText(double days);

}  // namespace zemorix::import
