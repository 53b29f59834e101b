#pragma once

#include <QString>
#include <functional>
#include <string>

namespace zemorix::desktop {

// A command as a menu lists it: its name, its keys as the keyboard names them, what it does.
struct MenuCommand {
    std::string name;
    QString keys;
    QString title;
    std::function<void()> run;
};

}  // namespace zemorix::desktop
