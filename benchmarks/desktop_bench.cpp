// zemorix-desktop-bench PROGRAM_DIR [ROUNDS]: wall time of user actions in the real desktop
// window, from the click or the committed text until the model has run and every control is
// mirrored (the web engine paints the page afterwards, on its own). PROGRAM_DIR holds DB/ and
// KVXQ/ as the program's folder does. Prints the median and the worst of ROUNDS rounds
// (default 5) for each action; the first round, which reads the files from disk, is left out.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/application_setup.h"
#include "desktop/desktop_session.h"
#include "desktop/window_view.h"

namespace {

using zemorix::desktop::DesktopSession;

struct Action {
    std::string name;
    std::function<void()> run;
};

void Click(DesktopSession& session, const zemorix::forms::Control& control) {
    QTest::mouseClick(session.View().WidgetOf(control), Qt::LeftButton);
}

// Typed text as an input method commits it, into an emptied entry.
void Commit(DesktopSession& session, const char* text) {
    auto* entry = qobject_cast<QLineEdit*>(session.View().WidgetOf(session.Form().Text1));
    entry->setFocus();
    entry->clear();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(text));
    QApplication::sendEvent(entry, &commit);
}

std::vector<Action> Actions(DesktopSession& session) {
    auto& f = session.Form();
    std::vector<Action> actions = {
        {"enter the disease module", [&] { Click(session, f.Label1); }},
        {"enter the symptom module", [&] { Click(session, f.Label7); }},
        {"enter the information module", [&] { Click(session, f.Label4); }},
        {"enter the drug module", [&] { Click(session, f.Label3); }},
    };
    for (int letter : {1, 2, 10, 16}) {
        actions.push_back({"choose drug initial " + std::to_string(letter), [&session, letter] {
                               // As the drop-down reports a choice of the user's.
                               auto* combo = qobject_cast<QComboBox*>(
                                   session.View().WidgetOf(session.Form().Combo1));
                               combo->setCurrentIndex(letter);
                               emit combo->activated(letter);
                           }});
    }
    for (const char* typed : {"j", "gx", "阿", "阿莫西林", "急性"}) {
        actions.push_back(
            {std::string("type \"") + typed + "\"", [&session, typed] { Commit(session, typed); }});
        actions.push_back({std::string("search \"") + typed + "\"",
                           [&session] { Click(session, session.Form().Label11); }});
    }
    return actions;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zemorix-desktop-bench PROGRAM_DIR [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;
    zemorix::desktop::PrepareProcess();
    QApplication application(argc, argv);
    zemorix::desktop::SetUpApplication(application);
    DesktopSession session(argv[1]);
    if (!session.Start([](const std::string& message) {
            std::fprintf(stderr, "start-up failed: %s\n", message.c_str());
        })) {
        return 1;
    }
    session.Show();
    if (!QTest::qWaitForWindowExposed(&session.View())) {
        return 1;
    }

    const std::vector<Action> actions = Actions(session);
    std::map<std::string, std::vector<double>> times;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        for (const Action& action : actions) {
            timer.start();
            action.run();
            QApplication::processEvents();
            if (round > 0) {
                times[action.name].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            }
        }
    }
    std::printf("%8s %8s  %s\n", "median", "worst", "action (ms of wall time)");
    for (const Action& action : actions) {
        std::vector<double>& t = times[action.name];
        std::sort(t.begin(), t.end());
        std::printf("%8.1f %8.1f  %s\n", t[t.size() / 2], t.back(), action.name.c_str());
    }
    return 0;
}
