/*
 * Copies the bytes in order, dropping C0 control bytes, DEL and the two-byte forms of the C1
 * controls.
 */
#include "forms/typed_text.h"

namespace zemorix::forms {

std::string TypedText(std::string_view utf8) {
    std::string kept;
    kept.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        // U+0080–U+009F: C2 80 … C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < utf8.size() &&
            static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // Skips the lead byte and its continuation byte together; a C2 at the very end of the
            // input is kept.
            ++i;
            continue;
        }
        kept += static_cast<char>(byte);
    }
    return kept;
}

}  // namespace zemorix::forms
