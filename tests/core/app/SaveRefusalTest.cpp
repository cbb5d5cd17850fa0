// The three sheets that replace a stored month (the batch sheet, a month's list, the wage sheet)
// keep the person's work alike: a save never replaces a month changed since the load or with a
// sheet that lost rows, rows below an empty name are left out only when the person says so, and
// a refused save always leaves a way out that works. The error lists, which write rows back by
// id, the single person's 修改 and the unit form never write over what another program stored
// after their read.
#include "core/app/MainCommands.h"
#include "core/db/Errors.h"
#include "core/db/Raw.h"
#include "core/db/StaffTable.h"
#include "core/db/WageTable.h"
#include "core/staff/MonputSheet.h"
#include "core/staff/PerputLogic.h"
#include "core/staff/StaffErrorList.h"
#include "core/wage/WageErrorList.h"
#include "core/wage/WageSheet.h"
#include "tests/entry/staff/AllputTestSupport.h"

#include <sqlite3.h>

#include <functional>

namespace qm::test {
namespace {

class SaveRefusal : public AllputFixture {
protected:
    // One sheet of each kind over four stored persons 人1..人4 (numbers 1..4) of its month.
    struct Sheet {
        const char* what;
        QString noun, table;  // sMon and Smon name one column: SQLite ignores the case
        int month, nameCol, firstRow;
        std::function<void()> load;
        std::function<bool()> save;  // answers whether it stored the sheet
        SheetEdits* edits;
        TSheetBook* book;
        db::MonthSource* source;
    };
    // Whole numbers and halves: the fingerprint of what a save binds must match the stored rows'.
    void Store(const Sheet& s) {
        for (const char* table : {"Staff_moninfo", "Wage_Info"}) {
            db().Exec(QStringLiteral("delete from ") + table);
            for (int i = 1; i <= 4; ++i)
                db().Exec(QStringLiteral("insert into %1 (sMon, sName, sNumber) values (?, ?, ?)").arg(table),
                          {s.month, QStringLiteral("人%1").arg(i), QString::number(i)});
        }
        db().Exec(
            QStringLiteral("update Staff_moninfo set sTsex='男', sBirth='1970-05', sWorks=20 + (id % 2) * 0.5, "
                           "sTEdu='大学本科'"));
        db().Exec(QStringLiteral("update Wage_Info set sN1=3000 + (id % 2) * 0.5, sTotal=sN1, sFlag='1', wFlag='1'"));
    }
    // The month's rows as stored, in id order: their names, or `what` of each.
    QString Stored(const Sheet& s, const char* what = "sName") {
        return Scalar(QStringLiteral("select group_concat(%2, ',') from (select * from %1 where sMon=? order by id)")
                          .arg(s.table, QLatin1String(what)),
                      {s.month});
    }
    void Change(const Sheet& s, const char* sql) {  // by another program
        db::Connection other;
        other.Open(base.paths().Database());
        other.Exec(QString::fromUtf8(sql).arg(s.table), {s.month});
    }
    // Runs `then` once, as the first statement of `run` that `is` picks finishes.
    void AsAStatementEnds(const std::function<bool(const QString& sql)>& is, const std::function<void()>& run,
                          const std::function<void()>& then) {
        struct Armed {
            const std::function<bool(const QString&)>& is;
            const std::function<void()>& then;
            bool done = false;
        } armed{is, then};
        const auto finished = [](unsigned, void* p, void* stmt, void*) -> int {
            auto* a = static_cast<Armed*>(p);
            if (!a->done && a->is(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))))) {
                a->done = true;
                a->then();
            }
            return 0;
        };
        sqlite3* h = db::Raw::Handle(db());
        sqlite3_trace_v2(h, SQLITE_TRACE_PROFILE, finished, &armed);
        run();
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        EXPECT_TRUE(armed.done) << "no such statement";
    }
    // Runs `then` once, as the first statement reading the sheet's table in id order finishes
    // during `load`: after the month's rows are read, before the sheet is filled.
    void AsTheReadEnds(const Sheet& s, const std::function<void()>& then) {
        AsAStatementEnds(
            [&](const QString& sql) { return sql.contains(s.table) && sql.contains(QLatin1String("order by id")); },
            s.load, then);
    }

    TSheetBook monthBook, wageBook;
    AllputSheet batch{ctx, book, codes};
    MonputSheet list{ctx, monthBook, codes};
    WageSheet wages{ctx, wageBook, Month(3)};
    StaffTable staff{db()};
    WageTable wageTable{db()};
    std::vector<Sheet> sheets;

    void SetUp() override {
        AllputFixture::SetUp();
        ApplySheetTemplate(monthBook, QStringLiteral("staff"));
        list.SetMonth(Month(2));
        // A month above the last one with wages that holds wages all the same is shown, so that
        // its save replaces only what it showed.
        state.MaxWageMonth = Month(1);
        const auto stored = [](auto r) { return r == decltype(r)::Saved || r == decltype(r)::SavedWithErrors; };
        sheets = {
            {"batch sheet", QStringLiteral("期初名单"), QStringLiteral("Staff_moninfo"), 0, 1, 3,
             [this] { batch.Load(); }, [this, stored] { return stored(batch.Save()); }, &batch.Edits(), &book, &staff},
            {"monthly list", QStringLiteral("2月名单"), QStringLiteral("Staff_moninfo"), 2, 1, 3,
             [this] { list.Load(); }, [this, stored] { return stored(list.Save()); }, &list.Edits(), &monthBook,
             &staff},
            {"wage sheet", QStringLiteral("3月工资"), QStringLiteral("Wage_Info"), 3, 2, 2, [this] { wages.Load(); },
             [this, stored] { return stored(wages.Save()); }, &wages.Edits(), &wageBook, &wageTable},
        };
    }
};

TEST_F(SaveRefusal, AMonthChangedSinceTheLoadOrASheetThatLostRowsIsNeverReplaced) {
    using Kind = db::MonthNotLoaded::Kind;
    const char* const add = "insert into %1 (sMon, sName, sNumber) values (?, '新人', 'N1')";
    const QString added = QStringLiteral("库中新增了“新人”（姓名编号“N1”）");
    const struct {
        const char* what;
        std::function<void(const Sheet&)> change;
        std::optional<Kind> refused;
        int rowsNow;    // the month's rows when it is saved
        QString named;  // what the refusal names as changed
        bool atLoad = false;
        bool atReadEnd = false;  // the change commits as the load's read of the month ends
        int rowsLoaded = 4;      // the month's rows as the sheet's load counts them
    } cases[] = {
        {"saved, then another month changed",
         [&](const Sheet& s) {
             EXPECT_TRUE(s.save());
             db().Exec(QString::fromUtf8(add).arg(s.table), {s.month + 1});
         },
         std::nullopt,
         4,
         {}},
        {"a row added by another program", [&](const Sheet& s) { Change(s, add); }, Kind::Changed, 5, added},
        // Its commit falls between the read and the end of the load: the load must not count it as seen.
        {"a row added by another program while the sheet is filled", [&](const Sheet& s) { Change(s, add); },
         Kind::Changed, 5, added, true},
        {"a name corrected",
         [&](const Sheet& s) { Change(s, "update %1 set sName='改' where sMon=? and sName='人2'"); }, Kind::Changed, 4,
         QStringLiteral("“改”（姓名编号“2”）的数据已被改动")},
        {"a row deleted", [&](const Sheet& s) { Change(s, "delete from %1 where sMon=? and sName='人2'"); },
         Kind::Changed, 3, QStringLiteral("读入时的第2人已从库中删去")},
        {"a value moved to another column",
         [&](const Sheet& s) {
             Change(s, s.table == "Wage_Info" ? "update %1 set sN2=sN1, sN1=null where sMon=?"
                                              : "update %1 set sWork=sWorks, sWorks=null where sMon=?");
         },
         Kind::Changed, 4, QStringLiteral("“人1”（姓名编号“1”）的数据已被改动")},
        {"two rows' names swapped",
         [&](const Sheet& s) {
             Change(s,
                    "update %1 set sName=case sName when '人1' then '人2' else '人1' end "
                    "where sMon=? and sName in ('人1', '人2')");
         },
         Kind::Changed, 4, QStringLiteral("“人2”（姓名编号“1”）的数据已被改动")},
        // Its commit falls right after the save's: only a stamp taken before that commit tells it.
        {"a row added by another program as the save commits",
         [&](const Sheet& s) {
             AsAStatementEnds([](const QString& sql) { return sql == QLatin1String("commit"); },
                              [&] { EXPECT_TRUE(s.save()); }, [&] { Change(s, add); });
         },
         Kind::Changed, 5, added},
        {"a sheet that holds fewer rows than it was given",
         [&](const Sheet& s) { --s.edits->Load().held; },
         Kind::Cut,
         3,
         {}},
        // Its commit falls after the read, before the sheet is filled: only a stamp taken before
        // the read tells it.
        {"a row added by another program as the month's read ends", [&](const Sheet& s) { Change(s, add); },
         Kind::Changed, 5, added, false, true},
        // Loaded from one month, its month became another (nothing written since): it never held
        // the rows of the month it would replace.
        {"a sheet loaded from another month", [&](const Sheet& s) { s.edits->Load().month = Month(s.month + 1); },
         Kind::Changed, 4, QStringLiteral("库中新增了“人1”（姓名编号“1”）"), false, false, 0},
        {"edits a save would still store, the month opened again",
         [&](const Sheet& s) {
             {
                 // Typed over and typed back: an edit, with the rows as stored.
                 const TSheetBook::UserChange typed(*s.book);
                 const QString name = s.book->GetCellText(s.firstRow, s.nameCol);
                 s.book->SetCellText(s.firstRow, s.nameCol, name + "改");
                 s.book->SetCellText(s.firstRow, s.nameCol, name);
             }
             const size_t asked = ui.shown.size();
             ui.answers = {DlgAnswer::Yes};
             EXPECT_TRUE(s.edits->KeepOnReopen(db(), ui, Month(s.month), *s.source, QStringLiteral("放弃？")));
             EXPECT_EQ(ui.shown.size(), asked) << "asked with nothing to give up";
             ui.answers.clear();
         },
         std::nullopt,
         4,
         {}},
    };
    for (const Sheet& s : sheets) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.what) + ": " + c.what);
            Store(s);
            if (c.atLoad) s.edits->loadedHook = [&] { c.change(s); };
            if (c.atReadEnd)
                AsTheReadEnds(s, [&] { c.change(s); });
            else
                s.load();
            s.edits->loadedHook = nullptr;
            if (!c.atLoad && !c.atReadEnd) c.change(s);
            ui.Clear();
            const QString before = Stored(s, "id || sName || sNumber");
            const bool saved = s.save();
            EXPECT_FALSE(db().InTransaction());
            EXPECT_EQ(saved ? QString() : ui.Texts().last(),
                      c.refused ? db::MonthNotLoaded(*c.refused, c.rowsLoaded, c.rowsNow, c.named).Message(s.noun)
                                : QString());
            if (c.refused)
                EXPECT_EQ(Stored(s, "id || sName || sNumber"), before);  // nothing written
            else
                EXPECT_EQ(Stored(s), QStringLiteral("人1,人2,人3,人4"));
        }
    }
}

TEST_F(SaveRefusal, RowsBelowAnEmptyNameAreLeftOutOnlyOnYesAndStayUnsaved) {
    // Whose name is deleted (0 the first of the four persons), and what a Yes stores: the third,
    // with one more row below, or the last, whose own row is the one row left out.
    const std::pair<int, const char*> cases[] = {{2, "人1,人2"}, {3, "人1,人2,人3"}};
    for (const Sheet& s : sheets) {
        for (const auto& [person, kept] : cases) {
            SCOPED_TRACE(std::string(s.what) + ", person " + std::to_string(person + 1));
            Store(s);
            s.load();
            const int empty = s.firstRow + person;
            s.book->SetCellText(empty, s.nameCol, QString());
            s.book->SetSelection(s.firstRow, s.nameCol, s.firstRow, s.nameCol);
            ui.Clear();
            EXPECT_FALSE(s.save());  // No, the default: Enter and Esc keep the stored rows
            ASSERT_FALSE(ui.shown.empty());
            EXPECT_TRUE(
                ui.shown[0].text.contains(QStringLiteral("库中%1现有4人，保存后只剩%2人").arg(s.noun).arg(person)));
            EXPECT_EQ(ui.shown[0].buttons, DlgButtons::YesNoDefaultNo);
            EXPECT_EQ(Stored(s), QStringLiteral("人1,人2,人3,人4"));
            EXPECT_EQ(s.book->SelStartRow(), empty);  // where the list ends, to put it right
            ui.answers = {DlgAnswer::Yes};
            EXPECT_TRUE(s.save());
            EXPECT_EQ(Stored(s), QString::fromUtf8(kept));
            EXPECT_TRUE(s.edits->Dirty()) << "the rows below still are the person's unsaved work";
        }
    }
}

TEST_F(SaveRefusal, ARefusedSaveLeavesAWayOutThatWorks) {
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.what);
        Store(s);
        s.load();
        s.book->SetCellText(s.firstRow, s.nameCol, QStringLiteral("改名"));
        Change(s, "update %1 set sName='别处' where sMon=? and sNumber='4'");
        EXPECT_FALSE(s.save());
        // Opened again, the person gives the typed rows up (the default keeps them): the month
        // shows as stored, and the edit typed again is saved.
        ui.answers = {DlgAnswer::Yes};
        EXPECT_FALSE(s.edits->KeepOnReopen(db(), ui, Month(s.month), *s.source, QStringLiteral("放弃？")));
        s.load();
        s.book->SetCellText(s.firstRow, s.nameCol, QStringLiteral("改名"));
        EXPECT_TRUE(s.save());
        EXPECT_EQ(Stored(s), QStringLiteral("改名,人2,人3,别处"));
    }
}

// A writer that reads stored rows and writes some of them back by id: 人1..人4 (numbers 1..4) are
// stored, 人1 and 人2 in error, and the writer changes 人1's row alone. Another program commits
// between the writer's read and its write.
class SecondWriter : public SaveRefusal {
protected:
    struct Writer {
        const char* what;
        QString noun;     // its rows as its refusals name them
        Sheet rows;       // the month and table it writes
        const char* row;  // a stored row as the writer may change it
        std::function<void()> load, edit;
        std::function<bool()> save;  // answers whether it wrote
        const char* written;         // 人1's column the write sets, and its value
        QString value;
    };
    void StoreErrors(const Writer& w) {
        db::Transaction t(db());  // one commit, not one a statement
        Store(w.rows);
        // The list's checks leave the stored rows as they are: codes given, flags as they fail.
        db().Exec(
            QStringLiteral("update Staff_moninfo set sSex=1, sEducation=3, "
                           "sIsok=case when sName in ('人1', '人2') then '0' else '1' end"));
        db().Exec(QStringLiteral("update Wage_Info set sTotal=sN1"));
        db().Exec(QStringLiteral("update Wage_Info set sN1=200000, sTotal=200000, wFlag='0' where sName='人1'"));
        db().Exec(QStringLiteral("update Wage_Info set sNumber='X2', sFlag='0' where sName='人2'"));
        t.Commit();
    }
    // The rows of the writer's month but 人1's, as a writer may change them.
    QString Others(const Writer& w) {
        return Scalar(QStringLiteral("select group_concat(%2, ',') from (select * from %1 where sMon=? and "
                                     "sNumber<>'1' order by id)")
                          .arg(w.rows.table, QLatin1String(w.row)),
                      {w.rows.month});
    }
    QString Written(const Writer& w) {
        return Scalar(QStringLiteral("select %2 from %1 where sMon=? and sNumber='1'")
                          .arg(w.rows.table, QLatin1String(w.written)),
                      {w.rows.month});
    }
    static int RowOf(TSheetBook& book, int first, int col, const QString& text) {
        for (int r = first; !book.GetCellText(r, col).isEmpty(); ++r)
            if (book.GetCellText(r, col) == text) return r;
        return 0;
    }

    TSheetBook staffErrorBook, wageErrorBook;
    StaffErrorList staffErrors{ctx, staffErrorBook, codes, Month(2)};
    WageErrorList wageErrors{ctx, wageErrorBook, Month(3)};
    std::vector<Writer> writers;

    void SetUp() override {
        SaveRefusal::SetUp();
        ApplySheetTemplate(staffErrorBook, QStringLiteral("staffwrong"));
        ApplySheetTemplate(wageErrorBook, QStringLiteral("wagewrong"));
        const auto rowsOf = [](const char* table, int month) {
            Sheet s{};
            s.table = QString::fromLatin1(table);
            s.month = month;
            return s;
        };
        const Sheet staffRows = rowsOf("Staff_moninfo", 2), wageRows = rowsOf("Wage_Info", 3);
        const char* staffRow = "id||sName||sNumber||sIsok||sSex||sEducation";
        const char* wageRow = "id||sName||sNumber||sN1||sTotal||sFlag||wFlag";
        const auto staffSave = [this] {
            const SheetSave r = staffErrors.Save();
            // As the list's window does: the list is shown again after a save (when the person
            // gave the edits up, the list showed the stored rows itself).
            if (qm::Stored(r)) staffErrors.Load();
            return qm::Stored(r);
        };
        const auto staffEdit = [this] {
            if (const int r = RowOf(staffErrorBook, kStaffFirstRow, 2, QStringLiteral("1")))
                staffErrorBook.SetCellText(r, 1, QStringLiteral("改名"));
        };
        const auto wageEdit = [this] {
            if (const int r = RowOf(wageErrorBook, kWageFirstRow, 1, QStringLiteral("1")))
                wageErrorBook.SetCellText(r, wagecol::N1, QStringLiteral("3000"));
        };
        writers = {
            {"staff error list", QStringLiteral("2月名单"), staffRows, staffRow, [this] { staffErrors.Load(); },
             staffEdit, staffSave, "sName", QStringLiteral("改名")},
            {"wage error list", QStringLiteral("3月工资"), wageRows, wageRow, [this] { wageErrors.Load(); }, wageEdit,
             [this] { return qm::Stored(wageErrors.Save()); }, "sN1||wFlag", QStringLiteral("30001")},
            {"wage error list's 确认", QStringLiteral("3月工资"), wageRows, wageRow, [this] { wageErrors.Load(); },
             [] {}, [this] { return wageErrors.Accept(); }, "wFlag", QStringLiteral("1")},
            // Its 删除 answers whether it ran through without a refusal.
            {"wage error list's 删除", QStringLiteral("3月工资"), wageRows, wageRow, [this] { wageErrors.Load(); },
             [] {},
             [this] {
                 const size_t told = ui.shown.size();
                 wageErrors.DeleteRow(RowOf(wageErrorBook, kWageFirstRow, 1, QStringLiteral("1")));
                 return ui.shown.size() == told;
             },
             "count(*)", QStringLiteral("0")},
        };
    }
};

TEST_F(SecondWriter, ACommitBetweenTheReadAndTheWriteIsNeverWrittenOver) {
    using Kind = db::RowNotLoaded::Kind;
    const struct {
        const char* what;
        const char* sql;  // another program's commit
        std::optional<Kind> refused;
        const char* wageSql = nullptr;  // its commit to the wages, when another
        const char* stored = nullptr;   // stored before the writer's read
    } cases[] = {
        {"人1 corrected", "update %1 set sName='别处' where sMon=? and sName='人1'", Kind::Changed},
        {"人1 deleted", "delete from %1 where sMon=? and sName='人1'", Kind::Removed},
        // The wage sheet or a month's list saved elsewhere: every row stored anew, under new ids.
        {"the month stored anew", "update %1 set id=id+100 where sMon=?", Kind::StoredAgain},
        {"a listed row the writer leaves alone corrected", "update %1 set sName='别处' where sMon=? and sName='人2'",
         std::nullopt},
        {"a row the list does not show corrected", "update %1 set sName='别处' where sMon=? and sName='人3'",
         std::nullopt},
        // The duty, which no list shows, is part of the row the list leaves alone.
        {"a listed row with a duty the writer leaves alone corrected",
         "update %1 set sName='别处' where sMon=? and sName='人2'", std::nullopt, nullptr,
         "update Staff_moninfo set sGw='会计' where sName='人2'"},
        {"a row in error added", "insert into %1 (sMon, sName, sNumber, sIsok) values (?, '新人', 'N1', '0')",
         std::nullopt,
         "insert into %1 (sMon, sName, sNumber, sN1, sTotal, sFlag, wFlag) values (?, '新人', 'N1', 1, 1, '1', '0')"},
    };
    for (const Writer& w : writers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.what);
            StoreErrors(w);
            if (c.stored) db().Exec(QString::fromUtf8(c.stored));
            w.load();
            w.edit();
            Change(w.rows, c.wageSql && w.rows.table == QLatin1String("Wage_Info") ? c.wageSql : c.sql);
            const QString others = Others(w), before = Scalar(QStringLiteral("select group_concat(%1, ',') from %2")
                                                                  .arg(QLatin1String(w.row), w.rows.table));
            ui.Clear();
            EXPECT_EQ(w.save(), !c.refused);
            EXPECT_FALSE(db().InTransaction());
            EXPECT_EQ(Others(w), others);  // what the other program stored stands
            if (!c.refused) {
                EXPECT_EQ(Written(w), w.value);
                continue;
            }
            const ShownBox told = ui.shown.empty() ? ShownBox{} : ui.shown.front();
            EXPECT_EQ(told.text, db::RowNotLoaded(*c.refused, db::PersonWords("人1", "1"), 0).Question(w.noun));
            EXPECT_EQ(told.buttons, DlgButtons::YesNoDefaultNo);
            EXPECT_EQ(
                Scalar(QStringLiteral("select group_concat(%1, ',') from %2").arg(QLatin1String(w.row), w.rows.table)),
                before);
            // The way out: the edits given up, the stored rows shown again, and the change made
            // again over them is stored.
            ui.answers = {DlgAnswer::Yes};
            EXPECT_FALSE(w.save());
            w.edit();
            EXPECT_TRUE(w.save());
            if (c.refused != Kind::Removed) {
                EXPECT_EQ(Written(w), w.value);
            }
        }
    }
}

// Work years that are no number get one answer on every staff sheet: nothing is stored, every
// such cell is marked, and one box names the first few and counts them all.
TEST_F(SecondWriter, WorkYearsThatAreNoNumberRefuseEveryStaffSheetAlike) {
    const std::vector<std::pair<const Sheet*, std::function<bool()>>> staffSheets = {
        {&sheets[0], sheets[0].save},
        {&sheets[1], sheets[1].save},
        {&writers[0].rows, writers[0].save},
    };
    for (size_t i = 0; i < staffSheets.size(); ++i) {
        const auto& [s, save] = staffSheets[i];
        SCOPED_TRACE(i);
        Store(*s);
        db().Exec(QStringLiteral("update Staff_moninfo set sIsok='0'"));  // what the error list shows
        TSheetBook& b = i < 2 ? *s->book : staffErrorBook;
        i < 2 ? s->load() : (void)staffErrors.Load();
        const QString before = Stored(*s, "sName||sWorks||sIsok");
        for (int r = kStaffFirstRow; r < kStaffFirstRow + 4; ++r)
            for (int c : {kWorksCol, kWorkCol}) b.SetCellText(r, c, QStringLiteral("两年"));
        ui.Clear();
        EXPECT_FALSE(save());
        ASSERT_EQ(ui.Texts().size(), 1);
        EXPECT_TRUE(ui.Texts()[0].contains(QStringLiteral("：第1行（人1）的参加工作年限“两年”、")))
            << ui.Texts()[0].toStdString();
        EXPECT_TRUE(ui.Texts()[0].contains(QStringLiteral("等8处不是这样的数字"))) << ui.Texts()[0].toStdString();
        for (int r = kStaffFirstRow; r < kStaffFirstRow + 4; ++r)
            for (int c : {kWorksCol, kWorkCol}) {
                EXPECT_TRUE(b.IsMarked(r, c)) << r << "," << c;
                EXPECT_EQ(b.GetCellText(r, c), "两年");  // the typing stays to be corrected
            }
        EXPECT_EQ(Stored(*s, "sName||sWorks||sIsok"), before);
    }
}

// The single person's 修改 and the unit form: a writer of one record refuses naming the person,
// or asks with No the default.
TEST_F(SecondWriter, NoSingleRecordWriterUndoesAStoredChangeItDidNotSee) {
    MainCommands host(ctx);
    PerputLogic list(db(), codes, state.DepClass, Month(2), &main);
    PersonInput typed;
    std::optional<UnitRecord> opened;
    long long id = 0;
    // Each writer reads, then writes 甲's years of work typed over or the unit's name; answers what it said.
    using Writer = std::pair<std::function<void()>, std::function<QString()>>;
    const Writer modify{
        [&] { typed = *list.Load(id = Scalar("select id from Staff_moninfo where sName='甲'").toLongLong()); },
        [&] { return (typed[PerputField::Works] = "30", list.Modify(typed, id).message); }};
    UnitChoice typedUnit;
    typedUnit.name = QStringLiteral("窗口里的名称");
    for (int i = 0; i < 9; ++i) typedUnit.codeBoxes[i] = QStringLiteral("12345678X").mid(i, 1);
    const Writer unitForm{
        [&] { opened = unit::Load(db()); },
        [&] { return Guarded(ui, [&] { unit::Save(ctx, host, typedUnit, opened); }), ui.Texts().join(" | "); }};
    const UnitRecord elsewhere{QStringLiteral("别处"), QStringLiteral("12345678X"), {}, {}, {}, {}};
    const QString asked = "是否要进行修改? | " + unit::ChangedQuestion(elsewhere), jia = "甲", one = "1";
    const struct {
        const char* what;
        const Writer& writer;
        const char* change;  // what the other program commits
        QString said;
        const char* stored;  // 2月名单 and the unit afterwards
        int yes = 1;         // questions answered Yes; the next one is answered No
    } cases[] = {
        {"修改 of a person corrected", modify, "update Staff_moninfo set sName='甲正' where sName='甲'",
         perput::ChangedText(jia, one), "甲正20,乙20|青石建设有限公司"},
        {"修改 of a person deleted", modify, "delete from Staff_moninfo where sName='甲'", perput::GoneText(jia, one),
         "乙20|青石建设有限公司"},
        {"修改 after another person changed", modify, "update Staff_moninfo set sWorks=7 where sName='乙'", QString(),
         "甲30,乙7|青石建设有限公司"},
        {"单位信息 over a name saved", unitForm, "update Dep_Info set DepName='别处'", asked, "甲20,乙20|别处"},
        {"单位信息 over a name saved, 是 to both", unitForm, "update Dep_Info set DepName='别处'", asked,
         "甲20,乙20|窗口里的名称", 2},
        {"单位信息 over a unit unchanged", unitForm, "update Staff_moninfo set sWorks=7", "是否要进行修改?",
         "甲7,乙7|窗口里的名称"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().Exec("delete from Staff_moninfo");
        SetUnit(QStringLiteral("否"));
        db().Exec(
            "insert into Staff_moninfo (sMon, sName, sNumber, sTsex, sBirth, sTEdu, sTPost, sTnation, sTparty, "
            "sWorks, sWork, sTsf, sTqrz) select 2, n, k, '男', '1970-05', '大学本科', '管理人员', '否', '是', 20, "
            "5, '在岗职工', '是' from (select '甲' n, '1' k union all select '乙', '2')");
        c.writer.first();
        db::Connection other;
        other.Open(base.paths().Database());
        other.Exec(QString::fromUtf8(c.change));
        // To 是否要进行修改? Yes; the question over another program's change then says No, unless told.
        ui.answers = std::deque<DlgAnswer>(size_t(c.yes), DlgAnswer::Yes);
        ui.Clear();
        EXPECT_EQ(c.writer.second().toStdString(), c.said.toStdString());
        EXPECT_TRUE(c.said != asked || ui.Last()->buttons == DlgButtons::YesNoDefaultNo) << "Enter and Esc keep";
        EXPECT_FALSE(db().InTransaction());
        EXPECT_EQ(Scalar("select (select group_concat(sName || sWorks) from (select * from Staff_moninfo order by id)) "
                         "|| '|' || (select group_concat(DepName) from Dep_Info)"),
                  QString::fromUtf8(c.stored));
    }
}

}  // namespace
}  // namespace qm::test
