/*
 * Judges a decoder key in two stages. First, each sample is decoded with store::FieldDecoder, and
 * the key is refused when more than half the samples give empty text, a U+FFFD, or control bytes.
 * Second, the raw bytes from DecodedBytes are read as two-byte GBK codes. Each code is counted,
 * per byte position modulo 10, as common or not against the set built once by CommonCodes. A
 * position whose share of common codes falls below a third of the median share is reported as the
 * wrong key byte. Empty input, or too little text at any position, gives the default readable
 * verdict.
 */
#include "import/key_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include "store/gbk_text.h"

namespace zemorix::import {
namespace {

// Among the most frequent characters of Chinese prose, and of package inserts and disease texts.
constexpr const char* kCommonCharacters =
    "的一是不了在人有我他这中大来上个国到说们为子和你地出道也时年得就那要下以生会自着去之过家学"
    "对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面"
    "公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部"
    "正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关"
    "并内加化由却代军产入先山五太水万市体别处总才场书比住员九性通目报立命活难神数件安表原白应路期"
    "常提感金何更反合放做系计或利受光果界及今务制解各任至清物象记边共风干接许八特觉直服林题建南度"
    "统色字请交让认算论百吃义科元社术结六功指思非流每青管连远资队跟带花快条院变联言权往展该近留红"
    "治决周保达办运半候七必城强步完深区即求品转量空众技轻程告语基满式息写识极令黄收病症药疗患剂引"
    "肝肾儿童孕妇禁忌慢急痛炎血压胃肠肺心脏感染呼吸咳嗽发热头晕恶呕吐腹泻皮疹过敏副作用注意剂量每"
    "次片口服静脉注射成人";

// Each GBK character is two bytes, joined big-endian as lead << 8 | trail. A leftover odd byte is
// ignored.
std::set<std::uint16_t> CommonCodes() {
    std::set<std::uint16_t> codes;
    const std::string gbk = store::Utf8ToGbk(kCommonCharacters);
    for (size_t at = 0; at + 1 < gbk.size(); at += 2) {
        codes.insert(static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[at]) << 8 |
                                                static_cast<unsigned char>(gbk[at + 1])));
    }
    return codes;
}

// The stored digit pairs as bytes, the key applied; empty when the text is no encoded text.
std::string DecodedBytes(const std::string& encoded, const store::DecoderKey& key) {
    std::string bytes;
    if (encoded.size() % 2 != 0) {
        return bytes;
    }
    // The first character of each pair is the low base-62 digit and the second the high one. For
    // example, indexes 5 and 1 give 1 × 62 + 5 = 67. A value outside 0 to 255 rejects the whole
    // text. Byte i of the output is XORed with key[i % key.size()].
    for (size_t at = 0; at + 1 < encoded.size(); at += 2) {
        const auto low = store::DecoderAlphabet.find(encoded[at]);
        const auto high = store::DecoderAlphabet.find(encoded[at + 1]);
        const long value = static_cast<long>(high == std::string_view::npos ? -1 : high) * 62 +
                           static_cast<long>(low == std::string_view::npos ? -1 : low);
        if (high == std::string_view::npos || value < 0 || value > 255) {
            return {};
        }
        bytes += static_cast<char>(value ^ key[(at / 2) % key.size()]);
    }
    return bytes;
}

}  // namespace

KeyVerdict JudgeDecoderKey(const std::vector<std::string>& encoded, const store::DecoderKey& key) {
    if (encoded.empty()) {
        return {};
    }
    const store::FieldDecoder decoder(key);
    size_t unreadable = 0;
    for (const std::string& text : encoded) {
        const std::string plain = decoder(text);
        // The bytes EF BF BD are the UTF-8 form of U+FFFD.
        bool readable = !plain.empty() && plain.find("\xEF\xBF\xBD") == std::string::npos;
        for (size_t at = 0; readable && at < plain.size(); ++at) {
            const auto byte = static_cast<unsigned char>(plain[at]);
            // Every byte of a multi-byte UTF-8 character is at least 0x20, so only control bytes
            // other than tab, newline and carriage return fail.
            readable = byte >= 0x20 || byte == '\n' || byte == '\r' || byte == '\t';
        }
        unreadable += readable ? 0 : 1;
    }
    const std::string sampled = "抽查 " + std::to_string(encoded.size()) + " 段正文，";
    // For example, with 10 samples, 6 unreadable texts (12 > 10) are refused, while 5 (10 > 10 is
    // false) pass on to the second stage.
    if (unreadable * 2 > encoded.size()) {
        return {false, sampled + std::to_string(unreadable) + " 段解出的不是文字"};
    }

    // Each key position: how many two-byte characters it decodes, and how many are common.
    static const std::set<std::uint16_t> common = CommonCodes();
    std::array<std::uint32_t, 10> seen{};
    std::array<std::uint32_t, 10> hits{};
    for (const std::string& text : encoded) {
        const std::string bytes = DecodedBytes(text, key);
        for (size_t at = 0; at < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[at]);
            // An ASCII byte, or a lead byte with nothing after it, is skipped on its own.
            if (lead < 0x80 || at + 1 >= bytes.size()) {
                ++at;
                continue;
            }
            const auto code =
                static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[at + 1]));
            const bool hit = common.count(code) != 0;
            // A code is credited to both positions its two bytes occupy.
            for (const size_t position : {at % 10, (at + 1) % 10}) {
                ++seen[position];
                hits[position] += hit ? 1 : 0;
            }
            at += 2;
        }
    }
    std::vector<double> shares;
    for (size_t p = 0; p < seen.size(); ++p) {
        constexpr std::uint32_t kEnough = 40;
        // If any position has fewer than 40 codes, no judgment is made and the default readable
        // verdict is returned.
        if (seen[p] < kEnough) {
            return {};  // too little text to judge each position
        }
        shares.push_back(static_cast<double>(hits[p]) / seen[p]);
    }
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    // Of ten shares, this takes the sixth smallest, the upper middle value.
    const double median = sorted[sorted.size() / 2];
    constexpr double kWordsAtLeast = 0.08;
    if (median < kWordsAtLeast) {
        return {false, sampled + "解出的字几乎都不是常用字"};
    }
    for (size_t p = 0; p < shares.size(); ++p) {
        // For example, with a median of 0.3 the threshold is 0.1, so a position at 0.05 is
        // reported. The message names it as key byte p + 1, at digits 2p + 1 and 2p + 2.
        if (shares[p] < median / 3) {
            return {false, sampled + "密钥第 " + std::to_string(p + 1) + " 个字节（第 " +
                               std::to_string(2 * p + 1) + "、" + std::to_string(2 * p + 2) +
                               " 位数字）解出的字不成文"};
        }
    }
    return {};
}

}  // namespace zemorix::import
