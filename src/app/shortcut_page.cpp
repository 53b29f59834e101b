#include "app/shortcut_page.h"

#include "app/command_catalogue.h"

namespace zemorix::app {
namespace {

std::string Row(const std::string& keys, const std::string& does) {
    return "<TR><TD style=\"PADDING: 4px 16px 4px 0; WHITE-SPACE: nowrap\"><B>" + keys +
           "</B></TD><TD>" + does + "</TD></TR>";
}

}  // namespace

std::string ShortcutPage() {
    std::string rows;
    for (const CommandRecord& record : CommandRecords()) {
        if (!record.does.empty()) {
            rows += Row(KeysText(record), RowText(record));
        }
    }
    return "<P style=\"FONT-SIZE: 14pt\"><B>快捷键一览</B></P><TABLE style=\"FONT-SIZE: 12pt\">" +
           rows +
           "</TABLE><P style=\"FONT-SIZE: 12pt\">使用说明（怎样查询、导入本单位的数据、数据存放在"
           "哪里、恢复上一版数据）：按 " +
           CommandNamed(command::kGuide).keys.front() + "，或从菜单打开。菜单中还有“" +
           CommandNamed(command::kImport).title + "”“" + CommandNamed(command::kRestore).title +
           "”和“" + CommandNamed(command::kAbout).title + "”。</P>";
}

}  // namespace zemorix::app
