#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// A Jet date (days since 1899-12-30, the time of day as the fraction, which counts forward
// from midnight also for days before 1899-12-30) as "YYYY-MM-DD HH:MM:SS", rounded to the
// second. Empty for a value outside the years 100 to 9999 that Jet can hold.
std::optional<std::string> JetDateText(double days);

}  // namespace zemorix::import
