#include "test_databases.h"

#include <unistd.h>

#include <filesystem>
#include <map>

#include "sampledb/database_builder.h"
#include "store/recordset.h"
#include "store/store_error.h"

namespace zemorix::testing {

std::string FixtureDatabases(const std::string& name) {
    static std::map<std::string, std::string> built;
    auto found = built.find(name);
    if (found != built.end()) {
        return found->second;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zemorix-test-" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(folder);
    sampledb::BuildDatabases(std::string(ZEMORIX_FIXTURE_DIR) + "/" + name, folder.string());
    return built[name] = folder.string();
}

LoadedForm::LoadedForm(const std::string& databaseFolder, history::PlaceKeeper* keeper) {
    desktop.clipboard = &clipboard;
    desktop.modalHost = &windows;
    program = std::make_unique<app::Program>(
        desktop, [databaseFolder] { return store::MedicalDatabases::OpenInFolder(databaseFolder); },
        "", keeper);
    form = &program->Form1();
    windows.OpenMain(*form);
}

std::vector<std::string> ProgramRows(sqlite3* db, const std::string& sql) {
    std::vector<std::string> rows(1);
    try {
        store::Recordset rs;
        rs.Open(db, sql);
        for (int c = 0; c < rs.FieldCount(); ++c) {
            rows[0] += rs.FieldName(c) + "|";
        }
        for (; !rs.EndOfSet(); rs.MoveNext()) {
            std::string row;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                row += rs.IsNull(c) ? "<null>|" : rs.Field(c) + "|";
            }
            rows.push_back(row);
        }
    } catch (const store::QueryError& error) {
        rows.push_back(std::string("error: ") + error.what());
    }
    return rows;
}

}  // namespace zemorix::testing
