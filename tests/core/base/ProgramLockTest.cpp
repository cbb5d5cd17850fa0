#include "core/base/ProgramLock.h"
#include "core/base/SystemError.h"
#include "tests/core/files/NoLocks.h"
#include "tests/support/TempBase.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <functional>
#include <optional>

namespace qm {
namespace {

// A second copy on a program folder is refused, naming the copy that holds it, and so is
// qm-report; a lock its holder left, killed or ended, is taken over and then names its new holder.
TEST(ProgramLock, ASecondCopyIsRefusedAndALockLeftBehindIsTakenOver) {
    enum class Before { Running, Killed, Ended };
    const std::pair<Before, bool> cases[] = {{Before::Running, true}, {Before::Killed, false}, {Before::Ended, false}};
    for (const auto& [before, refused] : cases) {
        SCOPED_TRACE(int(before));
        test::TempBase base;
        const QString refusal =
            ProgramOpenText(base.base(), QCoreApplication::applicationPid(), QSysInfo::machineHostName());
        std::optional<ProgramLock> first;
        if (before == Before::Killed)  // the system freed its lock; its record stays
            ASSERT_TRUE(test::PutAged(ProgramLock::FileOf(base.paths()), "999999999 elsewhere\n", 60));
        else
            first.emplace(base.paths());
        if (before == Before::Ended) first.reset();

        const ProgramLock second(base.paths());
        EXPECT_EQ(second.Refusal(), refused ? refusal : QString());
        QProcess tool;
        tool.start(QStringLiteral(QM_REPORT_TOOL), {base.base(), QStringLiteral("202-1"), QStringLiteral("1")});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 2);
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()).trimmed(), refusal);
    }
}

// Something else under the lock file's name: what it names is never written, and the run is refused
// naming the file; where the Database folder cannot be written (here: there is none), no database
// can be either, and the run goes on without a lock.
TEST(ProgramLock, ALockFileThatIsNotItsOwnIsRefusedAndLeftAsItWas) {
    using Make = std::function<bool(const QString& lock, const QString& other, const QString& folder)>;
    const QString notOwn = QStringLiteral("程序文件夹的锁定文件不是本系统建立的普通文件");
    const struct {
        const char* what;
        Make make;
        QString said;  // what the refusal says besides the file's name; empty: no refusal
    } cases[] = {
        {"a hard link to another file",
         [](auto& lock, auto& other, auto&) { return ::link(QFile::encodeName(other), QFile::encodeName(lock)) == 0; },
         notOwn},
        {"a FIFO", [](auto& lock, auto&, auto&) { return ::mkfifo(QFile::encodeName(lock), 0600) == 0; }, notOwn},
        {"a folder", [](auto& lock, auto&, auto&) { return QDir().mkdir(lock); }, SystemErrorText(EISDIR)},
        {"a symbolic link to another file", [](auto& lock, auto& other, auto&) { return QFile::link(other, lock); },
         SystemErrorText(ELOOP)},
        {"no Database folder", [](auto&, auto&, auto& folder) { return QDir(folder).removeRecursively(); }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempBase base;
        const QString lock = ProgramLock::FileOf(base.paths()), other = base.base() + QStringLiteral("/other.txt");
        ASSERT_TRUE(test::PutAged(other, "kept as it is\n", 60));
        ASSERT_TRUE(c.make(lock, other, base.paths().DatabaseDir()));
        const ProgramLock held(base.paths());
        if (c.said.isEmpty()) {
            EXPECT_EQ(held.Refusal(), QString());
        } else {
            EXPECT_TRUE(held.Refusal().contains(c.said) && held.Refusal().contains(QDir::toNativeSeparators(lock)))
                << held.Refusal().toStdString();
        }
        QFile kept(other);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "kept as it is\n");
    }
}

}  // namespace
}  // namespace qm
