#include "info/info_module.h"

#include <string>

#include "shell/form1.h"
#include "shell/html_fragments.h"
#include "store/sql_quote.h"

namespace zemorix::info {

void InfoModule::Bind() {
    shell::Form1& f = form_;
    f.Label4.Click = [this] { Label4_Click(); };
    f.List5.Click = [this] { List5_Click(); };
}

// Lists every article; the text left in the search entry is neither read nor cleared.
void InfoModule::Label4_Click() {
    shell::Form1& f = form_;
    f.Text12.SetText(std::to_string(shell::kInformationModule));
    for (forms::Control* shown :
         {static_cast<forms::Control*>(&f.Label2), static_cast<forms::Control*>(&f.Picture8),
          static_cast<forms::Control*>(&f.List1), static_cast<forms::Control*>(&f.Text11)}) {
        shown->SetVisible(true);
    }
    f.Label4.SetForeColor(forms::kSysHighlightText);
    f.Text11.SetText("输入关键字搜索用药信息");

    store::Recordset& rs = f.Query().Run(f.Databases().InfoConnection, "select * from n_news ");
    f.List1.Clear();
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        f.List1.AddItem(rs.Field("news_title"));
    }
    rs.Close();
}

void InfoModule::List5_Click() {
    shell::Form1& f = form_;
    f.Text3.SetText(f.List5.Text());
    f.Label2.SetCaption(f.Text3.Text());
    if (f.Label2.Caption() == shell::NoResultLine) {
        f.ShowHtmlPage(f.WebBrowser1, f.Label2.Caption());
        return;
    }

    // The title exactly; an apostrophe in it is doubled, so such a title is found too.
    store::Recordset& rs =
        f.Query().Run(f.Databases().InfoConnection, "select * from n_news where news_title = '" +
                                                        store::SqlValue(f.Text3.Text()) + "'");
    // Several articles with one title: the last one's values remain.
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        f.Text4.SetText(rs.IsPresent("news_content") ? rs.Field("news_content")
                                                     : std::string(shell::ViewAllHint));
        f.Text2.SetText(rs.IsPresent("news_correlation") ? rs.Field("news_correlation")
                                                         : std::string(shell::NoRelatedTerms));
    }
    rs.Close();
    // The stored page as it is: no title, wrapper or decoding.
    f.ShowHtmlPage(f.WebBrowser1, f.Text4.Text());
}

}  // namespace zemorix::info
