#include "store/field_decoder.h"

#include <exception>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The digit of every byte, -1 for a byte outside the alphabet (bytes from 0x80 up compare as
// negative, so they fall outside every range).
__m128i Digits(__m128i c) {
    __m128i digits = _mm_set1_epi8(-1);
    auto take = [&](char first, char last, int value) {
        const __m128i in = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(first - 1)),
                                         _mm_cmplt_epi8(c, _mm_set1_epi8(last + 1)));
        const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8(static_cast<char>(first - value)));
        digits = _mm_or_si128(_mm_andnot_si128(in, digits), _mm_and_si128(in, digit));
    };
    take('a', 'z', 0);
    take('0', '9', 26);
    take('A', 'Z', 36);
    return digits;
}

// The sums of eight pairs of digits (low digit first), one a 16-bit lane.
__m128i PairSums(__m128i digits) {
    const __m128i low = _mm_srai_epi16(_mm_slli_epi16(digits, 8), 8);
    const __m128i high = _mm_srai_epi16(digits, 8);
    return _mm_add_epi16(_mm_mullo_epi16(high, _mm_set1_epi16(kRadix)), low);
}

// Decodes sixteen bytes at a time from the start, as many as fit, and leaves `j` after them.
// Returns a value with bits above 0xFF when a sum fell outside 0…255. A page holds ten kilobytes
// of stored text and more; a byte at a time, this was a fifth of opening one.
unsigned DecodeSixteens(const unsigned char* in, size_t count, const DecoderKey& key, char* out,
                        size_t& j) {
    // The key, repeated, so that sixteen bytes from any point of a turn load at once.
    std::array<std::uint8_t, std::tuple_size_v<DecoderKey> + 16> stream{};
    for (size_t i = 0; i < stream.size(); ++i) {
        stream[i] = key[i % key.size()];
    }
    __m128i sums = _mm_setzero_si128();
    size_t turn = 0;  // j modulo the key's length
    for (j = 0; j + 16 <= count; j += 16) {
        const auto* from = reinterpret_cast<const __m128i*>(in + 2 * j);
        const __m128i first = PairSums(Digits(_mm_loadu_si128(from)));
        const __m128i second = PairSums(Digits(_mm_loadu_si128(from + 1)));
        sums = _mm_or_si128(sums, _mm_or_si128(first, second));
        const __m128i bytes =
            _mm_xor_si128(_mm_packus_epi16(first, second),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(stream.data() + turn)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), bytes);
        turn = (turn + 16) % key.size();
    }
    const int fine = _mm_movemask_epi8(_mm_cmpeq_epi16(
        _mm_and_si128(sums, _mm_set1_epi16(static_cast<short>(0xFF00))), _mm_setzero_si128()));
    return fine == 0xFFFF ? 0 : 0x100;
}
#endif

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
    : key_(key), gbk_(std::make_unique<GbkDecoder>()) {}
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
        // failure is looked at once, at the end. A character outside the alphabet counts -1 in
        // the sum, so a negative sum also fails (its high bits are set).
        unsigned outside = 0;
        size_t j = 0;
#if defined(__SSE2__)
        outside = DecodeSixteens(in, count, key, gbk, j);
#endif
        for (size_t k = j % key.size(); j < count; ++j) {
            const int value = kRadix * kDigits[in[2 * j + 1]] + kDigits[in[2 * j]];
            outside |= static_cast<unsigned>(value);
            gbk[j] = static_cast<char>(value ^ key[k]);
            k = k + 1 == key.size() ? 0 : k + 1;
        }
        if ((outside & ~0xFFu) != 0) {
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
