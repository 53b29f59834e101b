/*
 * Opens the three medical databases, each checked against its required schema before the next
 * opens, and ties them to one field decoder built from the disease database's meta key. The static
 * openers only pick connection strings and then record origin_. The drug database's key must match
 * the disease database's, or construction throws. StartDerivedChecks passes the call to each of
 * the three connections.
 */
#include "store/medical_databases.h"

#include "store/required_schema.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

// A missing or malformed meta value throws StartupError naming the file instead of yielding a
// default key.
DecoderKey ReadDecoderKey(const DatabaseConnection& connection) {
    const std::optional<DecoderKey> key = ParseDecoderKey(connection.Meta("decoder_key"));
    if (!key) {
        throw StartupError("无法打开数据库文件 " + connection.path() +
                           "：meta 表中的解码密钥缺失或格式错误。");
    }
    return *key;
}

// Opens one database and checks that it holds what the program reads, before the next opens.
DatabaseConnection OpenChecked(const char* name, const std::string& connectionString,
                               Database database) {
    // Members are initialized in declaration order (Disease, Drug, Info), so each call here
    // finishes before the next database is opened.
    DatabaseConnection connection(name, connectionString);
    CheckRequiredSchema(connection, database);
    return connection;
}

}  // namespace

MedicalDatabases::MedicalDatabases(const std::string& diseaseConnectionString,
                                   const std::string& drugConnectionString,
                                   const std::string& infoConnectionString)
    : DiseaseConnection(
          OpenChecked("DiseaseConnection", diseaseConnectionString, Database::Disease)),
      DrugConnection(OpenChecked("DrugConnection", drugConnectionString, Database::Drug)),
      InfoConnection(OpenChecked("InfoConnection", infoConnectionString, Database::Info)),
      decoder_(ReadDecoderKey(DiseaseConnection)) {
    // Both encoded databases must have been written with the same key.
    if (ReadDecoderKey(DrugConnection) != decoder_.BuildDecoderKey()) {
        // The drug key is compared with the key the decoder was built from; the info database's
        // key is not checked.
        throw StartupError("无法打开数据库文件 " + DrugConnection.path() + "：解码密钥与 " +
                           DiseaseConnection.path() + " 不一致。");
    }
}

std::unique_ptr<MedicalDatabases> MedicalDatabases::OpenInProgramFolder(
    const std::string& programFolder) {
    auto databases = std::make_unique<MedicalDatabases>(
        ComposeConnectionString(programFolder, Database::Disease),
        ComposeConnectionString(programFolder, Database::Drug),
        ComposeConnectionString(programFolder, Database::Info));
    // origin_ is set after construction; the sample's folder is the program folder's DB subfolder.
    databases->origin_ = {DataPlace::Sample, programFolder + "/DB"};
    return databases;
}

std::unique_ptr<MedicalDatabases> MedicalDatabases::OpenInFolder(const std::string& databaseFolder,
                                                                 DataPlace place) {
    auto databases = std::make_unique<MedicalDatabases>(
        ComposeConnectionStringIn(databaseFolder, Database::Disease),
        ComposeConnectionStringIn(databaseFolder, Database::Drug),
        ComposeConnectionStringIn(databaseFolder, Database::Info));
    databases->origin_ = {place, databaseFolder};
    return databases;
}

std::unique_ptr<MedicalDatabases> MedicalDatabases::OpenChosen(const DataRoots& roots) {
    const DataFolder chosen = ChooseDataFolder(roots);
    // Sample data always opens through the program folder's connection strings, whatever
    // chosen.folder holds; every other place opens chosen.folder.
    return chosen.place == DataPlace::Sample ? OpenInProgramFolder(roots.programFolder)
                                             : OpenInFolder(chosen.folder, chosen.place);
}

bool MedicalDatabases::IsSampleData() const {
    const std::string kind = DiseaseConnection.Meta("data_kind");
    // Only these two values mark sample data; any other value, or none, counts as real content.
    return kind == "sample" || kind == "generated";
}

void MedicalDatabases::StartDerivedChecks() const {
    for (const DatabaseConnection* connection :
         {&DiseaseConnection, &DrugConnection, &InfoConnection}) {
        // Starts each connection's check in turn, disease first.
        connection->StartDerivedCheck();
    }
}

}  // namespace zemorix::store
