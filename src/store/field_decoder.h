#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zemorix::store {

// The 62 digits of the stored form; a digit's value is its position.
inline constexpr std::string_view DecoderAlphabet =
    "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

using DecoderKey = std::array<std::uint8_t, 10>;

// Reads the key as stored in meta.decoder_key: 20 hex digits. Empty on any other text.
std::optional<DecoderKey> ParseDecoderKey(std::string_view hex);
std::string DecoderKeyToHex(const DecoderKey& key);

class GbkDecoder;

// Turns the stored text of an encoded column into plain text. The key belongs to the data:
// it is read from the databases at start-up and given to the decoder. A decoder keeps its text
// converter open for its whole life; it is used from one thread at a time.
class FieldDecoder {
  public:
    explicit FieldDecoder(const DecoderKey& key);
    ~FieldDecoder();
    FieldDecoder(FieldDecoder&&) noexcept;
    FieldDecoder& operator=(FieldDecoder&&) noexcept;

    // The plain (UTF-8) text, or the empty text on any failure: odd length, empty input, a
    // pair outside 0…255, or a failed conversion.
    std::string operator()(std::string_view encoded) const;
    // The same plain text appended to `out` (nothing appended on a failure).
    void Append(std::string_view encoded, std::string& out) const;

    // The key bytes, built afresh for every decode.
    DecoderKey BuildDecoderKey() const { return key_; }

  private:
    DecoderKey key_;
    std::unique_ptr<GbkDecoder> gbk_;
    mutable std::string bytes_;  // the decoded bytes of the text at hand
};

// The inverse, for the builder of the databases: UTF-8 text -> GBK -> XOR key -> digit pairs
// (low digit first). Throws std::runtime_error for text that GBK cannot hold.
std::string EncodeField(std::string_view plain, const DecoderKey& key);

}  // namespace zemorix::store
