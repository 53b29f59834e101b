#include "app/program.h"

namespace zemorix::app {

Program::Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases,
                 const std::string& imageFolder)
    : form1_(desktop, std::move(openDatabases)), drug_(form1_, imageFolder) {
    disease_.Bind();
    drug_.Bind();
}

}  // namespace zemorix::app
