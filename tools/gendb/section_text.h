#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gendb/random_source.h"

namespace zemorix::gendb {

// What the sentences of one record speak of.
struct TextSubject {
    std::string name;                   // {名}: the disease, drug or article subject
    std::vector<std::string> symptoms;  // {症}
    std::vector<std::string> drugs;     // {药}: generic names
};

// Text of about `bytes` UTF-8 bytes for one section ("etiology", "usage_dosage" …), made of the
// section's sentences with the subject's names put in; sentences are picked by `random`.
// Throws std::logic_error for a section without sentences.
std::string SectionText(RandomSource& random, std::string_view section, size_t bytes,
                        const TextSubject& subject);

}  // namespace zemorix::gendb
