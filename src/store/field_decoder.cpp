#include "store/field_decoder.h"

#include <exception>

#include "store/gbk_text.h"

namespace zemorix::store {
namespace {

constexpr int kRadix = static_cast<int>(DecoderAlphabet.size());

int DigitIndex(char c) {
    const size_t at = DecoderAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<DecoderKey> ParseDecoderKey(std::string_view hex) {
    DecoderKey key{};
    if (hex.size() != key.size() * 2) {
        return std::nullopt;
    }
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return key;
}

std::string DecoderKeyToHex(const DecoderKey& key) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : key) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::string FieldDecoder::operator()(std::string_view encoded) const {
    try {
        const DecoderKey key = BuildDecoderKey();
        if (encoded.size() % 2 != 0) {
            return {};
        }
        std::string bytes;
        bytes.reserve(encoded.size() / 2);
        for (size_t i = 0; i < encoded.size(); i += 2) {
            const int lo = DigitIndex(encoded[i]);
            const int hi = DigitIndex(encoded[i + 1]);
            const int value = kRadix * hi + lo;
            if (value < 0 || value > 255) {
                return {};
            }
            bytes += static_cast<char>(value);
        }
        if (bytes.empty()) {
            return {};
        }
        for (size_t j = 0; j < bytes.size(); ++j) {
            bytes[j] = static_cast<char>(static_cast<std::uint8_t>(bytes[j]) ^ key[j % key.size()]);
        }
        return GbkToUtf8(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

std::string EncodeField(std::string_view plain, const DecoderKey& key) {
    const std::string bytes = Utf8ToGbk(plain);
    std::string encoded;
    encoded.reserve(bytes.size() * 2);
    for (size_t j = 0; j < bytes.size(); ++j) {
        const int value = static_cast<std::uint8_t>(bytes[j]) ^ key[j % key.size()];
        encoded += DecoderAlphabet[static_cast<size_t>(value % kRadix)];
        encoded += DecoderAlphabet[static_cast<size_t>(value / kRadix)];
    }
    return encoded;
}

}  // namespace zemorix::store
