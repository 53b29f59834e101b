// libFuzzer target: the field decoder on any stored text under any key. Checks it against a
// plain reading of the stored form, that what it returns is well-formed UTF-8, and that a text
// it decodes encodes back to the stored text.
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/field_decoder.h"

namespace {

using zemorix::store::DecoderAlphabet;
using zemorix::store::DecoderKey;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// GBK bytes to UTF-8 through ICU's own calls; an invalid sequence becomes U+FFFD.
std::optional<std::string> GbkToUtf8(const std::string& gbk) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> gbkConverter(ucnv_open("GBK", &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::u16string utf16(gbk.size() * 2 + 2, u'\0');
    const int32_t units =
        ucnv_toUChars(gbkConverter.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                      gbk.data(), static_cast<int32_t>(gbk.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string utf8(static_cast<size_t>(units) * 3 + 4, '\0');
    int32_t bytes = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &bytes, utf16.data(), units,
                &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    utf8.resize(static_cast<size_t>(bytes));
    return utf8;
}

// The stored form read plainly: pairs of digits, low digit first, each pair one byte combined
// with the key byte at its position modulo 10. Empty optional where the text is no stored form.
std::optional<std::string> Reference(std::string_view encoded, const DecoderKey& key) {
    if (encoded.empty() || encoded.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (size_t i = 0; i < encoded.size(); i += 2) {
        const size_t lo = DecoderAlphabet.find(encoded[i]);
        const size_t hi = DecoderAlphabet.find(encoded[i + 1]);
        const long value = 62L * (hi == std::string_view::npos ? -1L : static_cast<long>(hi)) +
                           (lo == std::string_view::npos ? -1L : static_cast<long>(lo));
        if (value < 0 || value > 255) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value ^ key[(i / 2) % key.size()]);
    }
    return GbkToUtf8(bytes);
}

bool WellFormedUtf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 10) {
        return 0;
    }
    DecoderKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = data[i];
    }
    const std::string_view encoded(reinterpret_cast<const char*>(data) + 10, size - 10);
    const zemorix::store::FieldDecoder decoder(key);
    const std::string plain = decoder(encoded);

    if (plain != Reference(encoded, key).value_or("")) {
        std::abort();  // not what the stored form says
    }
    if (!WellFormedUtf8(plain)) {
        std::abort();
    }
    // A decoded text without substitutions is held by GBK byte for byte, and the encoder
    // gives back the stored text, when that was written in the alphabet's digits only (a
    // character outside it reads as -1, a form the encoder never writes).
    if (!plain.empty() && plain.find("\xEF\xBF\xBD") == std::string::npos &&
        encoded.find_first_not_of(DecoderAlphabet) == std::string_view::npos &&
        zemorix::store::EncodeField(plain, key) != encoded) {
        std::abort();
    }
    return 0;
}
