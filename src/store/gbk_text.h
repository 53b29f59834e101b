#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace zemorix::store {

// Conversions between UTF-8 and GBK (code page 936), the code page of the stored texts.
// Bytes that are not valid GBK become U+FFFD, as the Windows conversion substitutes them.
std::string GbkToUtf8(std::string_view gbk);
// Throws std::runtime_error for text that GBK cannot represent.
std::string Utf8ToGbk(std::string_view utf8);

// GbkToUtf8 for many texts, with the same output byte for byte. Every character that ICU
// converts on its own (a single byte, or a lead and a trail byte) is looked up in a table made
// from ICU once per process; a text holding anything else (an invalid or unassigned sequence)
// goes through ICU as a whole, through converters opened once per decoder. One thread at a time.
class GbkDecoder {
  public:
    GbkDecoder();
    ~GbkDecoder();
    GbkDecoder(GbkDecoder&&) noexcept;
    GbkDecoder& operator=(GbkDecoder&&) noexcept;

    std::string ToUtf8(std::string_view gbk);
    // The same text appended to `out`, without a text of its own in between.
    void AppendUtf8(std::string_view gbk, std::string& out);

  private:
    struct Converters;
    std::unique_ptr<Converters> icu_;
    std::string buffer_;
};

}  // namespace zemorix::store
