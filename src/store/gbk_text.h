#pragma once

#include <string>
#include <string_view>

namespace zemorix::store {

// Conversions between UTF-8 and GBK (code page 936), the code page of the stored texts.
// Bytes that are not valid GBK become U+FFFD, as the Windows conversion substitutes them.
std::string GbkToUtf8(std::string_view gbk);
// Throws std::runtime_error for text that GBK cannot represent.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace zemorix::store
