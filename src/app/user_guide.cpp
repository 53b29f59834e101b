#include "app/user_guide.h"

#include <vector>

#include "app/command_catalogue.h"

namespace zemorix::app {
namespace {

enum class Kind { Title, Heading, Paragraph, Bullet, Step };

// A block's text names keys as "{command}" (see WithKeys): the keys are the command records'.
struct Block {
    Kind kind;
    const char* text;
};

// clang-format off
constexpr Block kGuide[] = {
    {Kind::Title, "Zemorix 使用说明"},
    {Kind::Heading, "程序里有什么"},
    {Kind::Paragraph, "Zemorix 是供医生和药房人员使用的临床参考。它从本机的三个数据库中查询，不需要网络，也不改动数据库。"},
    {Kind::Bullet, "疾病：按科室浏览疾病，查看概述和完整页面（病因、临床表现、检查、诊断、治疗等）。"},
    {Kind::Bullet, "药品：按拼音首字母浏览药品，查看药品说明书的四个部分：基本信息、适应症与用法用药、禁忌与注意事项、常见问题。"},
    {Kind::Bullet, "症状：按身体部位查看症状，以及与症状相关的疾病、药品和文章。"},
    {Kind::Bullet, "信息：用药指导文章。"},
    {Kind::Bullet, "禁忌：查询两种药品之间的配伍禁忌；处方配伍检查（{prescription-check}）检查整张处方中的每两种药品。"},
    {Kind::Bullet, "配伍：查询药品对儿童、孕妇和老人的用药说明。"},
    {Kind::Heading, "怎样查询"},
    {Kind::Bullet, "在窗口上方的搜索框中输入疾病名、药品名或症状（汉字或拼音首字母），下面会列出建议；按 Enter 或点“搜索”开始搜索。"},
    {Kind::Bullet, "搜索结果分为“相关疾病”“相关药品”“相关信息”三个标签。点列表中的一项查看概述，点“查看全部”查看完整页面。"},
    {Kind::Bullet, "勾选“显示相关查询”可以看到相关的词，双击其中一个继续查询。"},
    {Kind::Bullet, "在页面中按 {find} 查找文字；{print} 打印页面，{save-pdf} 将页面另存为 PDF 文件。"},
    {Kind::Heading, "全文检索"},
    {Kind::Paragraph, "按 {full-text-search}（或从横幅右端的菜单、F1 的快捷键一览）打开“全文检索”，查找所有疾病、药品说明书、常见问题、文章和配伍说明页面中出现的词语。"},
    {Kind::Bullet, "输入一个或几个词，用空格分开：列出同时包含这些词的页面。要查一个含空格的短语，请加引号，例如 \"10～20 mg/kg\"。"},
    {Kind::Bullet, "英文字母不分大小写；全角和半角字符（例如“０.９%”和“0.9%”）是不同的字符，请按页面上的写法输入。"},
    {Kind::Bullet, "结果按疾病、药品说明书、常见问题、文章、配伍分组，每组标出条数；每条写出词语所在的栏目和前后的文字，词语用〖〗标出。名称中含有检索词的排在前面，其次是出现次数多的。"},
    {Kind::Bullet, "双击一条或选中后按 Enter 打开：主窗口转到该页面和对应的标签，检索词全部加亮，并滚动到第一处。可以用 {back} 回到之前的页面。"},
    {Kind::Bullet, "数据更新后，如果全文检索索引与数据不一致，窗口会提示并停用它；按“重建索引”即可在本机重新建立，期间可以关闭窗口继续使用其他功能。"},
    {Kind::Heading, "常用快捷键"},
    {Kind::Bullet, "{key-list}：快捷键一览；{guide}：本使用说明。"},
    {Kind::Bullet, "{navigation-entry} 至 {navigation-entry:last}：窗口上方的导航项（疾病、药品、症状、信息、禁忌、配伍）。"},
    {Kind::Bullet, "{focus-search} 或 {focus-search:2}：光标移到搜索框。"},
    {Kind::Bullet, "{back}、{forward}：后退、前进；{recent}：最近浏览；{favourite}：收藏或取消收藏；{favourites}：收藏夹。"},
    {Kind::Bullet, "{prescription-check}：处方配伍检查；{full-text-search}：全文检索。"},
    {Kind::Bullet, "{open-menu} 或 {open-menu:2}：打开横幅右端的菜单；{quit}：退出程序。"},
    {Kind::Heading, "导入本单位的数据"},
    {Kind::Paragraph, "程序安装时带有示例数据。示例数据是为开发和试用编写的，不是真实的临床资料，不能作为诊疗或用药依据。使用示例数据时，窗口横幅上写着“示例数据，非真实临床资料”，打印和保存的页面上也有这个标记。"},
    {Kind::Paragraph, "本单位的原始数据库是三个文件 ktrx02.dat、ktrx03.dat、ktrx04.dat；随数据还提供一个解码密钥（20 位十六进制数字，或一个密钥文件）。导入的步骤："},
    {Kind::Step, "从菜单选择“导入数据…”。"},
    {Kind::Step, "选择存放三个原始数据库文件的文件夹（或选择其中任意一个文件）。"},
    {Kind::Step, "输入解码密钥，或选择密钥文件。"},
    {Kind::Step, "选择“仅本人”（只有自己使用），或“本机所有用户”（本机的每个用户都使用；需要有写入系统数据文件夹的权限）。"},
    {Kind::Step, "点“开始导入”。进度条显示已读的表和行，以及大约还要多久。随时可以点“取消”：取消后不留下任何文件，正在使用的数据不变。"},
    {Kind::Paragraph, "导入时，程序检查文件是否完整、本程序需要的表和列是否齐全、解码密钥是否正确（用错的密钥解出的正文无法阅读，程序会在换用新数据之前指出），以及磁盘空间是否足够。任何一项不通过，都会说明原因和怎么办，正在使用的数据不变。全部通过后，新数据一次换下旧数据，程序不必重新启动就显示新数据，窗口标题中显示新的数据版本。"},
    {Kind::Paragraph, "也可以在终端中导入：zemorix-import 原始文件夹 --decoder-key 密钥（为本机所有用户导入时再加 --system）。"},
    {Kind::Heading, "数据存放在哪里"},
    {Kind::Paragraph, "程序使用下面第一个存在的数据文件夹："},
    {Kind::Step, "环境变量 ZEMORIX_DATA 指定的文件夹（供管理员和测试使用）；"},
    {Kind::Step, "用户自己的数据文件夹：~/.local/share/zemorix/DB（设置了 XDG_DATA_HOME 时为 $XDG_DATA_HOME/zemorix/DB）；"},
    {Kind::Step, "本机所有用户的数据文件夹：/var/lib/zemorix/DB，或管理员在 /etc/zemorix/data-folder 中写明的文件夹（可以是只读的网络共享）；"},
    {Kind::Step, "程序自带的示例数据。"},
    {Kind::Paragraph, "一个数据文件夹存在、却缺少文件或无法读取时，程序会说明是哪个文件夹、缺少哪个文件以及怎么办，而不会悄悄改用下一个。升级、重新安装或卸载程序都不会改动导入的数据。菜单中的“关于”显示正在使用的文件夹、数据版本、数据文件的日期和各主要表的行数。"},
    {Kind::Heading, "恢复上一版数据"},
    {Kind::Paragraph, "每次导入时，被换下的数据保留一份（在数据文件夹旁的 DB.previous 中）。从菜单选择“恢复上一版数据”，就换回导入前的数据；再选一次，又换回来。第一次导入之前用的是示例数据时，恢复后重新使用示例数据。在终端中：zemorix-import --restore（本机所有用户的数据再加 --system）。"},
};
// clang-format on

}  // namespace

std::string UserGuidePage() {
    std::string page;
    Kind list = Kind::Paragraph;
    const auto closeList = [&](Kind next) {
        if (list != next && (list == Kind::Bullet || list == Kind::Step)) {
            page += list == Kind::Bullet ? "</UL>" : "</OL>";
        }
        if (list != next && (next == Kind::Bullet || next == Kind::Step)) {
            page += next == Kind::Bullet ? "<UL>" : "<OL>";
        }
        list = next;
    };
    for (const Block& block : kGuide) {
        closeList(block.kind);
        const std::string text = WithKeys(block.text);
        switch (block.kind) {
            case Kind::Title:
                page += "<P style=\"FONT-SIZE: 14pt\"><B>" + text + "</B></P>";
                break;
            case Kind::Heading:
                page += "<P style=\"FONT-SIZE: 12pt; MARGIN-TOP: 14px\"><B>" + text + "</B></P>";
                break;
            case Kind::Paragraph:
                page += "<P>" + text + "</P>";
                break;
            case Kind::Bullet:
            case Kind::Step:
                page += "<LI>" + text + "</LI>";
                break;
        }
    }
    closeList(Kind::Paragraph);
    return "<DIV style=\"FONT-SIZE: 11pt; LINE-HEIGHT: 1.6\">" + page + "</DIV>";
}

std::string UserGuideMarkdown() {
    std::string text;
    Kind previous = Kind::Title;
    int step = 0;
    for (const Block& block : kGuide) {
        const bool listed = block.kind == Kind::Bullet || block.kind == Kind::Step;
        if (!text.empty() && !(listed && previous == block.kind)) {
            text += "\n";
        }
        step = block.kind == Kind::Step ? (previous == Kind::Step ? step + 1 : 1) : 0;
        switch (block.kind) {
            case Kind::Title:
                text += "# " + WithKeys(block.text) + "\n";
                break;
            case Kind::Heading:
                text += "## " + WithKeys(block.text) + "\n";
                break;
            case Kind::Paragraph:
                text += WithKeys(block.text) + "\n";
                break;
            case Kind::Bullet:
                text += "- " + WithKeys(block.text) + "\n";
                break;
            case Kind::Step:
                text += std::to_string(step) + ". " + WithKeys(block.text) + "\n";
                break;
        }
        previous = block.kind;
    }
    return "<!-- 与程序中的“使用说明”页面同一文本；由测试核对，请改 src/app/user_guide.cpp。 "
           "-->\n\n" +
           text;
}

}  // namespace zemorix::app
