#pragma once

#include <string>
#include <string_view>

namespace zemorix::store {

enum class Database { Disease, Drug, Info };

// The file name and password of each database, as the connection strings carry them.
std::string_view DatabaseFileName(Database database);
std::string_view DatabasePassword(Database database);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + program folder + "\DB\ktrx02.dat;…"
// The program folder is used as given: no separator is added or removed.
std::string ComposeConnectionString(std::string_view programFolder, Database database);

// The same string for databases kept in another folder (the driver's --db): the data source
// is that folder + "\" + the file name.
std::string ComposeConnectionStringIn(std::string_view databaseFolder, Database database);

struct ConnectionTarget {
    std::string path;      // file path, with the Windows separators turned into '/'
    std::string password;  // the Jet OLEDB:Database password value
};

// Reads Data Source and the database password out of a connection string.
ConnectionTarget ParseConnectionString(std::string_view connectionString);

}  // namespace zemorix::store
