/*
 * Turns an absolute folder path into a file URL by percent-encoding each byte outside a small set
 * of kept characters, with slashes kept as they are.
 */
#include "drug/image_folder.h"

namespace zemorix::drug {
namespace {

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string ImageFolderUrl(std::string_view absoluteFolder) {
    if (absoluteFolder.empty()) {
        return {};
    }
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : absoluteFolder) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsIs(byte)) {
            url += c;
        } else {
            url += '%';
            // High nibble first, then low, in upper case: a blank (0x20) becomes %20, and a UTF-8
            // byte 0xE4 becomes %E4.
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    return url;
}

}  // namespace zemorix::drug
