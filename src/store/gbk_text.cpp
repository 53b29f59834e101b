#include "store/gbk_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>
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

}  // namespace zemorix::store
