#pragma once

#include <string>

#include "shell/form1.h"

// What the main window's page carries when it leaves the screen, printed or saved as a PDF
// file: the name it goes by, a header line that says what it is and from which edition of the
// content, and a file name made from that name.
namespace zemorix::shell {

// The name of what the page shows, as the user reads it: the page's own title when the page
// opens with a bold line (a disease, a drug opened in full, the key list; a drug summary's
// "【药品通用名称】" heading is left out), else the record named above the page (`Label2` in the
// search view and the articles, `Label10` in a module), else the page's first words. "" when no
// page is shown (nothing written yet, or a page without any text).
std::string ShownPageTitle(const Form1& form);

// The edition of the content, as the databases record it (the disease database's
// meta.data_version, which the importer and the sample builder write alike into all three).
std::string DataVersion(Form1& form);

// The line at the top of a printed page: the title, the data version and the date; for sample
// data, its mark after them.
std::string PrintHeaderLine(const std::string& title, const std::string& dataVersion,
                            const std::string& date, bool sampleData = false);

// `title` as a file name, without extension, safe on any disk the user may save to: no control
// characters, no '/' or other character a file system refuses ('\\', ':', '*', '?', '"', '<',
// '>', '|' become '_'), no leading dot (a hidden file) or blank, at most 180 bytes cut at a
// character's end. "Zemorix" when nothing is left.
std::string SafeFileName(const std::string& title);

}  // namespace zemorix::shell
