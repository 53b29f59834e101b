#pragma once

class QApplication;

namespace zemorix::desktop {

// What a user who started the program as root reads: the web engine refuses to run as root
// with its sandbox on, so the program cannot show its pages.
inline constexpr const char* kRootRefusal =
    "Zemorix 不能以 root（系统管理员）身份运行：显示页面的网页组件在 root 下拒绝启动。"
    "请以普通用户身份启动本程序：退出 root（例如在终端输入 exit），再从普通用户的桌面菜单或终端"
    "运行 zemorix。";

// True when the process runs as root with the web engine's sandbox on, where the engine would
// end the program without a word.
bool RootWouldStopTheEngine();

// Says kRootRefusal on the terminal, and in a message box where a screen can show one (not on
// the headless platforms, where nobody would close it).
void RefuseRoot(int& argc, char** argv);

}  // namespace zemorix::desktop
