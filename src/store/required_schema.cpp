/*
 * Lists, for each database, the tables the program reads, with the columns it reads by name and
 * how many columns it reads by position, and checks an open database against that list before use.
 * CheckRequiredSchema walks RequiredTables and hands each table of the given database to
 * CheckTable. CheckTable prepares a "select *" on the table and matches the required names against
 * the result's column names, ignoring ASCII case. It then compares the column count with the
 * positional need and steps one row. Any shortfall throws a StartupError through Fail, whose
 * message names the file, the cause and what to do.
 */
#include "store/required_schema.h"

#include <string_view>
#include <vector>

#include "store/ascii_case.h"
#include "store/manual_columns.h"
#include "store/sqlite_handles.h"
#include "store/store_error.h"

namespace zemorix::store {
namespace {

// The answers are read by position: their names are not required.
std::vector<std::string_view> ManualColumnsReadByName() {
    // Keeps each column of kManualColumns outside the answer range [kManualFirstAnswer,
    // kManualFirstAnswer + kManualAnswers); with a first answer at 5 and 3 answers, indices 5, 6
    // and 7 are left out.
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < kManualColumns.size(); ++at) {
        if (at < kManualFirstAnswer || at >= kManualFirstAnswer + kManualAnswers) {
            names.emplace_back(kManualColumns[at]);
        }
    }
    return names;
}

}  // namespace

const std::vector<RequiredTable>& RequiredTables() {
    // The third field is positionalColumns: a table passes only with at least that many columns,
    // so d_disease needs 18 or more, and 0 never fails. For q_manual it reaches past the last
    // answer column. The list is built once, on the first call.
    static const std::vector<RequiredTable> tables = {
        {Database::Disease, "d_disease", 18, {"id", "name", "py", "keyword", "overview", "prompt"}},
        {Database::Disease, "d_disease_zh", 0, {"name", "py", "keyword1"}},
        {Database::Disease, "d_disease_category", 1, {"name"}},
        {Database::Disease,
         "d_disease_category_relation",
         0,
         {"disease_id", "disease_category_id"}},
        {Database::Disease, "d_disease_medicine_relation", 3, {"disease_id"}},
        {Database::Disease, "clinic", 0, {"buwei", "zhengzhuang"}},
        {Database::Drug,
         "q_medicine",
         2,
         {"id", "name", "pure_name", "brand_name", "english_name", "pinyin_name",
          "pinyin_short_name", "brand_pinyin_short_name", "manual_id", "medicine_type",
          "insurance_type", "otc_type", "basic_medicine", "sportsman_forbidden", "overview",
          "disease_keywords"}},
        {Database::Drug, "q_manual", static_cast<int>(kManualFirstAnswer + kManualAnswers),
         ManualColumnsReadByName()},
        {Database::Drug, "q_ccmi", 0, {"medicine_name", "content"}},
        {Database::Drug, "q_compatibility", 0, {"id", "m1", "m2", "error_id"}},
        {Database::Drug, "q_compatibility_desc", 0, {"error_id", "error_title", "error_content"}},
        {Database::Info,
         "n_news",
         0,
         {"news_title", "news_content", "news_correlation", "news_key"}},
    };
    return tables;
}

namespace {

constexpr const char* kWhatToDo = "请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。";

// Every failure path of CheckTable ends here in a throw, so a check never returns half done; the
// cause sits between the file's path and kWhatToDo.
[[noreturn]] void Fail(const DatabaseConnection& connection, const std::string& cause) {
    throw StartupError("无法打开数据库文件 " + connection.path() + "：" + cause + kWhatToDo);
}

void CheckTable(const DatabaseConnection& connection, const RequiredTable& table) {
    // Preparing, without running, a "select *" shows both whether the table exists and its full
    // column list.
    const std::string sql = "select * from " + std::string(table.name);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(connection.handle());
        // Matching the engine's text tells a missing table apart from any other prepare error,
        // which is reported as damage with the engine's message.
        if (message.find("no such table") != std::string::npos) {
            Fail(connection,
                 "缺少数据表 " + std::string(table.name) + "，文件不完整或不是本程序的数据库。");
        }
        Fail(connection, "文件已损坏（" + message + "）。");
    }
    // From here the prepared statement is held by StatementHandle, before any further Fail can
    // throw.
    StatementHandle statement(raw);
    const int count = sqlite3_column_count(statement.get());
    for (std::string_view column : table.columns) {
        bool found = false;
        // Each required name is searched linearly among the result's columns, stopping at the
        // first match.
        for (int i = 0; i < count && !found; ++i) {
            found = EqualsIgnoringAsciiCase(sqlite3_column_name(statement.get(), i), column);
        }
        if (!found) {
            Fail(connection, "数据表 " + std::string(table.name) + " 缺少列 " +
                                 std::string(column) + "，文件不完整或不是本程序的数据库。");
        }
    }
    // Named columns can all be present while the count still falls short: a d_disease with its six
    // named columns but only 10 columns in all fails here, since 10 < 18.
    if (count < table.positionalColumns) {
        Fail(connection, "数据表 " + std::string(table.name) + " 只有 " + std::to_string(count) +
                             " 列，少于本程序按位置读取的 " +
                             std::to_string(table.positionalColumns) + " 列。");
    }
    // Reading the first row touches the table's first pages: a file damaged there shows now.
    const int step = sqlite3_step(statement.get());
    // An empty table gives SQLITE_DONE and passes; with a row, reading every column as text makes
    // the engine load that row's values.
    if (step == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            sqlite3_column_text(statement.get(), i);
        }
    } else if (step != SQLITE_DONE) {
        Fail(connection,
             "文件已损坏（" + std::string(sqlite3_errmsg(connection.handle())) + "）。");
    }
}

}  // namespace

// Only tables of the given database are checked, in list order, so the first failing one in that
// order is reported.
void CheckRequiredSchema(const DatabaseConnection& connection, Database database) {
    for (const RequiredTable& table : RequiredTables()) {
        if (table.database == database) {
            CheckTable(connection, table);
        }
    }
}

}  // namespace zemorix::store
