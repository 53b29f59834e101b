// The web engine's renderer runs sandboxed when the program runs as its users run it: as an
// ordinary user, without QTWEBENGINE_DISABLE_SANDBOX. A change that quietly turned the sandbox
// off (or made the engine fall back to running without it) fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <set>

#include "session_fixture.h"

namespace zemorix::desktop {
namespace {

QByteArray ProcFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent of `pid`, from the fourth field of /proc/PID/stat (after the parenthesised name).
qint64 ParentOf(qint64 pid) {
    const QByteArray stat = ProcFile(pid, "stat");
    const int close = stat.lastIndexOf(')');
    if (close < 0) {
        return -1;
    }
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// Every process below this one that runs under a seccomp filter ("Seccomp: 2"). The renderers
// are forked from the engine's sandboxed zygote without a new command line, so the filter, not
// the command line, tells them apart.
std::set<qint64> FilteredProcesses() {
    std::set<qint64> family{QCoreApplication::applicationPid()};
    std::set<qint64> filtered;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Parents come before children often but not always: go round until nothing is added.
    for (bool grown = true; grown;) {
        grown = false;
        for (const QString& entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number && family.count(pid) == 0 && family.count(ParentOf(pid)) != 0) {
                family.insert(pid);
                grown = true;
                if (ProcFile(pid, "status").contains("Seccomp:\t2")) {
                    filtered.insert(pid);
                }
            }
        }
    }
    return filtered;
}

class SandboxTest : public SessionTest {};

TEST_F(SandboxTest, RendererRunsUnderTheSandboxFilterForAnOrdinaryUser) {
    if (geteuid() == 0 || std::getenv("QTWEBENGINE_DISABLE_SANDBOX") != nullptr) {
        GTEST_SKIP() << "root runs the engine without its sandbox (run_as_user.sh runs the tests "
                        "as an ordinary user)";
    }
    StartSession();
    // The blank page has loaded, so its renderer runs: sandboxed, its system calls filtered.
    EXPECT_FALSE(FilteredProcesses().empty())
        << "no process of the web engine runs under the sandbox's seccomp filter";
}

}  // namespace
}  // namespace zemorix::desktop
