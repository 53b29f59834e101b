#pragma once

#include <memory>
#include <string>

#include "store/connection_string.h"
#include "store/data_folder.h"
#include "store/database_connection.h"
#include "store/field_decoder.h"

namespace zemorix::store {

// The three open databases and the field decoder whose key came with them.
class MedicalDatabases {
  public:
    // Opens ktrx02, ktrx03 and ktrx04 in that order from the three connection strings.
    // Throws StartupError naming the file and the cause.
    MedicalDatabases(const std::string& diseaseConnectionString,
                     const std::string& drugConnectionString,
                     const std::string& infoConnectionString);

    // The databases in "DB" under the program folder, as the program opens them.
    static std::unique_ptr<MedicalDatabases> OpenInProgramFolder(const std::string& programFolder);
    // The databases in another folder (the script driver's --db, a data folder).
    static std::unique_ptr<MedicalDatabases> OpenInFolder(const std::string& databaseFolder,
                                                          DataPlace place = DataPlace::Environment);
    // The databases of the first data place that exists (ChooseDataFolder): the sample through
    // the program folder's connection strings, any other folder through its own.
    static std::unique_ptr<MedicalDatabases> OpenChosen(const DataRoots& roots);

    DatabaseConnection DiseaseConnection;
    DatabaseConnection DrugConnection;
    DatabaseConnection InfoConnection;

    // The three connections' checks of their derived tables
    // (DatabaseConnection::StartDerivedCheck).
    void StartDerivedChecks() const;

    const FieldDecoder& Decoder() const { return decoder_; }

    // Where the databases were opened from.
    const DataFolder& Origin() const { return origin_; }
    // The edition of the content (meta.data_version of the disease database).
    std::string DataVersion() const { return DiseaseConnection.Meta("data_version"); }
    // Whether the content is the sample or generated data that only looks clinical: the sample
    // builder and the generator say so in meta.data_kind; imported data carries no such row.
    bool IsSampleData() const;

  private:
    FieldDecoder decoder_;
    DataFolder origin_;
};

}  // namespace zemorix::store
