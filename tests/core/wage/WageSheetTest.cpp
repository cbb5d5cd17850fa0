// The wage sheet's load, import and save on a real database, driven through its sheet model.
#include "core/db/StaffTable.h"
#include "core/report/PaymentList.h"
#include "core/unit/HistoryImport.h"
#include "core/wage/WageErrorList.h"
#include "core/wage/WageSheet.h"
#include "tests/entry/wage/WageTestBase.h"

namespace qm::test {
namespace {

// Fixture over a database whose month 3 list holds 001 and 002 and whose month 2 list holds only
// 009, so 009 counts as listed for another month only. In every message, sheet row 2 is counted as
// data row 1.
class WageSheetTest : public WageTestBase {
protected:
    WageSheetTest() {
        Staff(3, QStringLiteral("001"), QStringLiteral("张三"));
        Staff(3, QStringLiteral("002"), QStringLiteral("李四"));
        Staff(2, QStringLiteral("009"), QStringLiteral("赵六"));
    }
    // One wage sheet throughout, as the form keeps it: each save replaces the month it stored last.
    WageSheet wages{ctx, book, month};
    // True only when the save's result counts as stored; a refused or rolled-back save gives
    // false.
    bool Save() { return qm::Stored(wages.Save()); }
    // Counts the rows stored for one month, whatever their flags.
    int Stored(int mon) { return Q(QStringLiteral("select count(*) from Wage_Info where Smon=?"), {mon}).toInt(); }
};

TEST_F(WageSheetTest, SavesTotalsFlagsAsTextAndFollowsWithTheMonthMenus) {
    // Row fills the number, the name and up to four amounts from column 1; the sheet writes their
    // sum to column 7, here 2000+600+300+100 = 3000.
    Row(2, {"001", "张三", "2000", "600", "300", "100"});
    ASSERT_TRUE(Save());
    EXPECT_EQ(Q("select sTotal from Wage_Info where Smon=3"), QStringLiteral("3000"));
    EXPECT_EQ(Q("select sNumber || '|' || sName || '|' || sN1 || '|' || sN2 || '|' || sN3 || '|' || sN4 "
                "from Wage_Info"),
              QStringLiteral("001|张三|2000|600|300|100"));
    // Both flags come back as SQLite text, not integers: typeof gives text for each, followed by
    // the values 1 and 1.
    EXPECT_EQ(Q("select typeof(sFlag) || typeof(wFlag) || sFlag || wFlag from Wage_Info"),
              QStringLiteral("texttext11"));
    EXPECT_EQ(Q("select count(*) from Wage_Info where sFlag='1' and wFlag='1'"), QStringLiteral("1"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("3月保存成功！共1人输入。")});
    // The success box is a confirmation whose only button is Ok.
    EXPECT_EQ(ui.Last()->kind, DlgKind::Confirmation);
    EXPECT_EQ(ui.Last()->buttons, DlgButtons::Ok);
    // The month menus are refreshed exactly once for this save.
    EXPECT_EQ(main.monthRefreshes, 1);
    EXPECT_EQ(main.maxWageMonthSeen, QStringLiteral("3"));  // the refresh saw the committed month
    EXPECT_EQ(book.GetCellText(2, 7), QStringLiteral("3000"));
    // The bar ends reset to 0, though the highest position it reached was 100.
    EXPECT_EQ(pb.Position(), 0);
    EXPECT_EQ(pb.highest, 100);
}

// Every box after the month is stored, the success box among them, finds the bar full.
TEST_F(WageSheetTest, TheBoxesAfterTheMonthIsStoredFindTheBarFull) {
    // A UI service that records where the bar stands each time a box is shown, then answers as the
    // scripted service would.
    struct BarAtBox : ScriptedUiService {
        const Progress* bar = nullptr;
        std::vector<int> seen;
        DlgAnswer MessageDlg(const QString& text, DlgKind kind, DlgButtons buttons) override {
            seen.push_back(bar->Position());
            return ScriptedUiService::MessageDlg(text, kind, buttons);
        }
    } watch;
    watch.bar = &pb;
    // A context built over the watching service, so every box this sheet's save shows passes
    // through it.
    AppContext at{base.db(), watch, base.paths(), state, pb, &main, nullptr, nullptr};
    WageSheet sheet(at, book, month);
    Row(2, {"007", "某", "100"});  // not on the list and under the limit: two boxes before the success box
    ASSERT_TRUE(qm::Stored(sheet.Save()));
    // Each of the three boxes saw 100, so the bar is reset only after the last of them.
    EXPECT_EQ(watch.seen, std::vector<int>(3, 100));
    EXPECT_EQ(pb.Position(), 0);
}

TEST_F(WageSheetTest, LimitsMarkTheTotalAndTellOnce) {
    Staff(3, QStringLiteral("003"), QStringLiteral("王五"));
    Staff(3, QStringLiteral("004"), QStringLiteral("钱七"));
    Staff(3, QStringLiteral("005"), QStringLiteral("孙八"));
    // The limits are inclusive: 500 and 100000 pass, while 499.99 and 100000.01 fail. A row with
    // no amounts totals 0 and fails too, which gives wFlag 11000 in row order.
    Row(2, {"001", "张三", "500"});
    Row(3, {"002", "李四", "100000"});
    Row(4, {"003", "王五", "499.99"});
    Row(5, {"004", "钱七", "100000.01"});
    Row(6, {"005", "孙八"});
    ASSERT_TRUE(Save());
    EXPECT_EQ(Q("select group_concat(wFlag, '') from (select wFlag from Wage_Info order by id)"),
              QStringLiteral("11000"));
    // Passing totals carry no mark; each failing total, the zero one included, gets the mark
    // pattern in column 7.
    for (int r : {2, 3}) EXPECT_FALSE(book.IsMarked(r, 7)) << r;
    for (int r : {4, 5, 6}) EXPECT_EQ(book.CellPattern(r, 7), TSheetBook::kMarkPattern) << r;
    EXPECT_EQ(book.GetCellText(6, 7), QStringLiteral("0"));
    // The row without amounts keeps all four amounts null rather than 0, while its total is stored
    // as 0.
    EXPECT_EQ(Q("select count(*) from Wage_Info where sN1 is null and sN2 is null and sN3 is null and sN4 is null"),
              QStringLiteral("1"));
    EXPECT_EQ(Q("select sTotal from Wage_Info where sN1 is null"), QStringLiteral("0"));
    // Three failing rows give a single limit box, shown before the success box.
    EXPECT_EQ(Texts(), (QStringList{WageLimitMessage(), QStringLiteral("3月保存成功！共5人输入。")}));
    EXPECT_TRUE(Texts().first().contains(QStringLiteral("上限不超过100000,下限不低于500.")));
}

TEST_F(WageSheetTest, StaffListMarksAndCleansNames) {
    Row(2, {"777", "张三", "3000"});     // not on the month's list
    Row(3, {"002", "王五", "3000"});     // listed under another name
    Row(4, {"001", " 张 三 ", "3000"});  // blanks around and inside
    Row(5, {"009", "赵六", "3000"});     // on another month's list only
    ASSERT_TRUE(Save());
    // A number missing from the list marks both number and name; a listed number under another
    // name marks only the name.
    EXPECT_TRUE(book.IsMarked(2, 1));
    EXPECT_TRUE(book.IsMarked(2, 2));
    EXPECT_FALSE(book.IsMarked(3, 1));
    EXPECT_TRUE(book.IsMarked(3, 2));
    EXPECT_FALSE(book.IsMarked(4, 1));
    EXPECT_FALSE(book.IsMarked(4, 2));
    // The blanks are removed in the sheet cell as well, those inside the name included, and the
    // cleaned name then matches 001.
    EXPECT_EQ(book.GetCellText(4, 2), QStringLiteral("张三"));
    // Only the cleaned row matches the month's list; 009, listed for month 2 only, counts as off
    // this month's list, so the flags read 0010.
    EXPECT_EQ(Q("select group_concat(sFlag, '') from (select sFlag from Wage_Info order by id)"),
              QStringLiteral("0010"));
    EXPECT_EQ(Q("select sName from Wage_Info where id=(select min(id)+2 from Wage_Info)"), QStringLiteral("张三"));
    ASSERT_FALSE(Texts().isEmpty());
    // The first box names every number that failed the list check, in row order, including 002,
    // whose number is listed but whose name is not.
    EXPECT_EQ(Texts().first(), WageRosterMessage({"777", "002", "009"}));
}

TEST_F(WageSheetTest, ARowWithoutANumberIsStoredFlaggedAndCounted) {
    Row(2, {"", "张三", "3000"});
    Row(3, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    // The row with an empty number is still stored and counted in the success box.
    EXPECT_EQ(Stored(3), 2);
    EXPECT_EQ(Q("select sFlag from Wage_Info where sNumber=''"), QStringLiteral("0"));
    EXPECT_EQ(Texts().last(), QStringLiteral("3月保存成功！共2人输入。"));
    // A new sheet object over the same book and month reports errors after the save.
    EXPECT_TRUE(WageSheet(ctx, book, month).HasErrors());
}

TEST_F(WageSheetTest, ANonNumericAmountLeavesTheStoredMonthAndNamesTheRow) {
    Row(2, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    // Ids joined with totals, so both a changed amount and a delete-and-insert would show.
    const QString before = Q("select group_concat(id || sTotal) from Wage_Info");
    ui.Clear();
    book.SetCellText(2, 4, QStringLiteral("abc"));
    Row(3, {"002", "李四", "1,000"});
    EXPECT_FALSE(Save());
    // Only one box appears, and every stored id and total stays as it was: nothing was removed and
    // nothing was inserted.
    EXPECT_EQ(Q("select group_concat(id || sTotal) from Wage_Info"), before);
    EXPECT_TRUE(book.IsMarked(2, 4));
    ASSERT_EQ(Texts().size(), 1);
    // The row is counted from the first data row, the column is named by its heading, and the text
    // follows as it was typed.
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("第1行的“绩效工资”不是数字：abc"))) << Texts()[0].toStdString();
    // One refresh comes from the first save and one from the refused save, so the menus are
    // refreshed on the way out of a refusal too.
    EXPECT_EQ(main.monthRefreshes, 2);
    EXPECT_EQ(pb.Position(), 0);

    // Mended, the next save stores it and the mark goes.
    ui.Clear();
    book.SetCellText(2, 4, QStringLiteral("600"));
    book.SetCellText(3, 3, QStringLiteral("1000"));
    ASSERT_TRUE(Save());
    // A stored save clears the mark the refusal left; the month now totals 3000+600+1000 = 4600.
    EXPECT_FALSE(book.IsMarked(2, 4));
    EXPECT_EQ(Q("select sum(sTotal) from Wage_Info"), QStringLiteral("4600"));
}

TEST_F(WageSheetTest, AFailingStatementRollsBackTheWholeMonthAndSaysWhichRow) {
    Row(2, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    // A trigger that aborts any insert whose number is BOOM, so the database refuses only the
    // second data row.
    base.db().Exec(
        QStringLiteral("create trigger boom before insert on Wage_Info when new.sNumber='BOOM' "
                       "begin select raise(abort, 'refused'); end"));
    ui.Clear();
    Row(2, {"002", "李四", "4000"});
    Row(3, {"BOOM", "某人", "5000"});
    EXPECT_FALSE(Save());
    // The earlier month survives whole: the new 002 and BOOM rows are gone and the old 001 row
    // stands, so replacing the month is undone together with the failed insert.
    EXPECT_EQ(Q("select sNumber || sTotal from Wage_Info"), QStringLiteral("0013000"));
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("第2行保存失败"))) << Texts()[0].toStdString();
    // The database's own abort text is carried into the box.
    EXPECT_TRUE(Texts()[0].contains(QStringLiteral("refused")));
    // No transaction is left open after the rollback.
    EXPECT_FALSE(base.db().InTransaction());
    EXPECT_EQ(pb.Position(), 0);
}

// A number or name with a lone surrogate half has no UTF-8 form: the row is named with the text
// as it can be shown, and the stored month stays as it was.
TEST_F(WageSheetTest, ATextWithoutAUtf8FormRollsBackAndNamesItsRow) {
    Row(2, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    // A low surrogate with no high half before it, which has no UTF-8 encoding.
    const QString lone = QStringLiteral("李") + QChar(0xDC00);
    // The same text is tried once as the number and once as the name; both must roll back the same
    // way.
    for (const QStringList& bad : {QStringList{lone, "李四", "4000"}, QStringList{"003", lone, "4000"}}) {
        ui.Clear();
        Row(2, {"002", "李四", "4000"});
        Row(3, bad);
        EXPECT_FALSE(Save());
        EXPECT_EQ(Q("select sNumber || sTotal from Wage_Info"), QStringLiteral("0013000"));
        ASSERT_EQ(Texts().size(), 1);
        EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("第2行保存失败"))) << Texts()[0].toStdString();
        EXPECT_TRUE(Texts()[0].contains(QStringLiteral("李\\uDC00"))) << Texts()[0].toStdString();
    }
}

// The menus are refreshed from a destructor on every way out of a save; a refresh that fails
// there must be shown, not end the program.
TEST_F(WageSheetTest, AFailingMenuRefreshAfterASaveIsShownNotFatal) {
    // Makes the menu refresh fail; its error text then appears as a second box after the save's
    // own.
    main.failRefresh = true;
    Row(2, {"001", "张三", "abc"});
    EXPECT_FALSE(Save());  // refused at the amount
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("第1行的“基本工资”不是数字：abc"))) << Texts()[0].toStdString();
    EXPECT_EQ(Texts()[1], QStringLiteral("database is locked"));
    // The refresh failure is shown under the program's title.
    EXPECT_EQ(ui.Last()->title, kAppTitle);

    ui.Clear();
    base.db().Exec(
        QStringLiteral("create trigger boom before insert on Wage_Info "
                       "begin select raise(abort, 'refused'); end"));
    book.SetCellText(2, 3, QStringLiteral("3000"));
    EXPECT_FALSE(Save());  // refused by the database
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("第1行保存失败"))) << Texts()[0].toStdString();
    EXPECT_EQ(Texts()[1], QStringLiteral("database is locked"));
    // Even with the refresh failing after it, the rollback leaves no transaction open and the bar
    // reset.
    EXPECT_FALSE(base.db().InTransaction());
    EXPECT_EQ(pb.Position(), 0);
}

TEST_F(WageSheetTest, RowsBelowAnEmptyNameAreNeverDroppedWithoutAWord) {
    Row(2, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    const QString before = Q("select group_concat(id || sNumber || sTotal) from Wage_Info");
    ui.Clear();
    Row(2, {"001", "张三", "4000"});
    Row(3, {"002", "李四", "4000"});
    Row(4, {"003", "", "4000"});  // no name
    Row(5, {"", "王五", "5000"});
    // Only column 6 holds anything here, yet this row still counts among those below the empty
    // name.
    Row(7, {"", "", "", "", "", "6000"});
    // Answers No to the question about saving only the rows above.
    ui.answers = {DlgAnswer::No};
    EXPECT_FALSE(Save());
    // Counting starts at the empty name: sheet rows 4, 5 and 7 hold something, while row 6 is
    // empty and not counted, so 3 rows would be lost and 2 kept.
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("第3行姓名为空，从该行起的3行不会保存。\n只保存前面的2行吗？")});
    // No stores nothing at all, not even the two rows above the empty name.
    EXPECT_EQ(Q("select group_concat(id || sNumber || sTotal) from Wage_Info"), before);
    EXPECT_EQ(pb.Position(), 0);

    ui.Clear();
    ui.answers = {DlgAnswer::Yes};
    // Yes stores only the two rows above the empty name.
    EXPECT_TRUE(Save());
    EXPECT_EQ(Stored(3), 2);
    EXPECT_EQ(Texts().last(), QStringLiteral("3月保存成功！共2人输入。"));
}

TEST_F(WageSheetTest, ADatabaseHeldByAnotherProgramSaysSoAndResetsTheBar) {
    Row(2, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    const QString before = Q("select group_concat(id || sNumber || sTotal) from Wage_Info");
    ui.Clear();
    main.monthRefreshes = 0;
    Row(2, {"001", "张三", "5000"});
    {
        // A second connection holds an exclusive lock, so the sheet's own connection cannot write.
        db::Connection other;
        other.Open(base.paths().Database());
        other.Exec(QStringLiteral("begin exclusive"));
        EXPECT_FALSE(Save());
        other.Exec(QStringLiteral("rollback"));
    }
    ASSERT_EQ(Texts().size(), 1) << Texts().join(QLatin1Char('|')).toStdString();
    // The box says in the program's own words that the stored month is unchanged and that the
    // database is locked; SQLite's raw text does not appear.
    EXPECT_TRUE(Texts()[0].startsWith(QStringLiteral("保存失败，本月已存的数据未改动"))) << Texts()[0].toStdString();
    EXPECT_TRUE(Texts()[0].contains(QStringLiteral("已锁定")));
    EXPECT_FALSE(Texts()[0].contains(QStringLiteral("database is locked")));
    EXPECT_EQ(pb.Position(), 0);
    EXPECT_FALSE(base.db().InTransaction());
    EXPECT_EQ(Q("select group_concat(id || sNumber || sTotal) from Wage_Info"), before);
}

TEST_F(WageSheetTest, AnEmptySheetEmptiesTheMonth) {
    Row(2, {"001", "张三", "3000"});
    ASSERT_TRUE(Save());
    // Clearing every cell of rows 2 to 10 leaves no data row.
    book.ClearRange(2, 1, 10, 10, TSheetBook::ClearAll);
    ui.Clear();
    ASSERT_TRUE(Save());
    // Saving no rows still replaces the month, leaving it empty, and reports 0 persons.
    EXPECT_EQ(Stored(3), 0);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("3月保存成功！共0人输入。")});
}

TEST_F(WageSheetTest, LoadShowsStoredRowsWithMarksWhereverTheMonthHoldsThem) {
    // Row 2 is off the list and carries two amounts; rows 3 and 4 both exceed the upper limit.
    Row(2, {"777", "某人", "2500.5", "600"});
    Row(3, {"001", "张三", "200000"});
    Row(4, {"002", "李四", "200000"});
    ASSERT_TRUE(Save());
    // An accepted out-of-range total stays unmarked.
    base.db().Exec(QStringLiteral("update Wage_Info set wFlag='1' where sNumber='002'"));
    // The whole sheet is cleared first, so everything checked afterwards comes from Load.
    book.ClearRange(1, 1, 100, 20, TSheetBook::ClearAll);
    WageSheet sheet(ctx, book, month);
    // Load answers the number of rows it placed.
    ASSERT_EQ(sheet.Load(), std::optional<int>(3));
    EXPECT_EQ(book.GetCellText(2, 3), QStringLiteral("2500.5"));
    // The total 2500.5+600 = 3100.5 is shown in column 7.
    EXPECT_EQ(book.GetCellText(2, 7), QStringLiteral("3100.5"));
    EXPECT_TRUE(book.IsMarked(2, 1));
    EXPECT_TRUE(book.IsMarked(2, 2));
    // Being off the list marks the number and the name, but not an in-range total.
    EXPECT_FALSE(book.IsMarked(2, 7));
    EXPECT_FALSE(book.IsMarked(3, 1));
    EXPECT_TRUE(book.IsMarked(3, 7));
    // A total over the limit is marked unless its wFlag is 1, as 002's now is.
    EXPECT_FALSE(book.IsMarked(4, 7));
    EXPECT_EQ(book.GetCellText(2, 4), QStringLiteral("600"));
    // An amount never typed loads as an empty cell, not as 0.
    EXPECT_EQ(book.GetCellText(2, 5), QString());

    // Above the last month with wages: a month without any opens empty, one that holds wages
    // (stored by another program since the menus were made) shows them, for its save replaces them.
    state.MaxWageMonth = Month(2);
    EXPECT_EQ(sheet.Load(), std::optional<int>(3));
    EXPECT_EQ(book.GetCellText(2, 3), QStringLiteral("2500.5"));
    WageSheet empty(ctx, book, Month(4));
    // A month without rows answers nullopt and clears the sheet, so the 777 that the earlier load
    // left in row 2 is gone.
    EXPECT_EQ(empty.Load(), std::nullopt);
    EXPECT_EQ(book.GetCellText(2, 1), QString());
}

TEST_F(WageSheetTest, ImportAsksOnlyWhenTheSheetHoldsRows) {
    WageSheet sheet(ctx, book, month);
    // The sheet is empty, so no question is asked: month 3's two listed persons are placed from
    // row 2.
    ASSERT_EQ(sheet.ImportRoster(), std::optional<int>(2));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("导入成功，共计2人.")});
    EXPECT_EQ(book.GetCellText(2, 1), QStringLiteral("001"));
    EXPECT_EQ(book.GetCellText(3, 2), QStringLiteral("李四"));

    ui.Clear();
    // Any typed cell makes the sheet count as holding rows, even one below the imported range.
    book.SetCellText(5, 2, QStringLiteral("旧行"));
    ui.answers = {DlgAnswer::No};
    // No answers nullopt and leaves the typed cell in place.
    EXPECT_EQ(sheet.ImportRoster(), std::nullopt);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("导入名单将覆盖上面显示名单，是否继续？")});
    EXPECT_EQ(ui.Last()->buttons, DlgButtons::YesNoDefaultNo);  // Yes gives the typed rows up
    EXPECT_EQ(book.GetCellText(5, 2), QStringLiteral("旧行"));

    ui.answers = {DlgAnswer::Yes};
    book.SetSelection(2, 1, 2, 2);
    // Marks the first two cells of row 2, to see whether the import clears marks.
    book.SetPattern(TSheetBook::kMarkPattern, 200, 255);
    EXPECT_EQ(sheet.ImportRoster(), std::optional<int>(2));
    // Yes clears contents beyond the two imported rows, row 5 included.
    EXPECT_EQ(book.GetCellText(5, 2), QString());
    EXPECT_TRUE(book.IsMarked(2, 1));  // contents only: the marks stay
}

// The roster the import read is audited against only while the month's list is as it was read:
// after each way the list can be written before the save, the flags follow the stored list.
TEST_F(WageSheetTest, TheImportedRosterServesOnlyWhileTheMonthsListIsUnchanged) {
    // Renames 001 in month 3 by reading and updating its record through StaffTable.
    const auto renameThroughTheGateway = [this] {
        StaffTable t(base.db());
        const long long id =
            Q(QStringLiteral("select id from Staff_moninfo where sMon=3 and sNumber='001'")).toLongLong();
        StaffRecord r = *t.Read(id);
        r.sName = QStringLiteral("张三丰");
        t.Update(id, r);
    };
    // Each way of writing the list between the import and the save, together with the flag 001
    // must then be stored with.
    const struct {
        const char* write;
        std::function<void()> run;
        const char* flag;  // 001's sFlag once saved
    } cases[] = {
        {"nothing", [] {}, "1"},
        {"the person renamed through the gateway", renameThroughTheGateway, "0"},
        {"the person renamed by a statement of no gateway",
         [this] { base.db().Exec(QStringLiteral("update Staff_moninfo set sName='张三丰' where sNumber='001'")); },
         "0"},
        {"the person deleted by another program",
         [this] {
             db::Connection other;
             other.Open(base.paths().Database());
             other.Exec(QStringLiteral("delete from Staff_moninfo where sNumber='001'"));
         },
         "0"},
    };
    for (const auto& k : cases) {
        WageSheet sheet(ctx, book, month);
        // Each case starts with a new sheet object and an empty sheet, so no roster read by an
        // earlier case carries over.
        book.ClearRange(2, 1, book.MaxRow(), 8, TSheetBook::ClearAll);
        ASSERT_EQ(sheet.ImportRoster(), std::optional<int>(2)) << k.write;
        Row(2, {"001", "张三", "2000"});
        Row(3, {"002", "李四", "2000"});
        // The list is written after the import has read it and before the save.
        k.run();
        ASSERT_TRUE(qm::Stored(sheet.Save())) << k.write;
        EXPECT_EQ(Q(QStringLiteral("select sFlag from Wage_Info where Smon=3 and sNumber='001'")),
                  QString::fromLatin1(k.flag))
            << k.write;
        // Restores month 3's list and empties the wages for the next case.
        base.db().Exec(QStringLiteral("delete from Wage_Info"));
        base.db().Exec(QStringLiteral("delete from Staff_moninfo where sMon=3"));
        Staff(3, QStringLiteral("001"), QStringLiteral("张三"));
        Staff(3, QStringLiteral("002"), QStringLiteral("李四"));
    }
}

// An amount with a fifth decimal, a hair under the half in a double, is stored to the ten-thousandth
// on each path that stores one: the stored row, the sheet, the payment list and SQLite's sum agree.
TEST_F(WageSheetTest, AFifthDecimalIsStoredAsTheTenThousandthOnEveryPath) {
    // The text as typed and the text every path must store: 600.00005 rounds up to 600.0001.
    const QString typed = QStringLiteral("600.00005"), stored = QStringLiteral("600.0001");
    for (const std::string path : {"sheet", "error list", "import"}) {
        SCOPED_TRACE(path);
        // Each path starts with no stored wages.
        base.db().Exec(QStringLiteral("delete from Wage_Info"));
        if (path == "sheet") {
            wages.Load();  // the month emptied behind the sheet's back: shown as it now stands
            Row(2, {"001", "张三", typed});
            ASSERT_TRUE(Save());
        } else if (path == "error list") {  // a person off the list stays listed
            base.db().Exec(
                QStringLiteral("insert into Wage_Info (Smon, sNumber, sName, sFlag) values (3, 7, '某', 0)"));
            WageErrorList list(ctx, book, month);
            list.Load();
            book.SetCellText(2, 3, typed);
            ASSERT_TRUE(qm::Stored(list.Save()));
        } else {
            // A second database holding the raw double in both sN1 and sTotal, brought in through
            // the history importer.
            TempBase old;
            old.db().Exec(QStringLiteral("insert into Wage_Info (Smon, sNumber, sN1, sTotal) values (3, '001', ?, ?)"),
                          {typed.toDouble(), typed.toDouble()});
            SqliteHistorySource src(old.paths().Database());
            HistoryImporter(base.db(), pb).ImportWages(src);
            book.SetCellText(2, 3, stored);  // no sheet shows it
        }
        // Exactly one row holds the rounded value as both its first amount and its total.
        EXPECT_EQ(Q("select count(*) from Wage_Info where sN1=? and sTotal=?", {stored.toDouble(), stored.toDouble()}),
                  QStringLiteral("1"));
        const report::PaymentList list = report::BuildPaymentList(base.db(), 1, 12);
        // The sheet cell, the payment list's month text, the formatted grand total and SQLite's
        // total() must all read 600.0001.
        EXPECT_EQ(QStringList({book.GetCellText(2, 3), list.lines.MonthText(0, 3),
                               report::PaymentAmount(list.grandTotal), Q("select total(sTotal) from Wage_Info")}),
                  QStringList(4, stored));
    }
}

}  // namespace
}  // namespace qm::test
