// libFuzzer target: the pages composed from a record, with field values the fuzzer chooses
// (any bytes, empty, or null): the disease page, the drug header and the four package-insert
// tabs. Checks the rules every page keeps: the title only with a name, a page only with a
// present field, and every field shown as stored standing in the page.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "disease/disease_page.h"
#include "drug/package_insert_pages.h"
#include "shell/drug_header.h"
#include "shell/html_fragments.h"
#include "store/manual_columns.h"
#include "store/recordset.h"
#include "store/sqlite_handles.h"

namespace {

using zemorix::store::Recordset;

constexpr const char* kNull = "\x01";  // a field given as this is null

// A table of `columns` columns, the first named as the pages read them, holding one row of
// the input's next fields; `record` is opened on it.
void OpenRow(sqlite3* db, const char* table, const std::vector<const char*>& names, int columns,
             const std::vector<std::string>& fields, size_t& next, Recordset& record) {
    std::string create = std::string("create table ") + table + " (";
    std::string insert = std::string("insert into ") + table + " values (";
    for (int i = 0; i < columns; ++i) {
        const size_t at = static_cast<size_t>(i);
        create += (i ? ", " : "") +
                  (at < names.size() ? std::string(names[at]) : "c" + std::to_string(i));
        insert += i ? ", ?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &raw, nullptr);
    zemorix::store::StatementHandle statement(raw);
    for (int i = 0; i < columns; ++i) {
        const std::string field = next < fields.size() ? fields[next] : std::string();
        ++next;
        if (field == kNull) {
            sqlite3_bind_null(raw, i + 1);
        } else {
            sqlite3_bind_text(raw, i + 1, field.data(), static_cast<int>(field.size()),
                              SQLITE_TRANSIENT);
        }
    }
    sqlite3_step(raw);
    record.Open(db, std::string("select * from ") + table);
}

bool Present(const std::vector<std::string>& fields, size_t at) {
    return at < fields.size() && !fields[at].empty() && fields[at] != kNull;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 10) {
        return 0;
    }
    zemorix::store::DecoderKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = data[i];
    }
    const zemorix::store::FieldDecoder decoder(key);
    // The fields, separated by a zero byte.
    std::vector<std::string> fields(1);
    for (size_t i = 10; i < size; ++i) {
        if (data[i] == 0) {
            fields.emplace_back();
        } else {
            fields.back() += static_cast<char>(data[i]);
        }
    }

    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    zemorix::store::SqliteHandle db(raw);
    size_t next = 0;

    Recordset disease;
    OpenRow(db.get(), "d_disease",
            {"id",
             "name",
             "py",
             "english_name",
             "alias",
             "epidemiology",
             "etiology",
             "pathophysiology",
             "overview",
             "overview_detail",
             "prevention",
             "clinical_manifestations",
             "examinations",
             "diagnosis",
             "differential_diagnosis",
             "complications",
             "prognosis",
             "treatment",
             "keyword",
             "prompt"},
            20, fields, next, disease);
    const std::string page = zemorix::disease::BuildDiseasePage(disease, decoder);
    const bool titled = page.rfind(zemorix::shell::PageTitleOpen, 0) == 0;
    bool anyPresent = false;
    for (size_t at = 1; at < 20; ++at) {
        anyPresent = anyPresent || (at != 18 && Present(fields, at));
    }
    if (titled != Present(fields, 1) || page.empty() == anyPresent) {
        std::abort();
    }
    // The name, pinyin code, English name and alias are shown as stored.
    for (size_t at = 1; at <= 4; ++at) {
        if (Present(fields, at) && page.find(fields[at]) == std::string::npos) {
            std::abort();
        }
    }

    const size_t medicineFirst = next;
    Recordset medicine;
    OpenRow(db.get(), "q_medicine",
            {"id", "generic_name", "name", "pure_name", "brand_name", "english_name", "pinyin_name",
             "pinyin_short_name", "brand_pinyin_short_name", "manual_id", "medicine_type",
             "insurance_type", "otc_type", "basic_medicine", "sportsman_forbidden", "overview",
             "disease_keywords"},
            17, fields, next, medicine);
    const std::string header = zemorix::shell::ComposeDrugHeader(medicine);
    if (Present(fields, medicineFirst + 1) &&
        header.find(fields[medicineFirst + 1]) == std::string::npos) {
        std::abort();
    }

    Recordset manual;
    OpenRow(db.get(), "q_manual",
            {zemorix::store::kManualColumns.begin(), zemorix::store::kManualColumns.end()},
            static_cast<int>(zemorix::store::kManualColumns.size()), fields, next, manual);
    zemorix::drug::BasicInformationBody(manual, decoder, "/opt/zemorix/KVXQ");
    zemorix::drug::IndicationsBody(manual, decoder);
    zemorix::drug::PrecautionsBody(manual, decoder);
    zemorix::drug::CommonQuestionsBody(manual, decoder, fields.empty() ? "" : fields[0]);
    return 0;
}
