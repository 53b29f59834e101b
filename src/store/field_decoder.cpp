#include "store/field_decoder.h"

#include <exception>
#include <vector>

#include "store/gbk_text.h"

namespace zemorix::store {
namespace {

constexpr int kRadix = static_cast<int>(DecoderAlphabet.size());

// The value of every byte as a digit of the alphabet; -1 for a byte outside it.
constexpr std::array<std::int8_t, 256> MakeDigitTable() {
    std::array<std::int8_t, 256> table{};
    for (std::int8_t& digit : table) {
        digit = -1;
    }
    for (size_t i = 0; i < DecoderAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(DecoderAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}
constexpr std::array<std::int8_t, 256> kDigits = MakeDigitTable();

// The value of every pair of stored characters (the low digit first), looked up by the pair read
// as one number, the first character in its low byte: one look-up a byte where the digits
// would take two and a sum. kOutside for a pair outside 0…255 (a character outside the
// alphabet counts -1, as in the sum).
constexpr std::uint16_t kOutside = 0x100;
const std::vector<std::uint16_t>& PairValues() {
    static const std::vector<std::uint16_t> values = [] {
        std::vector<std::uint16_t> table(1u << 16);
        for (size_t first = 0; first < 256; ++first) {
            for (size_t second = 0; second < 256; ++second) {
                const int value = kRadix * kDigits[second] + kDigits[first];
                table[first | second << 8] =
                    value < 0 || value > 255 ? kOutside : static_cast<std::uint16_t>(value);
            }
        }
        return table;
    }();
    return values;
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

FieldDecoder::FieldDecoder(const DecoderKey& key)
    : key_(key), gbk_(std::make_unique<GbkDecoder>()) {
    PairValues();  // made now, not at the first page
}
FieldDecoder::~FieldDecoder() = default;
FieldDecoder::FieldDecoder(FieldDecoder&&) noexcept = default;
FieldDecoder& FieldDecoder::operator=(FieldDecoder&&) noexcept = default;

std::string FieldDecoder::operator()(std::string_view encoded) const {
    std::string plain;
    Append(encoded, plain);
    return plain;
}

void FieldDecoder::Append(std::string_view encoded, std::string& out) const {
    const size_t before = out.size();
    try {
        const DecoderKey key = BuildDecoderKey();
        if (encoded.size() % 2 != 0 || encoded.empty()) {
            return;
        }
        const size_t count = encoded.size() / 2;
        if (bytes_.size() < count) {
            bytes_.resize(count);  // kept from call to call
        }
        const auto* in = reinterpret_cast<const unsigned char*>(encoded.data());
        char* gbk = bytes_.data();
        // A pair outside 0…255 fails the whole text; the pairs are all decoded first and the
        // failure is looked at once, at the end.
        const std::uint16_t* values = PairValues().data();
        unsigned outside = 0;
        auto decode = [&](size_t j, std::uint8_t keyByte) {
            const std::uint16_t value = values[in[2 * j] | static_cast<size_t>(in[2 * j + 1]) << 8];
            outside |= value;
            gbk[j] = static_cast<char>(value ^ keyByte);
        };
        size_t j = 0;
        for (; j + key.size() <= count; j += key.size()) {  // a whole turn of the key
            for (size_t k = 0; k < key.size(); ++k) {
                decode(j + k, key[k]);
            }
        }
        for (size_t k = 0; j < count; ++j, ++k) {
            decode(j, key[k]);
        }
        if ((outside & kOutside) != 0) {
            return;
        }
        gbk_->AppendUtf8({bytes_.data(), count}, out);
    } catch (const std::exception&) {
        out.resize(before);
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
