#include "app/program.h"

namespace zemorix::app {

Program::Program(forms::Desktop& desktop, shell::Form1::DatabaseOpener openDatabases)
    : form1_(desktop, std::move(openDatabases)) {
    disease_.Bind();
    drug_.Bind();
    search_.Bind();
}

}  // namespace zemorix::app
