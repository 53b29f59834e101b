/*
 * Builds the two windows that use only the toolkit. EntryFloor refills a list model with the whole
 * name list on every edit of its line edit. PageFloor rewrites a web view's body by script on
 * every button click, then calls its callback once the engine has run the script.
 */
#include "floor_windows.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace zemorix::bench {

EntryFloor::EntryFloor(QStringList names)
    : names_(std::move(names)),
      entry_(new QLineEdit(this)),
      list_(new QListView(this)),
      model_(new QStringListModel(this)) {
    list_->setUniformItemSizes(true);
    list_->setModel(model_);
    setWindowTitle(QStringLiteral("entry floor"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(entry_);
    layout->addWidget(list_);
    // The model is emptied and then given every name on each change, whatever was typed, so each
    // keystroke costs a full reset and refill.
    QObject::connect(entry_, &QLineEdit::textChanged, this, [this] {
        model_->setStringList({});
        model_->setStringList(names_);
    });
    resize(360, 600);
}

PageFloor::PageFloor(std::function<void()> written)
    : button_(new QPushButton(QStringLiteral("write"), this)),
      view_(new QWebEngineView(this)),
      written_(std::move(written)) {
    setWindowTitle(QStringLiteral("page floor"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button_);
    layout->addWidget(view_, 1);
    // About 20 KB of headings and paragraphs, as a disease summary with its related terms.
    QString page = QStringLiteral("<h2>%1</h2>");
    for (int i = 0; i < 60; ++i) {
        page += QStringLiteral(
                    "<p><b>第%1段</b> 急性上呼吸道感染多由病毒引起，表现为鼻塞、流涕、"
                    "咽痛、发热，一般病程一周左右，可自愈。</p>")
                    .arg(i + 1);
    }
    // Double quotes are escaped so that the page can sit inside the double-quoted script literal
    // built below.
    page.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    script_ = QStringLiteral("document.body.innerHTML = \"") + page + QStringLiteral("\"");
    view_->setHtml(QStringLiteral("<html><body></body></html>"),
                   QUrl(QStringLiteral("about:blank")));
    QObject::connect(button_, &QPushButton::clicked, this, [this] {
        ++writes_;
        // Numbering the paragraphs filled only their own %1, so the heading's %1 is still open;
        // arg(writes_) puts the write count there, and each write differs from the one before.
        view_->page()->runJavaScript(script_.arg(writes_), [this](const QVariant&) {
            if (written_) {
                written_();
            }
        });
    });
    resize(800, 600);
}

}  // namespace zemorix::bench
