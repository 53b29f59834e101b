#include "store/connection_string.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "store/ascii_case.h"

namespace zemorix::store {
namespace {

std::string Tail(Database database) {
    return std::string(DatabaseFileName(database)) +
           ";Jet OLEDB:Database password=" + std::string(DatabasePassword(database)) +
           ";Persist Security Info=False";
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string_view DatabaseFileName(Database database) {
    switch (database) {
        case Database::Disease:
            return "ktrx02.dat";
        case Database::Drug:
            return "ktrx03.dat";
        case Database::Info:
            return "ktrx04.dat";
    }
    return {};
}

std::string_view DatabasePassword(Database database) {
    switch (database) {
        case Database::Disease:
            return "pkrvzmqtw02*";
        case Database::Drug:
            return "pkrvzmqtw03#";
        case Database::Info:
            return "pkrvzmqtw04$";
    }
    return {};
}

std::string ComposeConnectionString(std::string_view programFolder, Database database) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::string(programFolder) + "\\DB\\" +
           Tail(database);
}

std::string ComposeConnectionStringIn(std::string_view databaseFolder, Database database) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + std::string(databaseFolder) + "\\" +
           Tail(database);
}

namespace {

constexpr std::string_view kKeys[] = {"Provider", "Data Source", "Jet OLEDB:Database password",
                                      "Persist Security Info"};

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Where the value that starts at `from` ends: before the next ";KEY=" of a key not read yet,
// or at the end. The keys after the data source are looked for from the end: their last
// occurrence is the program's own, so a folder name may hold ";" and even key names.
size_t ValueEnd(const std::string& lowerText, size_t from, const std::vector<bool>& seen) {
    size_t end = lowerText.size();
    for (size_t k = 0; k < std::size(kKeys); ++k) {
        if (seen[k]) {
            continue;
        }
        const std::string marker = ";" + AsciiLower(kKeys[k]) + "=";
        const bool afterDataSource = k > 1;
        const size_t at = afterDataSource ? lowerText.rfind(marker) : lowerText.find(marker, from);
        if (at != std::string::npos && at >= from) {
            end = std::min(end, at);
        }
    }
    return end;
}

// The file path of a data source. Only the separators that the program itself put before
// "DB" and the file name become "/": a backslash inside a folder's name is part of the name.
std::string DataSourcePath(std::string_view dataSource) {
    for (Database database : {Database::Disease, Database::Drug, Database::Info}) {
        const std::string file(DatabaseFileName(database));
        for (const std::string& tail : {"\\DB\\" + file, "\\" + file}) {
            if (dataSource.size() >= tail.size() &&
                dataSource.substr(dataSource.size() - tail.size()) == tail) {
                std::string path(dataSource.substr(0, dataSource.size() - tail.size()));
                std::string ours = tail;
                std::replace(ours.begin(), ours.end(), '\\', '/');
                return path + ours;
            }
        }
    }
    return std::string(dataSource);
}

}  // namespace

ConnectionTarget ParseConnectionString(std::string_view connectionString) {
    ConnectionTarget target;
    const std::string lower = AsciiLower(connectionString);
    std::vector<bool> seen(std::size(kKeys), false);
    size_t start = 0;
    while (start < connectionString.size()) {
        const size_t equals = connectionString.find('=', start);
        if (equals == std::string_view::npos) {
            break;
        }
        const std::string_view key = Trim(connectionString.substr(start, equals - start));
        for (size_t k = 0; k < std::size(kKeys); ++k) {
            seen[k] = seen[k] || EqualsIgnoringAsciiCase(key, kKeys[k]);
        }
        const size_t end = ValueEnd(lower, equals + 1, seen);
        const std::string_view value = connectionString.substr(equals + 1, end - equals - 1);
        if (EqualsIgnoringAsciiCase(key, "Data Source")) {
            target.path = DataSourcePath(value);
        } else if (EqualsIgnoringAsciiCase(key, "Jet OLEDB:Database password")) {
            target.password = std::string(value);
        }
        start = end + 1;
    }
    return target;
}

}  // namespace zemorix::store
