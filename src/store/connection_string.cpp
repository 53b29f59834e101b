#include "store/connection_string.h"

#include <algorithm>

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

ConnectionTarget ParseConnectionString(std::string_view connectionString) {
    ConnectionTarget target;
    size_t start = 0;
    while (start <= connectionString.size()) {
        size_t end = connectionString.find(';', start);
        if (end == std::string_view::npos) {
            end = connectionString.size();
        }
        const std::string_view part = connectionString.substr(start, end - start);
        const size_t equals = part.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = Trim(part.substr(0, equals));
            const std::string_view value = part.substr(equals + 1);
            if (EqualsIgnoringAsciiCase(key, "Data Source")) {
                target.path = std::string(value);
                std::replace(target.path.begin(), target.path.end(), '\\', '/');
            } else if (EqualsIgnoringAsciiCase(key, "Jet OLEDB:Database password")) {
                target.password = std::string(value);
            }
        }
        start = end + 1;
    }
    return target;
}

}  // namespace zemorix::store
