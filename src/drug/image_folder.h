#pragma once

#include <string>
#include <string_view>

namespace zemorix::drug {

// The folder of the package-insert images as the pages name it: the folder's absolute path
// written as a file URL, so that the web view finds it whatever characters the path holds
// ("?" in it would otherwise be dropped with the text's own, "#" would start a fragment).
// Bytes other than letters, digits, "-", ".", "_", "~" and "/" are percent-encoded. An empty
// folder gives the empty text.
std::string ImageFolderUrl(std::string_view absoluteFolder);

}  // namespace zemorix::drug
