#pragma once

#include <memory>
#include <string>

#include "store/connection_string.h"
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
    // The databases in another folder (the script driver's --db).
    static std::unique_ptr<MedicalDatabases> OpenInFolder(const std::string& databaseFolder);

    DatabaseConnection DiseaseConnection;
    DatabaseConnection DrugConnection;
    DatabaseConnection InfoConnection;

    // The three connections' checks of their derived tables
    // (DatabaseConnection::StartDerivedCheck).
    void StartDerivedChecks() const;

    const FieldDecoder& Decoder() const { return decoder_; }

  private:
    FieldDecoder decoder_;
};

}  // namespace zemorix::store
