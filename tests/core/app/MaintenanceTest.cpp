/*
 * Runs the maintenance menu commands (backup, restore, reinitialisation, clearing, headcount)
 * against a real database in a temporary base folder. The fixture's ui object drives the commands:
 * it holds queued answers and chosen paths for the dialogs, and it records every box shown so the
 * tests can compare messages. Each test checks both what was said and what is on disk, such as the
 * live file's bytes, the folder listing and whether the connection is still open. The replacement
 * tests call ReplaceDatabaseFile directly and fork a child whose renameat can be made to die right
 * after the rename. Short standalone tests pin down SameFile, FolderOf, FirstNonDigit, ParseMonth
 * and the last-month queries.
 */
#include "core/app/Maintenance.h"
#include "core/base/ProgramLock.h"
#include "core/db/DatabaseCopy.h"
#include "core/db/Schema.h"
#include "core/unit/DataClearing.h"
#include "core/unit/Headcount.h"
#include "tests/core/files/FullDisk.h"
#include "tests/core/files/NoLocks.h"
#include "tests/support/MaintFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using namespace qm;
using qm::test::ReadAll;
using qm::test::WriteAll;

namespace {
// Set in a child process only: it ends, as if killed, right after its next rename.
bool killedAfterRename = false;
}  // namespace

// Every rename of this test program passes through here, so that a restore can be killed right
// after it put the new file in place.
extern "C" int renameat(int oldDir, const char* oldName, int newDir, const char* newName) noexcept {
    using Rename = int (*)(int, const char*, int, const char*);
    // RTLD_NEXT finds the next definition of renameat in search order, so the wrapper forwards to
    // the real call instead of calling itself; the static keeps the lookup to the first call.
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat"));
    const int rc = real(oldDir, oldName, newDir, newName);
    // Only a rename that succeeded kills, so a failing rename still reports its error to the
    // caller; SIGKILL cannot be caught, so nothing in the child runs after the new file is in
    // place.
    if (rc == 0 && killedAfterRename) ::raise(SIGKILL);
    return rc;
}

namespace {

// ctx, base, ui, main, state, db() and the seeding helpers come from MaintFixture; each test gets
// a fresh fixture and a fresh Maintenance.
class MaintenanceTest : public ::testing::Test, public qm::test::MaintFixture {
protected:
    // Members are initialised after the base classes, so ctx is already set up when Maintenance
    // takes it.
    Maintenance m{ctx};
    QString Live() const { return base.paths().Database(); }
    QString Bak(const QString& name) const { return AppPaths::Ensure(base.paths().Bak()) + QLatin1Char('/') + name; }
    // Restore asks first, then offers the file dialog.
    void ScriptRestore(const QString& file) {
        // The answer is consumed by the confirmation question and the path by the file dialog that
        // follows it; with No queued the dialog is never reached.
        ui.answers = {DlgAnswer::Yes};
        ui.paths = {file};
    }
};

// ---------------------------------------------------------------- backup and restore

TEST_F(MaintenanceTest, BackupThenChangeThenRestoreBringsTheDataBackAndEndsTheProgram) {
    AddUnit();
    Seed();
    const QString bakFile = Bak(QStringLiteral("12345678X.mdb"));
    ui.paths = {bakFile};
    // The backup command takes the first queued path as the save dialog's choice.
    m.N37Click();
    // The save dialog proposes the trimmed unit code in BAK/.
    ASSERT_GE(ui.shown.size(), 1u);
    // shown also records file dialogs and folder openings, with the proposed or opened path in
    // text; Texts() holds only the message boxes, which is why it has one entry here.
    EXPECT_EQ(ui.shown[0].sort, ShownBox::Sort::SaveFile);
    EXPECT_EQ(ui.shown[0].text, base.paths().Bak() + QStringLiteral("/12345678X.mdb"));
    ASSERT_EQ(ui.Texts(), QStringList{QStringLiteral("备份成功，备份在：") + bakFile});
    EXPECT_EQ(ui.shown.back().sort, ShownBox::Sort::OpenFolder);
    EXPECT_EQ(ui.shown.back().text, base.paths().Bak());
    // The one-argument classifier accepting the file shows the backup is a whole database of this
    // system and not a partial copy.
    EXPECT_EQ(ClassifyDatabaseFile(bakFile), DatabaseFileKind::System);

    // Both changes come after the backup, so only a restore can undo them.
    db().Exec(QStringLiteral("delete from Wage_Info"));
    db().Exec(QStringLiteral("update Staff_moninfo set sName='改过' where sMon=0"));
    ui.Clear();
    ScriptRestore(bakFile);
    EXPECT_TRUE(m.N41Click());
    EXPECT_EQ(ui.Texts(),
              (QStringList{QStringLiteral("还原数据后，必须重启系统才生效，确认还原？\n确认按[Yes],不确认按[No]"),
                           QStringLiteral("还原系统成功，请重启！")}));
    EXPECT_EQ(ui.shown[1].sort, ShownBox::Sort::OpenFile);
    EXPECT_EQ(ui.shown[1].text, base.paths().Bak());
    // A successful restore returns true and closes the connection, leaving the reopen to the next
    // start.
    EXPECT_FALSE(db().IsOpen());  // the program ends next

    db().Open(Live());
    // These are the seeded counts: the restore brought back the 9 deleted wage rows and the
    // month-0 name, and the single department.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 9);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo where sName='改过'")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Dep_Info")), 1);
}

TEST_F(MaintenanceTest, BackupOverAnEarlierBackupReplacesIt) {
    AddUnit();
    const QString bakFile = Bak(QStringLiteral("x.mdb"));
    // A text file sits at the target, so the backup must replace an existing file rather than only
    // create one.
    WriteAll(bakFile, "an older file");
    Seed();
    ui.paths = {bakFile};
    m.N37Click();
    db::Connection c;
    c.OpenReadOnly(bakFile);
    db::Query q(c);
    q.Open(QStringLiteral("select count(*) from Staff_moninfo"));
    // Reading 12 staff rows through a read-only connection proves the old text was replaced by a
    // real database.
    EXPECT_EQ(q.Fields(0).AsInteger(), 12);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(base.paths().Bak()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(MaintenanceTest, BackupOrRestoreOntoTheLiveFileIsRefusedAndTheFileStaysIntact) {
    AddUnit();
    Seed();
    const QByteArray before = ReadAll(Live());
    // The same live file under a path with a "..", and under a symbolic link in BAK, must be
    // recognised as the live file too.
    const QString otherSpelling = base.paths().Base() + QStringLiteral("/Database/../Database/RCdatabase.mdb");
    const QString link = Bak(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(Live(), link));
    for (const QString& target : {Live(), otherSpelling, link}) {
        ui.Clear();
        ui.paths = {target};
        m.N37Click();
        EXPECT_EQ(ui.Texts(), QStringList{BackupOntoLiveText()}) << target.toStdString();
        EXPECT_EQ(ReadAll(Live()), before);

        ui.Clear();
        ScriptRestore(target);
        // The restore fails after the confirmation, with its own message, and keeps the connection
        // open.
        EXPECT_FALSE(m.N41Click());
        EXPECT_EQ(ui.Texts().last(), RestoreFromLiveText());
        EXPECT_TRUE(db().IsOpen());
        EXPECT_EQ(ReadAll(Live()), before);
    }
    // The refused backup through the link did not replace the link with a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo")), 12);
}

TEST_F(MaintenanceTest, RestoreOfAFileThatIsNoDatabaseOfThisSystemIsRefused) {
    AddUnit();
    Seed();
    const QByteArray before = ReadAll(Live());

    const QString text = Bak(QStringLiteral("notes.mdb"));
    WriteAll(text, "just some text, long enough to look like a file of its own.\n");
    const QString empty = Bak(QStringLiteral("empty.mdb"));
    WriteAll(empty, QByteArray());
    QByteArray jet(2048, '\0');
    // 2048 zero bytes with this marker at offset 4 are enough for the classifier to answer with
    // the Jet message instead of the generic one.
    jet.replace(4, 15, "Standard Jet DB");
    const QString jetFile = Bak(QStringLiteral("jet.mdb"));
    WriteAll(jetFile, jet);
    const QString foreign = Bak(QStringLiteral("foreign.mdb"));
    {
        db::Connection c;
        // A SQLite database that lacks one of the system's tables.
        CreateEmptyDatabase(foreign);
        c.Open(foreign);
        c.Exec(QStringLiteral("drop table Dep_Info"));
    }
    const QString missing = Bak(QStringLiteral("missing.mdb"));

    // Each file that is not a database of this system, including an empty one and a SQLite file
    // missing one table, gets the generic refusal naming the file.
    const std::pair<QString, QString> cases[] = {
        {text, NotSystemDatabaseText(text)},
        {empty, NotSystemDatabaseText(empty)},
        {foreign, NotSystemDatabaseText(foreign)},
        {jetFile, JetDatabaseText(jetFile)},
    };
    for (const auto& [file, message] : cases) {
        ui.Clear();
        const QByteArray sourceBefore = ReadAll(file);
        ScriptRestore(file);
        EXPECT_FALSE(m.N41Click()) << file.toStdString();
        EXPECT_EQ(ui.Texts().last(), message);
        EXPECT_FALSE(ui.Texts().contains(QStringLiteral("还原系统成功，请重启！")));
        EXPECT_EQ(ReadAll(Live()), before);
        EXPECT_EQ(ReadAll(file), sourceBefore);  // the source is only read
        EXPECT_TRUE(db().IsOpen());
    }
    ui.Clear();
    ScriptRestore(missing);
    EXPECT_FALSE(m.N41Click());
    // The copy-failure message starts with fixed text followed by the error's detail, so only the
    // prefix is compared.
    EXPECT_TRUE(ui.Texts().last().startsWith(CopyFailedText(QString())));
    EXPECT_EQ(ReadAll(Live()), before);
    // A restore from a missing file does not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(MaintenanceTest, RestoreRefusesADamagedFileOrOneOfAnotherShape) {
    AddUnit();
    Seed();
    // The empty database serves as the reference shape for the two-argument ClassifyDatabaseFile
    // calls below.
    CreateEmptyDatabase(base.paths().EmptyDatabase());
    const QByteArray before = ReadAll(Live());
    auto systemCopy = [&](const QString& name, const QStringList& changes) {
        const QString file = Bak(name);
        CreateEmptyDatabase(file);
        db::Connection c;
        c.Open(file);
        for (const QString& change : changes) c.Exec(change);
        return file;
    };
    // A damaged page: many rows over many pages, then one page in the middle overwritten.
    const QString damaged = systemCopy(QStringLiteral("damaged.mdb"), {});
    {
        db::Connection c;
        c.Open(damaged);
        db::Transaction t(c);
        // One transaction for the 3000 inserts keeps the build fast and spreads the rows over many
        // pages.
        for (int i = 0; i < 3000; ++i)
            c.Exec(QStringLiteral(
                       "insert into Wage_Info(Smon,sNumber,sName,sTotal,sFlag,wFlag) values(1,?,?,3000,'1','1')"),
                   {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("某某某某某某某某某某%1").arg(i)});
        t.Commit();
    }
    QByteArray bytes = ReadAll(damaged);
    // The file is over 40 pages of 4096 bytes, so the overwrite below lands in a page in the body
    // and not in the header page.
    ASSERT_GT(bytes.size(), 40 * 4096);
    // For a 50-page file (204800 bytes) the 200 bytes start at 204800 - 32768 + 8 = 172040, inside
    // the eighth page from the end.
    bytes.replace(bytes.size() - 8 * 4096 + 8, 200, QByteArray(200, '\x7f'));
    WriteAll(damaged, bytes);
    const QString extraColumn =
        systemCopy(QStringLiteral("column.mdb"), {QStringLiteral("alter table Wage_Info add column sN6 NUMERIC")});
    const QString noView = systemCopy(QStringLiteral("view.mdb"), {QStringLiteral("drop view VmonWage")});
    const QString extraTable = systemCopy(QStringLiteral("table.mdb"), {QStringLiteral("create table Extra(x)")});
    // The same names in another shape: a join key of another type, columns in another order, a
    // key that is no longer the row's key, a view that pairs its rows otherwise.
    auto edited = [&](const char* name, const char* object, const char* from, const char* to) {
        // writable_schema lets the stored CREATE text be rewritten while the data stays as it is.
        // The replace needs an exact match in the empty database's schema text; if the text no
        // longer matches, the copy stays intact and is restored, and the loop below fails.
        return systemCopy(QString::fromLatin1(name),
                          {QStringLiteral("pragma writable_schema=on"),
                           QStringLiteral("update sqlite_master set sql=replace(sql, '%1', '%2') where name='%3'")
                               .arg(QLatin1String(from), QLatin1String(to), QLatin1String(object))});
    };
    const QString otherType = edited("type.mdb", "Wage_Info", "sNumber text", "sNumber integer");
    const QString otherKey = edited("key.mdb", "Wage_Info", "integer primary key autoincrement", "integer");
    const QString otherOrder = edited("order.mdb", "Dep_Info", "DepName text, DepNo text", "DepNo text, DepName text");
    const QString otherView = edited("joined.mdb", "VmonWage", "s.sMon = w.Smon and ", "");
    // Damage, an extra column, a missing view, an extra table and every changed shape each get the
    // same generic refusal, and the live file stays as it was.
    for (const QString& file : {damaged, extraColumn, noView, extraTable, otherType, otherKey, otherOrder, otherView}) {
        ui.Clear();
        ScriptRestore(file);
        EXPECT_FALSE(m.N41Click()) << file.toStdString();
        EXPECT_EQ(ui.Texts().last(), NotSystemDatabaseText(file));
        EXPECT_FALSE(ui.Texts().contains(QStringLiteral("还原系统成功，请重启！")));
        EXPECT_EQ(ReadAll(Live()), before);
        EXPECT_TRUE(db().IsOpen());
    }
    // Names compared without regard to case; an intact copy of the right shape is restored.
    const QString otherCase = systemCopy(
        QStringLiteral("case.mdb"),
        {QStringLiteral("alter table Dep_Info rename to x"), QStringLiteral("alter table x rename to DEP_INFO")});
    EXPECT_EQ(ClassifyDatabaseFile(otherCase, base.paths().EmptyDatabase()), DatabaseFileKind::System);
    // The range copies the wage summaries and the period labour report save as they run are
    // part of a backup of this system; a look-alike outside the month range is not.
    const QString withCopies = systemCopy(QStringLiteral("copies.mdb"),
                                          {QStringLiteral("create table Total_1_3 as select * from Total_Info"),
                                           QStringLiteral("create table JLabor_4_12 as select * from JLabor_info")});
    EXPECT_EQ(ClassifyDatabaseFile(withCopies, base.paths().EmptyDatabase()), DatabaseFileKind::System);
    const QString lookAlike = systemCopy(QStringLiteral("lookalike.mdb"),
                                         {QStringLiteral("create table Total_0_13 as select * from Total_Info")});
    EXPECT_EQ(ClassifyDatabaseFile(lookAlike, base.paths().EmptyDatabase()), DatabaseFileKind::Foreign);
    ui.Clear();
    // A clean copy of the right shape is restored, so the refusals above come from the changes
    // alone.
    ScriptRestore(systemCopy(QStringLiteral("good.mdb"), {}));
    EXPECT_TRUE(m.N41Click());
    EXPECT_EQ(ui.Texts().last(), QStringLiteral("还原系统成功，请重启！"));
}

// The journals' names and the program's lock file, which the running copy holds: a backup renamed
// over it would let a second copy open the folder.
TEST_F(MaintenanceTest, BackupRefusesTheNamesOfTheLiveDatabasesJournalsAndLock) {
    AddUnit();
    // The running copy's lock is held, as during normal use, so its file exists at the name being
    // refused.
    const ProgramLock lock(base.paths());
    // An empty refusal means the lock was taken.
    ASSERT_EQ(lock.Refusal(), QString());
    const std::pair<QString, QString> cases[] = {
        {Live() + QStringLiteral("-journal"), BackupOntoCompanionText()},
        {Live() + QStringLiteral("-wal"), BackupOntoCompanionText()},
        {Live() + QStringLiteral("-shm"), BackupOntoCompanionText()},
        {ProgramLock::FileOf(base.paths()), BackupOntoLockText()},
    };
    for (const auto& [target, said] : cases) {
        // Some journal names may not exist at this point; a refused backup must neither create
        // them nor change them.
        const bool existed = QFileInfo::exists(target);
        const QByteArray before = ReadAll(target);
        ui.Clear();
        ui.paths = {target};
        m.N37Click();
        EXPECT_EQ(ui.Texts(), QStringList{said}) << target.toStdString();
        EXPECT_EQ(QFileInfo::exists(target), existed) << target.toStdString();
        EXPECT_EQ(ReadAll(target), before) << target.toStdString();
    }
    // The same names beside another file are ordinary backups.
    ui.Clear();
    // A "-journal" name is refused only next to the live file; in BAK it is a normal backup name.
    ui.paths = {Bak(QStringLiteral("x.mdb-journal"))};
    m.N37Click();
    EXPECT_EQ(ClassifyDatabaseFile(Bak(QStringLiteral("x.mdb-journal"))), DatabaseFileKind::System);
}

TEST_F(MaintenanceTest, DeclinedOrCancelledRestoreAndBackupChangeNothing) {
    AddUnit();
    Seed();
    const QByteArray before = ReadAll(Live());
    // With No, the restore stops after its question and the queued path is left unused.
    ui.answers = {DlgAnswer::No};
    ui.paths = {Bak(QStringLiteral("x.mdb"))};
    EXPECT_FALSE(m.N41Click());
    EXPECT_EQ(ui.shown.size(), 1u);  // the question only; no file dialog
    ui.Clear();
    // No queued path means the file dialog returns nothing, which counts as a cancel.
    ui.paths.clear();
    ui.answers = {DlgAnswer::Yes};
    EXPECT_FALSE(m.N41Click());  // file dialog cancelled
    ui.Clear();
    // The backup also finds no path, so it says nothing at all.
    m.N37Click();  // save dialog cancelled
    EXPECT_EQ(ui.Texts(), QStringList{});
    EXPECT_EQ(ReadAll(Live()), before);
    EXPECT_TRUE(db().IsOpen());
}

TEST_F(MaintenanceTest, BackupIntoAMissingFolderFailsAndSaysSo) {
    AddUnit();
    // The folder "nowhere" does not exist, so the write fails.
    ui.paths = {base.paths().Base() + QStringLiteral("/nowhere/x.mdb")};
    m.N37Click();
    ASSERT_EQ(ui.Texts().size(), 1);
    EXPECT_TRUE(ui.Texts()[0].startsWith(CopyFailedText(QString())));
    // No folder is opened after a failed backup.
    for (const auto& b : ui.shown) EXPECT_NE(b.sort, ShownBox::Sort::OpenFolder);
}

// Backup and restore sweep a killed copy from the folder; a copy that fails leaves nothing and says why.
TEST_F(MaintenanceTest, WhatAKilledOrFailedCopyLeftIsGoneAfterTheNextCopy) {
    AddUnit();
    Seed();
    const QString source = Bak(QStringLiteral("source.mdb"));
    ui.paths = {source};
    m.N37Click();
    // RLIM_INFINITY means no limit on the room; 20000 bytes is too little for a copy of the seeded
    // database.
    const rlim_t any = RLIM_INFINITY;
    // The target (the live file for a restore), the room on the disk.
    const std::pair<QString, rlim_t> cases[] = {
        {Bak("x.mdb"), any}, {Live(), any}, {Bak("x.mdb"), 20000}, {Live(), 20000}};
    for (const auto& [target, room] : cases) {
        const bool restore = target == Live(), fails = room != any;
        SCOPED_TRACE(target.toStdString() + " " + std::to_string(room));
        const QString folder = QFileInfo(target).absolutePath() + '/', name = QFileInfo(target).fileName();
        // The previous round's backup is removed before the snapshot, so the expected listing
        // starts without it.
        QFile::remove(Bak("x.mdb"));
        // The listing is taken before the leftover is planted, so the leftover must be gone after
        // the copy.
        QStringList expected = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray liveBefore = ReadAll(Live());
        // The name follows the pattern of a temporary file left by a killed copy of this target,
        // which the next copy is expected to sweep away.
        const QString left = '.' + name + QStringLiteral(".qmtmp.Kill01");
        ASSERT_TRUE(test::PutAged(folder + left, liveBefore.left(8192), 0));
        ui.Clear();
        ui.answers = {DlgAnswer::Yes};
        ui.paths = {restore ? source : target};
        {
            const test::FullDisk disk(room);
            // N41Click returns bool and N37Click void; the void cast gives both branches of the
            // conditional the same type. FullDisk's limit lasts only for this block.
            restore ? void(m.N41Click()) : m.N37Click();
        }
        // For a restore the first text is the confirmation question, so its result is the second;
        // value() gives an empty string when nothing was said.
        const QString said = ui.Texts().value(restore ? 1 : 0);
        EXPECT_EQ(said.startsWith(CopyFailedText(QString())), fails) << said.toStdString();
        // A failed restore leaves the live bytes as they were.
        EXPECT_TRUE(!restore || !fails || ReadAll(Live()) == liveBefore);
        // A successful backup adds its file to the folder; a successful restore replaces the live
        // file, which is already in the listing.
        if (!fails && !restore) expected << name;
        expected.sort();
        EXPECT_EQ(test::Entries(folder), expected.join(' ').toStdString());
        // A successful restore closes the connection, and the next round needs it open.
        if (!db().IsOpen()) db().Open(Live());
    }
}

TEST_F(MaintenanceTest, BackupNeedsAUnit) {
    main.unit = false;
    m.N37Click();
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("请先填写单位基本信息！")});
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST(DatabaseCopy, AFailedReplacementLeavesTheTargetAndNoPartFile) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.mdb"));
    CreateEmptyDatabase(src);
    // A folder in the target's place: the final rename fails.
    const QString target = dir.filePath(QStringLiteral("target.mdb"));
    // A folder with content at the target's name makes the final rename fail after the copy has
    // been written.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    EXPECT_THROW(ReplaceDatabaseFile(src, target), CopyError);
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
    // The folder is not counted by the Files filter, so one file means the part file was removed
    // after the failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // src.mdb only
}

// `path` as a run killed in the middle of a transaction leaves it: pages of the transaction
// already written into the file, the journal that undoes them beside it.
void LeaveHalfTransaction(const QString& path) {
    const QByteArray before = ReadAll(path);
    // The copy taken mid-transaction becomes the live file, because the real file is rolled back
    // when the block ends.
    const QString crashed = path + ".crashed";
    {
        db::Connection c;
        c.Open(path);
        // With a 10-page cache the 3000-row insert cannot stay in memory, so changed pages reach
        // the file and the journal before any commit.
        c.Exec("pragma cache_size=10");  // the engine writes pages out before the commit
        db::Transaction t(c);
        c.Exec(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
            "insert into Wage_Info (sNumber, sName, Smon) select i, 'x', 1 from n");
        // File and journal are copied while the transaction is still open, which is the state a
        // killed run leaves.
        ASSERT_TRUE(QFile::copy(path, crashed) && QFile::copy(path + "-journal", crashed + "-journal"));
    }
    // If the cache spill had not happened, the file would be unchanged and the test would check
    // nothing.
    ASSERT_NE(ReadAll(crashed), before);
    ASSERT_TRUE(QFile::remove(path) && QFile::rename(crashed, path));
    ASSERT_TRUE(QFile::rename(crashed + "-journal", path + "-journal"));
}

// The live file's journal stays with it until the new file stands in its place: a rename that
// fails (a folder in the live name's place) keeps it for the next open to roll back; over a file
// a killed run left half written, the new file is whole and no old journal is left to replay.
TEST_F(MaintenanceTest, TheLiveFilesJournalStaysWithItUntilTheNewFileIsInPlace) {
    Seed();
    const QString src = Bak("src.mdb"), folder = Bak("t.mdb");
    // src keeps the 9 seeded wage rows; the live file then loses them and is left half written.
    BackupDatabase(db(), src);
    db().Exec("delete from Wage_Info");
    db().Close();
    LeaveHalfTransaction(Live());
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    // This journal belongs to the folder target and must survive the failed rename unchanged.
    WriteAll(folder + "-journal", "the pages a killed run overwrote");
    for (const QString& target : {folder, Live()}) {
        SCOPED_TRACE(target.toStdString());
        const bool renameFails = target == folder;
        const QByteArray journal = ReadAll(target + "-journal");
        if (renameFails)
            EXPECT_THROW(ReplaceDatabaseFile(src, target), CopyError);
        else
            EXPECT_NO_THROW(ReplaceDatabaseFile(src, target));
        // After the successful replacement of the live file, its stale journal is gone, so the
        // next open has nothing to roll back into the new file.
        EXPECT_EQ(ReadAll(target + "-journal"), renameFails ? journal : QByteArray());
    }
    db().Open(Live());
    EXPECT_EQ(Count("select count(*) from Wage_Info"), 9);
    // The 9 wage rows come from src, and the integrity check returning ok shows no old pages were
    // replayed into it.
    EXPECT_EQ(Count("select count(*) from pragma_integrity_check where integrity_check = 'ok'"), 1);
}

// No journal of the old live file is left beside the restored one for the next open to replay
// into it: not when the restore is killed right after it put the new file in place (the journal
// was settled before), nor over a live file without a database header, whose journal the engine
// cannot settle (it goes once the new file stands there).
TEST_F(MaintenanceTest, NoOldJournalIsLeftToReplayIntoTheRestoredFile) {
    const struct {
        const char* what;
        bool killed, headerless;
    } cases[] = {
        {"killed right after the rename", true, false},
        {"over a live file without a database header", false, true},
    };
    Seed();
    const QString src = Bak("src.mdb"), emptied = Bak("emptied.mdb");
    BackupDatabase(db(), src);
    db().Exec("delete from Wage_Info");
    // emptied has no wage rows; it is the live file each round starts from.
    BackupDatabase(db(), emptied);
    db().Close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from the same wage-less live file.
        ASSERT_TRUE(QFile::remove(Live()) && QFile::copy(emptied, Live()));
        LeaveHalfTransaction(Live());  // its journal holds the pages without wages
        if (c.headerless) {
            QByteArray bytes = ReadAll(Live());
            // The first 16 bytes are where SQLite keeps its header string, so zeroing them leaves
            // a file the engine cannot open to settle the journal.
            WriteAll(Live(), bytes.replace(0, 16, QByteArray(16, '\0')));
        }
        // The fork keeps the kill in the child; only the child sets the flag, so the parent's own
        // renames are never affected.
        const pid_t pid = ::fork();
        if (pid == 0) {
            killedAfterRename = c.killed;
            try {
                ReplaceDatabaseFile(src, Live());
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The killed case must die by SIGKILL, which shows the rename happened; the other case
        // must exit cleanly.
        EXPECT_TRUE(c.killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                             : WIFEXITED(status) && WEXITSTATUS(status) == 0);
        db().Open(Live());
        // Nine wage rows show the new file is whole and that the wage-less journal was not
        // replayed into it.
        EXPECT_EQ(Count("select count(*) from Wage_Info"), 9);
        EXPECT_EQ(Count("select count(*) from pragma_integrity_check where integrity_check = 'ok'"), 1);
        db().Close();
    }
}

TEST(DatabaseCopy, SameFileKnowsLinksAndSpellings) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.mdb"));
    WriteAll(a, "x");
    // A "." in the path does not hide the same file.
    EXPECT_TRUE(SameFile(a, dir.path() + QStringLiteral("/./a.mdb")));
    EXPECT_FALSE(SameFile(a, dir.filePath(QStringLiteral("b.mdb"))));
    ASSERT_TRUE(QFile::link(a, dir.filePath(QStringLiteral("l.mdb"))));
    EXPECT_TRUE(SameFile(a, dir.filePath(QStringLiteral("l.mdb"))));
    // Neither n.mdb nor the folder x exists, so the two paths can only match by their spelling
    // after "x/.." is resolved.
    EXPECT_TRUE(SameFile(dir.filePath(QStringLiteral("n.mdb")), dir.path() + QStringLiteral("/x/../n.mdb")));
}

TEST(DatabaseCopy, TheFolderOpenedAfterABackupIsTheChosenFilesFolder) {
    EXPECT_EQ(Maintenance::FolderOf(QStringLiteral("/a/b/c.mdb")), QStringLiteral("/a/b"));
    // For a file at the root the folder is "/" and not an empty string.
    EXPECT_EQ(Maintenance::FolderOf(QStringLiteral("/c.mdb")), QStringLiteral("/"));
}

// ---------------------------------------------------------------- reinitialisation

TEST_F(MaintenanceTest, ReinitialisationLeavesTheEmptyDatabaseWithItsRows) {
    CreateEmptyDatabase(base.paths().EmptyDatabase());
    AddUnit();
    Seed();
    // A headcount row is added so that its removal by the reinitialisation can be checked.
    db().Exec(QStringLiteral("insert into Initial_Info values('12345678X','9')"));
    ui.answers = {DlgAnswer::Yes};
    // Reinitialisation asks once, returns true and closes the connection; no success message
    // follows.
    EXPECT_TRUE(m.N43Click());
    EXPECT_EQ(ui.Texts(),
              QStringList{QStringLiteral("系统数据将清空，必须重启系统才生效，请确认！\n确认按[Yes],不确认按[No]")});
    EXPECT_FALSE(db().IsOpen());
    db().Open(Live());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Dep_Info")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Initial_Info")), 0);
    // These counts are the rows the empty database carries, which remain after the user data is
    // gone.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Total_Info")), 40);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Total_baseInfo")), 17);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Code_Edu")), 9);
    EXPECT_TRUE(IsSystemDatabase(db()));
}

// No empty database is created here, so the answered Yes reaches a copy that fails.
TEST_F(MaintenanceTest, ReinitialisationDeclinedOrWithoutTheEmptyDatabaseChangesNothing) {
    AddUnit();
    const QByteArray before = ReadAll(Live());
    ui.answers = {DlgAnswer::No};
    EXPECT_FALSE(m.N43Click());
    EXPECT_TRUE(db().IsOpen());
    // Defual.mdb missing: said so, the live file untouched and still connected.
    ui.answers = {DlgAnswer::Yes};
    EXPECT_FALSE(m.N43Click());
    EXPECT_TRUE(ui.Texts().last().startsWith(CopyFailedText(QString())));
    EXPECT_TRUE(db().IsOpen());
    EXPECT_EQ(ReadAll(Live()), before);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Dep_Info")), 1);
}

// ---------------------------------------------------------------- clearing

TEST_F(MaintenanceTest, ClearingAllMonthlyStaffKeepsMonthZeroAndRefreshesEitherWay) {
    AddUnit();
    Seed();
    ui.answers = {DlgAnswer::No};
    // A declined clearing still refreshes the month view once.
    m.N31Click();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo")), 12);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 9);
    EXPECT_EQ(main.monthRefreshes, 1);

    ui.Clear();
    ui.answers = {DlgAnswer::Yes};
    m.N31Click();
    EXPECT_EQ(ui.Texts(),
              (QStringList{QStringLiteral("请慎重处理，一旦清空，无法恢复！"), QStringLiteral("成功清空！")}));
    // The warning is an information box and not a question, yet the Yes queued above still lets
    // the clearing go on.
    EXPECT_EQ(ui.shown[0].kind, DlgKind::Information);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo where sMon<>0")), 0);
    // Month 0 keeps its three staff rows; every other month's staff and every wage row is deleted.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo where sMon=0")), 3);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 0);
    EXPECT_EQ(main.monthRefreshes, 2);
}

TEST_F(MaintenanceTest, AFailureInTheMiddleOfAClearingLeavesEveryRow) {
    AddUnit();
    Seed();
    // The trigger makes any delete from Wage_Info fail, partway through the clearing.
    db().Exec(
        QStringLiteral("create trigger no_wage_delete before delete on Wage_Info "
                       "begin select raise(abort, 'injected'); end"));
    ui.answers = {DlgAnswer::Yes};
    // The database error reaches the caller; the row counts and the closed transaction show the
    // earlier deletes were rolled back.
    EXPECT_THROW(m.N31Click(), db::Error);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo")), 12);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 9);
    EXPECT_FALSE(db().InTransaction());
    // The refresh runs on the failure path too.
    EXPECT_EQ(main.monthRefreshes, 1);
    EXPECT_FALSE(ui.Texts().contains(QStringLiteral("成功清空！")));

    // The refresh runs while the clearing's failure unwinds: if it fails too, it is shown and
    // the clearing's own failure still reaches the handler (a second throw would end the program).
    ui.Clear();
    // The fixture's refresh now fails with "database is locked"; that text must be shown while the
    // clearing's own error is still the one thrown.
    main.failRefresh = true;
    ui.answers = {DlgAnswer::Yes};
    EXPECT_THROW(m.N31Click(), db::Error);
    EXPECT_EQ(main.monthRefreshes, 2);
    EXPECT_TRUE(ui.Texts().contains(QStringLiteral("database is locked")));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 9);
    main.failRefresh = false;

    DataClearing c(db());
    // With the trigger still in place, clearing a single month also throws and leaves month 3's
    // three staff rows.
    EXPECT_THROW(c.ClearStaffMonth(3), db::Error);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo where sMon=3")), 3);
}

TEST_F(MaintenanceTest, ClearingTheStartOfPeriodListDeletesOnlyMonthZero) {
    AddUnit();
    Seed();
    ui.answers = {DlgAnswer::No};
    // N34Click returns whether it cleared; a declined answer deletes nothing.
    EXPECT_FALSE(m.N34Click());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo where sMon=0")), 3);

    ui.Clear();
    ui.answers = {DlgAnswer::Yes};
    EXPECT_TRUE(m.N34Click());
    EXPECT_EQ(ui.Texts(),
              (QStringList{QStringLiteral("Yes:清空，无法恢复；No:不清空。"), QStringLiteral("   成功清空。   ")}));
    EXPECT_EQ(ui.shown[1].sort, ShownBox::Sort::Plain);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo where sMon=0")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo")), 9);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Wage_Info")), 9);
    // The start-of-period clearing sets InitialCleared and refreshes only the start-of-period
    // view.
    EXPECT_EQ(state.InitialCleared, 1);
    EXPECT_EQ(main.initialRefreshes, 1);
    EXPECT_EQ(main.monthRefreshes, 0);  // it would reset InitialCleared
}

TEST_F(MaintenanceTest, TheClearingDialogsOpenOnlyWhenThereIsSomethingToClear) {
    AddUnit();
    // With no month data, both commands say so, the first in a confirmation box, and open no form.
    m.N21Click();
    m.N33Click();
    EXPECT_EQ(ui.Texts(),
              (QStringList{QStringLiteral("没有月度工资数据！"), QStringLiteral("没有月度从业人员数据！")}));
    EXPECT_EQ(ui.shown[0].kind, DlgKind::Confirmation);
    EXPECT_TRUE(shownForms.empty());

    AddStaff(0, QStringLiteral("001"));
    // Staff in month 0 alone does not open the staff clearing form.
    m.N33Click();  // month 0 does not count
    EXPECT_TRUE(shownForms.empty());
    AddStaff(2, QStringLiteral("001"));
    AddWage(2, QStringLiteral("001"));
    ui.Clear();
    m.N21Click();
    m.N33Click();
    EXPECT_EQ(ui.Texts(), QStringList{});
    // Once month 2 has staff and wages, each command opens its form silently, in call order.
    EXPECT_EQ(shownForms,
              (std::vector<QString>{QStringLiteral("TFrm_clearChWage"), QStringLiteral("TFrm_clearChMon")}));
}

TEST_F(MaintenanceTest, ClearingCommandsStopAtTheUnitGateWithItsMessageOnly) {
    main.unit = false;
    Seed();
    m.N21Click();
    m.N33Click();
    m.N31Click();
    EXPECT_FALSE(m.N34Click());
    m.N9Click();
    // Each of the five commands stops at the unit check with the same single message, and the
    // seeded rows are untouched.
    EXPECT_EQ(ui.Texts(), QStringList(5, QStringLiteral("请先填写单位基本信息！")));
    EXPECT_TRUE(shownForms.empty());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Staff_moninfo")), 12);
}

TEST_F(MaintenanceTest, TheErrorFolderIsCreatedAndAnExistingOneIsKept) {
    // The second call finds the folder already there and must keep it.
    m.N32Click();
    EXPECT_TRUE(QFileInfo(base.paths().Error()).isDir());
    m.N32Click();
    EXPECT_TRUE(QFileInfo(base.paths().Error()).isDir());
}

// ---------------------------------------------------------------- headcount command

TEST_F(MaintenanceTest, TheHeadcountCommandCountsStaffInfoAndStoresOneRow) {
    AddUnit();
    // Three rows in Staff_Info give the count shown in the second message.
    for (int i = 0; i < 3; ++i) db().Exec(QStringLiteral("insert into Staff_Info(sName) values('x')"));
    for (int round = 0; round < 2; ++round) {
        ui.Clear();
        ui.answers = {DlgAnswer::Yes};
        m.N9Click();
        EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("从[从业人员]中汇总？"), QStringLiteral("共有:3人！"),
                                           QStringLiteral("期末从业人员数量生成成功！")}));
        // The count box offers only a Yes button.
        EXPECT_EQ(ui.shown[1].buttons, DlgButtons::YesOnly);
    }
    // Two rounds still leave one row, so each run replaces the unit's row instead of adding one.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Initial_Info")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select DepNo||'|'||sInitial from Initial_Info")), QStringLiteral("12345678X|3"));
    EXPECT_TRUE(shownForms.empty());

    ui.answers = {DlgAnswer::No};
    m.N9Click();
    // Declining the summary opens the manual entry form instead.
    EXPECT_EQ(shownForms, std::vector<QString>{QStringLiteral("TFrm_set")});
}

TEST(Headcount, OnlyWholeNumbersAreStoredAndAFailedInsertKeepsTheOldRow) {
    qm::test::TempBase b;
    Headcount h(b.db());
    // The index counts from the trimmed text: " 12a " trims to "12a", where 'a' is at 2.
    EXPECT_EQ(Headcount::FirstNonDigit(QStringLiteral(" 12a ")), 2);
    EXPECT_EQ(Headcount::FirstNonDigit(QStringLiteral(" 120 ")), -1);
    EXPECT_EQ(Headcount::FirstNonDigit(QString()), -1);
    EXPECT_EQ(Headcount::FirstNonDigit(QStringLiteral("1'2")), 1);
    // A sign counts as a non-digit, so "-1" fails at 0; -1 is returned when every character is a
    // digit, empty included.
    EXPECT_EQ(Headcount::FirstNonDigit(QStringLiteral("-1")), 0);
    // Both values are trimmed before they are stored, giving A1|15.
    h.Store(QStringLiteral(" A1 "), QStringLiteral(" 15 "));
    // Input with a non-digit is refused with a database error, and the stored row stays.
    EXPECT_THROW(h.Store(QStringLiteral("A1"), QStringLiteral("12a")), db::Error);
    EXPECT_EQ(b.Scalar(QStringLiteral("select DepNo||'|'||sInitial from Initial_Info")), QStringLiteral("A1|15"));
    b.db().Exec(
        QStringLiteral("create trigger no_insert before insert on Initial_Info "
                       "begin select raise(abort, 'injected'); end"));
    // When the insert is aborted by the trigger, the old row still remains, so a failed store
    // never leaves the unit without its row.
    EXPECT_THROW(h.Store(QStringLiteral("A1"), QStringLiteral("16")), db::Error);
    EXPECT_EQ(b.Scalar(QStringLiteral("select count(*)||'|'||max(sInitial) from Initial_Info")),
              QStringLiteral("1|15"));
}

TEST(DataClearing, MonthsAreWholeNumbersOneToTwelve) {
    // Surrounding spaces and one leading zero are accepted; anything beyond 1 to 12 in plain ASCII
    // digits, including a plus sign, a decimal, full-width digits and SQL text, gives no month.
    EXPECT_EQ(DataClearing::ParseMonth(QStringLiteral(" 3 ")), 3);
    EXPECT_EQ(DataClearing::ParseMonth(QStringLiteral("12")), 12);
    EXPECT_EQ(DataClearing::ParseMonth(QStringLiteral("01")), 1);
    for (const char* bad : {"", "0", "13", "1 or 1=1", "abc", "3.0", "-1", "1;", "+3", "１", "123"})
        EXPECT_FALSE(DataClearing::ParseMonth(QString::fromUtf8(bad))) << bad;
}

TEST(DataClearing, TheLastMonthIsTheHighestWhateverTheStoredOrder) {
    qm::test::TempBase b;
    DataClearing c(b.db());
    // An empty table yields no month rather than zero.
    EXPECT_FALSE(c.LastStaffMonth());
    EXPECT_FALSE(c.LastWageMonth());
    for (int m : {11, 2, 0, 9}) b.db().Exec(QStringLiteral("insert into Staff_moninfo(sMon) values(?)"), {m});
    for (int m : {3, 10, 1}) b.db().Exec(QStringLiteral("insert into Wage_Info(Smon) values(?)"), {m});
    // The result is the highest month, not the last one inserted: 11 for staff (month 0 included
    // among the rows) and 10 for wages.
    EXPECT_EQ(c.LastStaffMonth(), 11);
    EXPECT_EQ(c.LastWageMonth(), 10);
}

}  // namespace
