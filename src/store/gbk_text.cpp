#include "store/gbk_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace zemorix::store {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

ConverterHandle OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterHandle converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU converter ") + name + ": " + u_errorName(status));
    }
    return converter;
}

// ucnv_convert between two converters, growing the output as needed.
std::string Convert(UConverter* to, UConverter* from, std::string_view input) {
    if (input.empty()) {
        return {};
    }
    std::string out(input.size() * 2 + 16, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const char* source = input.data();
        char* target = out.data();
        ucnv_reset(to);
        ucnv_reset(from);
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source,
                       input.data() + input.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                       &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("text conversion failed: ") + u_errorName(status));
        }
        out.resize(static_cast<size_t>(target - out.data()));
        return out;
    }
}

// The UTF-8 bytes of one GBK character (at most 3) and, in the last byte, how many there are.
// All 0 when ICU does not convert the bytes on their own without an error, or when the character
// would take four bytes of UTF-8 (none in GBK): such text goes through ICU. Four bytes go out in
// one copy, which matters because every character of a page takes this step.
using Utf8Char = std::array<char, 4>;

// What ICU makes of every single byte and every lead-trail pair, each converted on its own
// with conversion errors stopping it (so only clean conversions enter the table).
class GbkTable {
  public:
    GbkTable() {
        ConverterHandle from = OpenConverter("GBK");
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(from.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
        for (int b = 0; b < 256; ++b) {
            const char unit[1] = {static_cast<char>(b)};
            single_[static_cast<size_t>(b)] = ToUtf8(Convert(from.get(), {unit, 1}));
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            if (single_[static_cast<size_t>(lead)][3] != 0) {
                continue;  // a character of its own, never a lead byte
            }
            for (int trail = 0; trail < 256; ++trail) {
                const char unit[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pair_[static_cast<size_t>((lead - 0x80) * 256 + trail)] =
                    ToUtf8(Convert(from.get(), {unit, 2}));
            }
        }
        for (int b = 0; b < 0x80; ++b) {
            const Utf8Char& c = single_[static_cast<size_t>(b)];
            asciiAsIs_ = asciiAsIs_ && c[3] == 1 && c[0] == static_cast<char>(b);
        }
    }

    // Whether every byte below 0x80 stands for the same ASCII character.
    bool AsciiAsIs() const { return asciiAsIs_; }

    const Utf8Char& Single(unsigned char b) const { return single_[b]; }
    // The character of a lead and a trail byte; all 0 when ICU does not convert them cleanly.
    const Utf8Char& Pair(unsigned char lead, unsigned char trail) const {
        static const Utf8Char kNone{};
        return lead < 0x80 ? kNone : pair_[static_cast<size_t>((lead - 0x80) * 256 + trail)];
    }

  private:
    // The one character ICU makes of `unit`; -1 for an error or for more than one character.
    static UChar32 Convert(UConverter* from, std::string_view unit) {
        UChar units[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(from);
        const int32_t length =
            ucnv_toUChars(from, units, 4, unit.data(), static_cast<int32_t>(unit.size()), &status);
        if (U_FAILURE(status) || length <= 0) {
            return -1;
        }
        int32_t at = 0;
        UChar32 c = 0;
        U16_NEXT(units, at, length, c);
        return at == length ? c : -1;
    }

    static Utf8Char ToUtf8(UChar32 c) {
        Utf8Char result{};
        if (c < 0) {
            return result;
        }
        std::uint8_t bytes[4];
        int32_t written = 0;
        UBool error = false;
        U8_APPEND(bytes, written, 4, c, error);
        if (!error && written <= 3) {
            std::memcpy(result.data(), bytes, static_cast<size_t>(written));
            result[3] = static_cast<char>(written);
        }
        return result;
    }

    std::array<Utf8Char, 256> single_{};
    std::array<Utf8Char, 128 * 256> pair_{};
    bool asciiAsIs_ = true;
};

const GbkTable& Table() {
    static const GbkTable table;
    return table;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    ConverterHandle from = OpenConverter("GBK");
    ConverterHandle to = OpenConverter("UTF-8");
    return Convert(to.get(), from.get(), gbk);
}

std::string Utf8ToGbk(std::string_view utf8) {
    ConverterHandle from = OpenConverter("UTF-8");
    ConverterHandle to = OpenConverter("GBK");
    UErrorCode status = U_ZERO_ERROR;
    // Refuse rather than substitute: the encoder must never store a lossy text.
    ucnv_setFromUCallBack(to.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return Convert(to.get(), from.get(), utf8);
}

struct GbkDecoder::Converters {
    ConverterHandle from = OpenConverter("GBK");
    ConverterHandle to = OpenConverter("UTF-8");
};

GbkDecoder::GbkDecoder() : icu_(std::make_unique<Converters>()) {
    Table();
}
GbkDecoder::~GbkDecoder() = default;
GbkDecoder::GbkDecoder(GbkDecoder&&) noexcept = default;
GbkDecoder& GbkDecoder::operator=(GbkDecoder&&) noexcept = default;

std::string GbkDecoder::ToUtf8(std::string_view gbk) {
    std::string text;
    AppendUtf8(gbk, text);
    return text;
}

void GbkDecoder::AppendUtf8(std::string_view gbk, std::string& out) {
    const GbkTable& table = Table();
    // The text is put together in a buffer kept from call to call, then copied out once.
    const size_t room = gbk.size() * 3 + 4;  // a GBK byte takes at most 3 of UTF-8; 4 spare
    if (buffer_.size() < room) {
        buffer_.resize(room);
    }
    char* const start = buffer_.data();
    char* write = start;
    const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
    const size_t size = gbk.size();
    const bool asciiAsIs = table.AsciiAsIs();
    size_t at = 0;
    while (at < size) {
        const unsigned char lead = in[at];
        // A run of ASCII (digits, punctuation, line breaks between the characters), copied.
        if (asciiAsIs && lead < 0x80) {
            const size_t from = at;
            while (at < size && in[at] < 0x80) {
                ++at;
            }
            std::memcpy(write, in + from, at - from);
            write += at - from;
            continue;
        }
        // Most of the text: a lead and a trail byte. A lead that is a character of its own has
        // no pairs in the table, so it falls through to the single bytes.
        if (at + 1 < size) {
            const Utf8Char& pair = table.Pair(lead, in[at + 1]);
            if (pair[3] != 0) {
                std::memcpy(write, pair.data(), 4);  // the fourth byte is overwritten or cut off
                write += pair[3];
                at += 2;
                continue;
            }
        }
        const Utf8Char& c = table.Single(lead);
        if (c[3] == 0) {
            // A sequence ICU would substitute or report: the whole text goes through ICU.
            out += Convert(icu_->to.get(), icu_->from.get(), gbk);
            return;
        }
        std::memcpy(write, c.data(), 4);
        write += c[3];
        ++at;
    }
    out.append(start, static_cast<size_t>(write - start));
}

}  // namespace zemorix::store
