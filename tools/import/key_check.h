#pragma once

#include <string>
#include <vector>

#include "store/field_decoder.h"

namespace zemorix::import {

// What decoding a sample of encoded texts with a key shows.
struct KeyVerdict {
    bool readable = true;
    std::string why;  // in the user's words, when not readable
};

// Judges a decoder key on texts of encoded columns as the source holds them. A wrong key still
// decodes, only to unreadable text: bytes that are no Chinese text at all, or, where a single
// key byte is wrong (one mistyped digit), characters that are no words at the positions that
// byte decodes. Each of the ten key positions is held to the others by how often the
// characters it decodes are among the most common ones of Chinese and clinical text.
KeyVerdict JudgeDecoderKey(const std::vector<std::string>& encoded, const store::DecoderKey& key);

}  // namespace zemorix::import
