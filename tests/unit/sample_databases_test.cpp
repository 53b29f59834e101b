#include <gtest/gtest.h>

#include <memory>

#include "store/medical_databases.h"
#include "store/shared_query.h"

namespace zemorix::store {
namespace {

// The name indexes are ordered by PINYIN, which the sqlite3 shell lacks; the check needs it.
TEST(SampleDatabases, AreIntact) {
    const std::unique_ptr<MedicalDatabases> databases =
        MedicalDatabases::OpenInFolder(ZEMORIX_SAMPLE_DB_DIR);
    for (const DatabaseConnection* connection :
         {&databases->DiseaseConnection, &databases->DrugConnection, &databases->InfoConnection}) {
        SharedQuery query;
        Recordset& rs = query.Run(*connection, "PRAGMA integrity_check");
        EXPECT_EQ(rs.Field(0), "ok") << connection->path();
    }
}

}  // namespace
}  // namespace zemorix::store
