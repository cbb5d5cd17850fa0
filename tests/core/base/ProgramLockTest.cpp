#include "core/base/ProgramLock.h"
#include "tests/core/files/NoLocks.h"
#include "tests/support/TempBase.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>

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

}  // namespace
}  // namespace qm
