#pragma once

class QApplication;

namespace zemorix::desktop {

// The font configuration shipped beside the program.
inline constexpr const char* kFontConfigFileName = "zemorix-fonts.conf";
// Set (to anything) to see the web engine's own start-up log, which is quiet otherwise.
inline constexpr const char* kWebEngineLogVariable = "ZEMORIX_WEBENGINE_LOG";
// The name of the program's desktop entry (zemorix.desktop) and of its icon.
inline constexpr const char* kDesktopEntryName = "zemorix";

// What the process needs before QApplication exists: fontconfig pointed at the shipped file
// (unless FONTCONFIG_FILE is set already), so that Qt and the web engine's helper processes
// both find the Song face for "宋体"; the shared GL contexts the web engine wants; two renderer
// processes for all the page views; and the web engine's start-up log kept quiet unless
// kWebEngineLogVariable is set.
void PrepareProcess();

// What the application needs once it exists: its names (for the user's settings and the
// desktop entry), Qt's own texts in Chinese, and how its windows are composed.
void SetUpApplication(QApplication& application);

// Loads Qt's own translations (the line edit's menu, the message boxes' buttons) for the
// interface language: the system's when it is Chinese, else simplified Chinese, the language of
// the whole program. Returns whether they were found.
bool LoadQtTranslations(QApplication& application);

}  // namespace zemorix::desktop
