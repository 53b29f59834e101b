#include "store/field_decoder.h"

#include <gtest/gtest.h>

#include "store/gbk_text.h"

namespace zemorix::store {
namespace {

const DecoderKey kZeroKey{};

struct DecodeCase {
    const char* name;
    std::string input;
    std::string bytes;  // expected bytes before the GBK conversion ("" = failure)
};

// With the zero key the decoded bytes come back as they are; ASCII bytes stay ASCII.
TEST(FieldDecoder, DecodesPairsLowDigitFirst) {
    const FieldDecoder decode(kZeroKey);
    const DecodeCase cases[] = {
        {"ba is byte 1", "ba", std::string(1, '\x01')},
        {"zb is byte 87", "zb", "W"},  // 25 + 62 = 87 = 'W'
        {"two pairs", "zbzb", "WW"},
        {"odd length fails", "zbz", ""},
        {"odd length fails even when pairs are valid", "zbzbb", ""},
        {"empty input fails", "", ""},
        {"f as second character is out of range", "af", ""},
        {"i then e is 256: fails", "ie", ""},
        {"outside alphabet first counts -1", "-b", "="},  // 61 = '='
        {"outside alphabet second fails", "b-", ""},
        {"upper case is a different digit", "Ab", "b"},  // 36 + 62 = 98
        {"lower case of the same pair", "ab", ">"},      // 0 + 62
        {"one bad pair empties the whole text", "zbaf", ""},
    };
    // Each case also after 0…40 pairs of "zb", so that it falls at every place of the blocks
    // that long texts are decoded in.
    for (const DecodeCase& c : cases) {
        for (size_t before = 0; before <= 40; ++before) {
            SCOPED_TRACE(testing::Message() << c.name << ", after " << before << " pairs");
            std::string input;
            for (size_t i = 0; i < before; ++i) {
                input += "zb";
            }
            input += c.input;
            // The empty case after some pairs is those pairs alone.
            const bool fails = c.bytes.empty() && !(c.input.empty() && before > 0);
            EXPECT_EQ(decode(input), fails ? "" : GbkToUtf8(std::string(before, 'W') + c.bytes));
        }
    }
}

TEST(FieldDecoder, LargestPairIsByte255) {
    // "he" = 7 + 62 * 4 = 255; XOR with 0xFF gives 0, so a key of 0xFF turns it into NUL+A.
    DecoderKey key{};
    key[0] = 0xFF ^ 'A';
    EXPECT_EQ(FieldDecoder(key)("he"), "A");
}

TEST(FieldDecoder, KeyRepeatsEveryTenBytes) {
    DecoderKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i + 1);
    }
    const std::string plain = "ABCDEFGHIJKLMN";  // 14 bytes: byte 10 uses key byte 0
    const std::string encoded = EncodeField(plain, key);
    ASSERT_EQ(encoded.size(), plain.size() * 2);
    // Byte 10 ('K' = 75) XOR key[0] (1) = 74 = 12 + 62 -> "mb".
    EXPECT_EQ(encoded.substr(20, 2), "mb");
    EXPECT_EQ(FieldDecoder(key)(encoded), plain);
}

TEST(FieldDecoder, GbkRoundTripOfChineseText) {
    const DecoderKey key = *ParseDecoderKey("5a3c9e017bd24f6688aa");
    const std::string text = "高血压病（原发性高血压）<P>“引号”与ASCII混排，℃、①。";
    const std::string encoded = EncodeField(text, key);
    EXPECT_EQ(Utf8ToGbk(text).size() * 2, encoded.size());
    EXPECT_EQ(FieldDecoder(key)(encoded), text);
    // A wrong key still gives text, only unreadable.
    DecoderKey wrong = key;
    wrong[3] ^= 0x55;
    EXPECT_NE(FieldDecoder(wrong)(encoded), text);
}

// The table-driven conversion gives ICU's output for every text: each byte and each pair of
// bytes on its own, and random runs of bytes that mix valid, invalid and unassigned sequences.
TEST(GbkDecoder, GivesIcusOutputByteForByte) {
    GbkDecoder decoder;
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        ASSERT_EQ(decoder.ToUtf8(one), GbkToUtf8(one)) << b;
        for (int trail = 0; trail < 256; ++trail) {
            const std::string two = one + static_cast<char>(trail);
            ASSERT_EQ(decoder.ToUtf8(two), GbkToUtf8(two)) << b << " " << trail;
        }
    }
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0xFF);
    };
    for (int run = 0; run < 2000; ++run) {
        std::string text;
        const int length = next() % 40;
        for (int i = 0; i < length; ++i) {
            const int pick = next();
            // Mostly valid Chinese and ASCII, sometimes any byte at all.
            if (pick < 120) {
                text += static_cast<char>(0xB0 + next() % 0x40);
                text += static_cast<char>(0xA1 + next() % 0x5E);
            } else if (pick < 230) {
                text += static_cast<char>(0x20 + next() % 0x5F);
            } else {
                text += static_cast<char>(next());
            }
        }
        ASSERT_EQ(decoder.ToUtf8(text), GbkToUtf8(text)) << run;
    }
}

// Any bytes at all, encoded under a key: the decoder gives ICU's conversion of those bytes,
// whether they are clean GBK (the one-pass path) or not (the path through ICU).
TEST(FieldDecoder, GivesIcusConversionOfTheDecodedBytes) {
    const DecoderKey key = *ParseDecoderKey("5a3c9e017bd24f6688aa");
    const FieldDecoder decode(key);
    std::uint32_t state = 777;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0xFF);
    };
    for (int run = 0; run < 3000; ++run) {
        std::string bytes;
        const int length = 1 + next() % 60;
        for (int i = 0; i < length; ++i) {
            const int pick = next();
            if (pick < 150) {  // mostly common Chinese and ASCII, sometimes any byte
                bytes += static_cast<char>(0xB0 + next() % 0x40);
                bytes += static_cast<char>(0xA1 + next() % 0x5E);
            } else if (pick < 240) {
                bytes += static_cast<char>(0x20 + next() % 0x5F);
            } else {
                bytes += static_cast<char>(next());
            }
        }
        std::string encoded;
        for (size_t j = 0; j < bytes.size(); ++j) {
            const int value = static_cast<std::uint8_t>(bytes[j]) ^ key[j % key.size()];
            encoded += DecoderAlphabet[static_cast<size_t>(value % 62)];
            encoded += DecoderAlphabet[static_cast<size_t>(value / 62)];
        }
        ASSERT_EQ(decode(encoded), GbkToUtf8(bytes)) << run;
        // A failing pair anywhere still empties the whole text.
        ASSERT_EQ(decode(encoded + "af"), "") << run;
        ASSERT_EQ(decode("af" + encoded), "") << run;
    }
}

// Appending decodes after what the text already holds; a failing text appends nothing.
TEST(FieldDecoder, AppendsAfterTheTextOrNothing) {
    const DecoderKey key = *ParseDecoderKey("5a3c9e017bd24f6688aa");
    const FieldDecoder decode(key);
    const std::string encoded = EncodeField("阿莫西林 250mg，每日3次", key);
    std::string page = "【用法】";
    decode.Append(encoded, page);
    EXPECT_EQ(page, "【用法】阿莫西林 250mg，每日3次");
    for (const std::string& broken : {encoded + "a", encoded + "af", std::string()}) {
        std::string kept = "【用法】";
        decode.Append(broken, kept);
        EXPECT_EQ(kept, "【用法】");
    }
}

TEST(FieldDecoder, KeyText) {
    EXPECT_TRUE(ParseDecoderKey("00112233445566778899").has_value());
    EXPECT_EQ(DecoderKeyToHex(*ParseDecoderKey("00112233445566778899")), "00112233445566778899");
    EXPECT_FALSE(ParseDecoderKey("0011").has_value());
    EXPECT_FALSE(ParseDecoderKey("zz112233445566778899").has_value());
}

}  // namespace
}  // namespace zemorix::store
