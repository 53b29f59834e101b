#include "store/pinyin_collation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <memory>

#include "store/store_error.h"

namespace zemorix::store {
namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorHandle = std::unique_ptr<UCollator, CollatorCloser>;

CollatorHandle OpenChineseCollator() {
    UErrorCode status = U_ZERO_ERROR;
    CollatorHandle collator(ucol_open("zh@collation=pinyin", &status));
    if (U_FAILURE(status)) {
        throw QueryError(std::string("无法建立拼音排序规则：") + u_errorName(status));
    }
    // Secondary strength: case (a tertiary difference) does not count.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// A Latin letter in its case-folded form; every other character as it is.
UChar32 FoldLatin(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_LATIN ? u_foldCase(c, U_FOLD_CASE_DEFAULT) : c;
}

// Code point order after Latin case folding: 0 exactly when the two texts differ at most in
// the case of Latin letters. Full-width forms, Roman numerals and the like stay different.
int CompareFoldedCodePoints(const char* a, int aLength, const char* b, int bLength) {
    int i = 0;
    int j = 0;
    while (i < aLength && j < bLength) {
        UChar32 x = 0;
        UChar32 y = 0;
        U8_NEXT(a, i, aLength, x);
        U8_NEXT(b, j, bLength, y);
        x = FoldLatin(x);
        y = FoldLatin(y);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (i < aLength) {
        return 1;
    }
    return j < bLength ? -1 : 0;
}

int Compare(const UCollator* collator, const char* a, int aLength, const char* b, int bLength) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollUTF8(collator, a, aLength, b, bLength, &status);
    if (U_SUCCESS(status) && result != UCOL_EQUAL) {
        return result == UCOL_LESS ? -1 : 1;
    }
    // Texts that pinyin order cannot tell apart (widths, compatibility forms) are ordered by
    // their characters, so that only a difference in Latin case leaves two names equal.
    return CompareFoldedCodePoints(a, aLength, b, bLength);
}

int CompareForSqlite(void* collator, int aLength, const void* a, int bLength, const void* b) {
    return Compare(static_cast<const UCollator*>(collator), static_cast<const char*>(a), aLength,
                   static_cast<const char*>(b), bLength);
}

void DestroyCollator(void* collator) {
    ucol_close(static_cast<UCollator*>(collator));
}

}  // namespace

void RegisterPinyinCollation(sqlite3* db) {
    CollatorHandle collator = OpenChineseCollator();
    // On success the connection owns the collator and closes it with DestroyCollator.
    const int rc = sqlite3_create_collation_v2(db, kPinyinCollation, SQLITE_UTF8, collator.get(),
                                               CompareForSqlite, DestroyCollator);
    if (rc != SQLITE_OK) {
        throw QueryError(std::string("无法建立拼音排序规则（") + sqlite3_errmsg(db) + "）。");
    }
    collator.release();
}

std::string PinyinCollationIdentity() {
    // Raise the revision whenever Compare changes the order it gives.
    constexpr int kRevision = 2;
    const CollatorHandle collator = OpenChineseCollator();
    UVersionInfo version;
    char collatorVersion[U_MAX_VERSION_STRING_LENGTH];
    ucol_getVersion(collator.get(), version);
    u_versionToString(version, collatorVersion);
    char unicodeVersion[U_MAX_VERSION_STRING_LENGTH];
    u_getUnicodeVersion(version);
    u_versionToString(version, unicodeVersion);
    return "PINYIN " + std::to_string(kRevision) + "; ICU collator " + collatorVersion +
           "; Unicode " + unicodeVersion;
}

int ComparePinyin(std::string_view a, std::string_view b) {
    static const CollatorHandle collator = OpenChineseCollator();
    return Compare(collator.get(), a.data(), static_cast<int>(a.size()), b.data(),
                   static_cast<int>(b.size()));
}

}  // namespace zemorix::store
