#pragma once

#include "search/keyword_search.h"
#include "search/live_filter.h"
#include "search/result_tabs.h"

namespace zemorix::search {

// The search of the main window: the live suggestion list under the search entry, the
// keyword search over the three databases, and the result tabs with the related-terms panel.
class SearchModule {
  public:
    explicit SearchModule(shell::Form1& form) : filter_(form), search_(form), tabs_(form) {}

    // Binds the handlers of the search to the window's controls.
    void Bind() {
        filter_.Bind();
        search_.Bind();
        tabs_.Bind();
    }

  private:
    LiveFilter filter_;
    KeywordSearch search_;
    ResultTabs tabs_;
};

}  // namespace zemorix::search
