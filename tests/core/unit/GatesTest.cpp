/*
 * Exercises the unit and month gates against a fixture database: loading the unit record, enabling
 * month menus, refusing a month until earlier months are checked, listing error rows, and finding
 * a number held twice in one month's rows. Each test builds its own Fixture and fills rows through
 * its helpers or raw SQL. It then calls a gate on f.cmd or qm::Gates and checks both the answer
 * and the boxes recorded in f.ui.shown. Boxes are compared by text, kind and buttons, and by the
 * title DlgTitle gives for that kind.
 */
#include "core/db/StaffTable.h"
#include "core/db/WageTable.h"
#include "core/unit/Gates.h"
#include "tests/shell/MainFixture.h"

#include <gtest/gtest.h>

namespace {

using qm::DlgButtons;
using qm::DlgKind;
using qm::ShownBox;
using Fixture = qm::test::MainFixture;

// Checks one recorded box on all four fields; the title is derived from the kind rather than
// passed in, so a box of the wrong kind fails twice.
void ExpectBox(const ShownBox& b, const QString& text, DlgKind kind, DlgButtons buttons) {
    EXPECT_EQ(b.text, text);
    EXPECT_EQ(b.kind, kind);
    EXPECT_EQ(b.buttons, buttons);
    EXPECT_EQ(b.title, qm::DlgTitle(kind));
}

// A seeded DepName that survives the failed load shows that an empty Dep_Info leaves the state
// untouched and shows no box.
TEST(UnitGate, WithoutARowNothingChangesAndWithOneTheFieldsAreLoaded) {
    Fixture f;
    f.state.DepName = QStringLiteral("旧");
    EXPECT_FALSE(f.cmd.LoadUnitInfo());
    EXPECT_EQ(f.state.DepName, QStringLiteral("旧"));
    EXPECT_TRUE(f.ui.shown.empty());

    // Every field of the inserted row is padded with blanks. The name must be kept as stored,
    // while the type, class and month texts must still decode.
    f.base.db().Exec(
        QStringLiteral("insert into Dep_Info values('某单位 ','12345678X','机关单位  ',' 是1 ','1',' 3 ')"));
    EXPECT_TRUE(f.cmd.LoadUnitInfo());
    EXPECT_EQ(f.state.DepName, QStringLiteral("某单位 "));  // as stored
    // Type and class decoded whatever blanks surround them.
    EXPECT_EQ(f.state.DepClass, qm::UnitClass(true, qm::UnitClass::Kind::GeneralContract));
    EXPECT_EQ(f.state.CreateMon, qm::FoundingMonth::Before(qm::Month(3)));
}

// One row of the menu table: the stored founding month text, wage rows for months 1..maxWage, the
// month items expected enabled, and the text MaxWageMonth must hold after the refresh.
struct MenuCase {
    const char* createMon;  // nullptr: no unit
    int maxWage;            // 0: no wage rows
    QList<int> enabled;
    const char* maxWageMonth;
};

TEST(MonthMenus, EnabledItemsFollowTheFoundingMonthAndTheLastWageMonth) {
    // Items start after a stored founding month of "3" or "11", and from month 1 for "0", "99" or
    // no unit. They run to one past the last wage month, never past 12. For example, "3" with
    // wages to 5 enables 4..6, and "11" with none still enables 12.
    const MenuCase cases[] = {
        {"3", 0, {4}, "0"},                                         // founded in April, no wages
        {"3", 5, {4, 5, 6}, "5"},                                   // wages up to May
        {"99", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "12"},  // the whole year
        {"99", 0, {1}, "0"},
        {nullptr, 0, {1}, "0"},  // no unit counts as not founded this year
        {nullptr, 2, {1, 2, 3}, "2"},
        {"99", 3, {1, 2, 3, 4}, "3"},
        {"0", 1, {1, 2}, "1"},
        {"11", 12, {12}, "12"},
        {"11", 0, {12}, "0"},
    };
    // A fresh fixture per case keeps one case's rows out of the next.
    for (const MenuCase& c : cases) {
        Fixture f;
        if (c.createMon) f.Unit(QString::fromLatin1(c.createMon));
        for (int m = 1; m <= c.maxWage; ++m) f.Wage(m, QStringLiteral("001"));
        // Both fields are preset to values the refresh must overwrite, so the checks prove it
        // resets InitialCleared to 0 and recomputes MaxWageMonth.
        f.state.InitialCleared = 1;
        f.state.MaxWageMonth = qm::Month(9);  // none of the cases computes 9
        f.cmd.RefreshMonthMenus();
        // The label names the failing case, since every case reports under the one test.
        const QString label = QStringLiteral("CreateMon %1, wages to %2")
                                  .arg(QString::fromLatin1(c.createMon ? c.createMon : "none"))
                                  .arg(c.maxWage);
        EXPECT_EQ(f.EnabledMonths(), c.enabled) << label.toStdString();
        EXPECT_EQ(f.state.MaxWageMonth.Text(), QString::fromLatin1(c.maxWageMonth)) << label.toStdString();
        EXPECT_EQ(f.state.InitialCleared, 0);
    }
}

// Wages in months 1..5 open six items (1..6). After months 3..5 are deleted, a second refresh must
// narrow them to 1..3, so a refresh disables as well as enables.
TEST(MonthMenus, ARefreshDisablesItemsThatWereOpenBefore) {
    Fixture f;
    f.Unit();
    for (int m = 1; m <= 5; ++m) f.Wage(m, QStringLiteral("001"));
    f.cmd.RefreshMonthMenus();
    EXPECT_EQ(f.EnabledMonths().size(), 6);
    f.base.db().Exec(QStringLiteral("delete from Wage_Info where Smon>2"));
    f.cmd.RefreshMonthMenus();
    EXPECT_EQ(f.EnabledMonths(), (QList<int>{1, 2, 3}));
}

// A month 3 list alone leaves N8 and N2 off; only a start-of-period (month 0) row turns both on.
TEST(MonthMenus, WageAndSummaryMenusNeedAStartOfPeriodList) {
    Fixture f;
    f.Staff(3, QStringLiteral("001"));
    f.cmd.RefreshInitialDataMenus();
    EXPECT_FALSE(f.cmd.menus.N8);
    EXPECT_FALSE(f.cmd.menus.N2);
    f.Staff(0, QStringLiteral("001"), QStringLiteral("0"));  // even a row with errors
    f.cmd.RefreshInitialDataMenus();
    EXPECT_TRUE(f.cmd.menus.N8);
    EXPECT_TRUE(f.cmd.menus.N2);
}

// The founding month passes even though its rows carry "0" flags, and MaxWageMonth becomes the
// month after it (3 gives 4), with no box shown.
TEST(PreviousMonthGate, TheFoundingMonthPassesWithoutTestsAndSetsTheLastWageMonth) {
    Fixture f;
    f.Unit(QStringLiteral("3"));
    f.Wage(3, QStringLiteral("001"), QStringLiteral("0"), QStringLiteral("0"));  // ignored for the founding month
    f.Staff(3, QStringLiteral("001"), QStringLiteral("0"));
    EXPECT_TRUE(f.cmd.CheckPreviousMonth(qm::Month(3)));
    EXPECT_EQ(f.state.MaxWageMonth, qm::Month(4));
    EXPECT_TRUE(f.ui.shown.empty());
    // Never below a month that holds wages.
    f.Wage(6, QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_TRUE(f.cmd.CheckPreviousMonth(qm::Month(3)));
    EXPECT_EQ(f.state.MaxWageMonth, qm::Month(6));
    // A later month of the same unit is tested.
    f.state.MaxWageMonth = qm::Month(9);
    f.Wage(4, QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"));
    // Month 4 comes after the founding month, so its wage row with a "0" in the last flag fails,
    // and one box names month 4's wages.
    EXPECT_FALSE(f.cmd.CheckPreviousMonth(qm::Month(4)));
    EXPECT_EQ(f.state.MaxWageMonth, qm::Month(9));
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("必须先核实4月[工资]数据，否则无法进行本月操作！")});
}

// When both month 2's wages and its list fail, two Yes-only Confirmation boxes appear in order,
// wages first, and the gate answers false.
TEST(PreviousMonthGate, WageErrorsThenStaffErrorsEachShowTheirOwnBox) {
    Fixture f;
    f.Unit();
    f.Wage(2, QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"));
    f.Staff(2, QStringLiteral("001"), QStringLiteral("0"));
    EXPECT_FALSE(f.cmd.CheckPreviousMonth(qm::Month(2)));
    ASSERT_EQ(f.ui.shown.size(), 2u);
    ExpectBox(f.ui.shown[0], QStringLiteral("必须先核实2月[工资]数据，否则无法进行本月操作！"), DlgKind::Confirmation,
              DlgButtons::YesOnly);
    ExpectBox(f.ui.shown[1], QStringLiteral("必须先核实2月[人员]数据，否则无法进行本月操作！"), DlgKind::Confirmation,
              DlgButtons::YesOnly);

    // A wage row with its flags the other way round still fails. With no staff rows in this
    // fixture, only the wage box is shown.
    Fixture g;
    g.Unit();
    g.Wage(2, QStringLiteral("001"), QStringLiteral("0"), QStringLiteral("1"));  // not on the list
    EXPECT_FALSE(g.cmd.CheckPreviousMonth(qm::Month(2)));
    EXPECT_EQ(g.ui.Texts(), QStringList{QStringLiteral("必须先核实2月[工资]数据，否则无法进行本月操作！")});

    // After CleanMonths(1, 2), month 2 passes with no box even though month 3 holds a row with
    // both flags "0".
    Fixture clean;
    clean.Unit();
    clean.CleanMonths(1, 2);
    clean.Wage(3, QStringLiteral("002"), QStringLiteral("0"), QStringLiteral("0"));  // a later month does not count
    EXPECT_TRUE(clean.cmd.CheckPreviousMonth(qm::Month(2)));
    EXPECT_TRUE(clean.ui.shown.empty());
}

// Month 3 has a list and passes silently. Month 4 has none: the gate answers false, shows one
// Yes-only Confirmation, and opens TFrm_monput modeless, as f.rec records.
TEST(MonthListGate, AMissingListIsOfferedAsTheMonthlyStaffList) {
    Fixture f;
    f.Staff(3, QStringLiteral("001"));
    EXPECT_TRUE(f.cmd.CheckMonthStaffList(qm::Month(3)));
    EXPECT_TRUE(f.ui.shown.empty());
    EXPECT_FALSE(f.cmd.CheckMonthStaffList(qm::Month(4)));
    ASSERT_EQ(f.ui.shown.size(), 1u);
    ExpectBox(f.ui.shown[0], QStringLiteral("必须先核实4月名单！"), DlgKind::Confirmation, DlgButtons::YesOnly);
    EXPECT_EQ(f.rec.Shown(), QStringList{QStringLiteral("TFrm_monput:modeless")});
}

// Staff errors sit in months 0, 2, 3 and 5. Asking about month 3 names the start of period, then 2
// and 3, in that order, leaves out month 5, and never reaches the wage row.
TEST(ErrorRowsGate, StaffErrorsComeFirstListedFromTheStartOfPeriodThenStop) {
    Fixture f;
    f.Staff(2, QStringLiteral("001"), QStringLiteral("0"));
    f.Staff(0, QStringLiteral("001"), QStringLiteral("0"));
    f.Staff(3, QStringLiteral("002"), QStringLiteral("0"));  // the month asked itself: listed
    f.Staff(5, QStringLiteral("001"), QStringLiteral("0"));  // after the month asked: not listed
    f.Wage(1, QStringLiteral("001"), QStringLiteral("0"));
    // answered starts true, so it stays true only if the gate never returns; f.Run answers false
    // because the command was stopped.
    bool answered = true;
    EXPECT_FALSE(f.Run([&] { answered = f.cmd.CheckMonthDataErrors(qm::Month(3)); }));
    EXPECT_TRUE(answered);  // never answered: the command stopped
    ASSERT_EQ(f.ui.shown.size(), 1u);
    ExpectBox(f.ui.shown[0], QStringLiteral("期初中,2月份,3月份,有人员数据错误，请纠正。"), DlgKind::Information,
              DlgButtons::Ok);
}

// With staff clean through month 3, wage rows failing either flag in months 1..3 are named in one
// box in month order. The gate then throws SilentAbort instead of returning.
TEST(ErrorRowsGate, WageErrorsAreListedWhenTheStaffIsClean) {
    Fixture f;
    f.CleanMonths(1, 3);
    f.Wage(2, QStringLiteral("002"), QStringLiteral("1"), QStringLiteral("0"));
    f.Wage(1, QStringLiteral("003"), QStringLiteral("0"), QStringLiteral("1"));
    f.Wage(3, QStringLiteral("004"), QStringLiteral("0"), QStringLiteral("1"));  // the month asked itself
    EXPECT_THROW(f.cmd.CheckMonthDataErrors(qm::Month(3)), qm::SilentAbort);
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("1月份,2月份,3月份,有工资数据错误，请纠正。")});
}

// Clean data shows no box. The answer is true for month 2, which CleanMonths filled, and false for
// month 3, which has a list row but no wages.
TEST(ErrorRowsGate, CleanDataAnswersWhetherTheMonthHasWagesOnItsList) {
    Fixture f;
    f.CleanMonths(1, 2);
    f.Staff(3, QStringLiteral("001"));
    EXPECT_TRUE(f.cmd.CheckMonthDataErrors(qm::Month(2)));
    EXPECT_FALSE(f.cmd.CheckMonthDataErrors(qm::Month(3)));
    EXPECT_TRUE(f.ui.shown.empty());
}

// A number held twice is named as stored, readable whatever its bytes, with the persons of the
// two rows found; the answer follows every write to the lists and wages, this program's or another's.
TEST(NumberTwiceGate, TheNumberIsShownReadableWithBothPersonsAndTheAnswerFollowsWrites) {
    // Builds the expected refusal for one list label and number; the two persons are the two rows
    // inserted by the loop below.
    const auto staff = [](const QString& list, const QString& number) {
        return list + QStringLiteral("中“甲”和“乙”的姓名编号都是“") + number +
               QStringLiteral("”。同一名单中的姓名编号不能重复，否则报表会把该编号的工资统计两次；请在") + list +
               QStringLiteral("中改正后再统计。");
    };
    // The cases cover a number given as raw bytes, an empty number, and control characters shown
    // escaped. They also cover a 50-character number shown as 24 characters and an ellipsis, and a
    // text beside a blob of the same bytes, which is no duplicate.
    const struct {
        const char *first, *second;  // the two rows' numbers as SQL
        int month;
        QString refusal;
    } cases[] = {
        {"cast(x'FF31' as text)", "cast(x'FF31' as text)", 0,
         staff(QStringLiteral("期初名单"), QStringLiteral("\uFFFD1"))},
        {"''", "''", 3, staff(QStringLiteral("3月名单"), {})},
        {"'1'||char(9)||char(27)", "'1'||char(9)||char(27)", 3,
         staff(QStringLiteral("3月名单"), QStringLiteral("1\\t\\x1B"))},
        {"printf('%.50c', '7')", "printf('%.50c', '7')", 3,
         staff(QStringLiteral("3月名单"), QString(24, QLatin1Char('7')) + QStringLiteral("…"))},
        {"'1'", "cast('1' as blob)", 3, {}},  // a text and a blob of the same bytes differ in the join too
    };
    for (const auto& k : cases) {
        Fixture f;
        // The number is spliced into the SQL as an expression so SQLite evaluates the cast, blob
        // or printf, while the month and name are bound.
        for (const auto& [name, number] : {std::pair{"甲", k.first}, {"乙", k.second}})
            f.base.db().Exec(QStringLiteral("insert into Staff_moninfo(sMon,sName,sNumber) values(?,?,%1)")
                                 .arg(QLatin1String(number)),
                             {k.month, QString::fromUtf8(name)});
        // The search covers the start of period through month 12; k.first names the case in a
        // failure.
        EXPECT_EQ(qm::Gates::NumberTwiceRefusal(f.base.db(), qm::Month::Start(), qm::Month(12)), k.refusal) << k.first;
    }

    // From here the answer must follow each later write, including one through a second connection
    // to the same file.
    Fixture f;
    const auto refusal = [&] { return qm::Gates::NumberTwiceRefusal(f.base.db(), qm::Month::Start(), qm::Month(6)); };
    f.Staff(2, QStringLiteral("1"));
    f.Staff(2, QStringLiteral("1"));
    // The fixture's helpers name each person after the number, so both rows show the same name.
    EXPECT_TRUE(refusal().startsWith(QStringLiteral("2月名单中“张三1”和“张三1”的姓名编号都是“1”。")));
    // Renumbering the later row to 2 removes the duplicate, and the next call must return empty.
    f.base.db().Exec(
        QStringLiteral("update Staff_moninfo set sNumber='2' where id=(select max(id) from Staff_moninfo)"));
    EXPECT_EQ(refusal(), QString());
    // Month 6 lies inside Start..6, so a pair in its wages is found and labelled as that month's
    // wages.
    f.Wage(6, QStringLiteral("5"));
    f.Wage(6, QStringLiteral("5"));
    EXPECT_TRUE(refusal().startsWith(QStringLiteral("6月工资中“张三5”和“张三5”的姓名编号都是“5”。")));
    // A second connection writes the correction, so an answer kept by the first connection must
    // still see it.
    qm::db::Connection other;  // another program corrects the wages
    other.Open(f.base.paths().Database());
    other.Exec(QStringLiteral("delete from Wage_Info where Smon=6"));
    EXPECT_EQ(refusal(), QString());
}

// The answer is kept month by month: after every way a month's rows can be written, through a
// gateway that names the month or not, inside a transaction undone, or by the table being
// replaced, the answer is the one a fresh search gives.
TEST(NumberTwiceGate, EachMonthsKeptAnswerFollowsEveryWayItsRowsAreWritten) {
    using qm::db::Connection;
    // Refusal prefix for the month-2 pair that the loop sets up before every case.
    const QString listed = QStringLiteral("2月名单中“张三1”和“张三1”的姓名编号都是“1”。");
    // Rewrites one wage month through WageTable: deletes its rows, then inserts one row per
    // number, with the name equal to the number.
    const auto wage = [](Connection& c, int mon, std::initializer_list<const char*> numbers) {
        qm::WageTable t(c);
        t.DeleteMonth(qm::Month(mon));
        qm::WageRecord r;
        r.sMon = qm::Month(mon);
        for (const char* n : numbers) {
            r.sNumber = r.sName = QString::fromLatin1(n);
            t.Insert(r);
        }
    };
    // Id of the highest month-2 list row, the second of the pair set up by the loop.
    const auto lastId = [](Connection& c) {
        qm::db::Query q(c);
        q.Open(QStringLiteral("select max(id) from Staff_moninfo where sMon=2"));
        return q.Fields(0).AsInteger();
    };
    // Writes that last row back through StaffTable with the given number and name.
    const auto renamed = [&](Connection& c, const QString& number, const QString& name) {
        qm::StaffRecord r;
        r.sMon = qm::Month(2);
        r.sName = name;
        r.sNumber = number;
        qm::StaffTable(c).Update(lastId(c), r);
    };
    // Each case names a write, runs it on the fixture's connection, and gives the refusal prefix
    // expected afterwards.
    const struct {
        const char* write;
        std::function<void(Connection&)> run;
        QString refusal;  // from its start; empty: none
    } cases[] = {
        {"the list's second row deleted by its gateway",
         [&](Connection& c) { qm::StaffTable(c).DeleteRow(lastId(c), qm::Month(2)); },
         {}},
        {"its person renamed by the gateway", [&](Connection& c) { renamed(c, QStringLiteral("1"), "李四"); },
         QStringLiteral("2月名单中“张三1”和“李四”的姓名编号都是“1”。")},
        {"a wage month saved with one number twice",
         [&](Connection& c) {
             // Month 6 now holds a pair too, but the month-2 list pair is still found first, so
             // the refusal keeps its prefix.
             wage(c, 6, {"5", "5"});
         },
         listed},
        {"the number changed by a statement of no gateway",
         [&](Connection& c) { c.Exec(QStringLiteral("update Staff_moninfo set sNumber='2' where sMon=2 and id>1")); },
         {}},
        {"the lists emptied at once", [](Connection& c) { c.Exec(QStringLiteral("delete from Staff_moninfo")); }, {}},
        {"a delete asked about, then undone",
         [&](Connection& c) {
             // The search inside the transaction must see the delete. After the rollback it must
             // report the pair again, so no answer from the undone write may be kept.
             c.BeginTrans();
             qm::StaffTable(c).DeleteRow(lastId(c), qm::Month(2));
             EXPECT_EQ(qm::Gates::NumberTwiceRefusal(c, qm::Month::Start(), qm::Month(12)), QString());
             c.RollbackTrans();
         },
         listed},
        {"the lists replaced by another table of their name",
         [](Connection& c) {
             // The list table is swapped for a new table of the same name holding only row 1, so
             // an answer tied to the old table would be stale.
             c.Exec(
                 QStringLiteral("create table Clean (id integer primary key, sMon integer, sName text, sNumber text)"));
             c.Exec(QStringLiteral("insert into Clean select id, sMon, sName, sNumber from Staff_moninfo where id=1"));
             c.Exec(QStringLiteral("alter table Staff_moninfo rename to Old"));
             c.Exec(QStringLiteral("alter table Clean rename to Staff_moninfo"));
         },
         {}},
    };
    // Every case starts from a month-2 pair numbered 1 and wage month 6 with distinct numbers; the
    // ASSERT confirms this state yields the list refusal.
    for (const auto& k : cases) {
        Fixture f;
        Connection& c = f.base.db();
        f.Staff(2, QStringLiteral("1"));
        f.Staff(2, QStringLiteral("1"));
        wage(c, 6, {"5", "6"});
        const auto refusal = [&] { return qm::Gates::NumberTwiceRefusal(c, qm::Month::Start(), qm::Month(12)); };
        ASSERT_TRUE(refusal().startsWith(listed));
        k.run(c);
        const QString now = refusal();
        // Besides the prefix match, both sides must agree on being empty, so an empty expectation
        // demands an empty answer rather than matching any text.
        EXPECT_TRUE(now.startsWith(k.refusal) && now.isEmpty() == k.refusal.isEmpty()) << k.write;
        Connection fresh;  // another opening keeps no answer: it searches afresh
        fresh.Open(f.base.paths().Database());
        EXPECT_EQ(now, qm::Gates::NumberTwiceRefusal(fresh, qm::Month::Start(), qm::Month(12))) << k.write;
    }
}

// No rows means no data, and a staff row flagged "0" alone still counts for nothing. A wage row
// counts even with both flags "0", and a clean list row counts without showing a box.
TEST(MonthData, AnyStaffRowCleanOrWageRowRejectedOrJoinedWageRowCounts) {
    Fixture f;
    EXPECT_FALSE(f.cmd.HasMonthData(qm::Month(6)));
    f.Staff(6, QStringLiteral("001"), QStringLiteral("0"));
    EXPECT_FALSE(f.cmd.HasMonthData(qm::Month(6)));  // staff rows with errors alone do not
    f.Wage(6, QStringLiteral("009"), QStringLiteral("0"), QStringLiteral("0"));
    EXPECT_TRUE(f.cmd.HasMonthData(qm::Month(6)));  // a wage row out of range does

    Fixture g;
    g.Staff(3, QStringLiteral("001"));
    EXPECT_TRUE(g.cmd.HasMonthData(qm::Month(3)));
    EXPECT_TRUE(g.ui.shown.empty());
}

// FromText refuses text holding more than a month and numbers past 12, but accepts blanks around
// the number.
TEST(Gates, MonthsReachTheGatesTypedAndTextThatNamesNoMonthIsRefusedWhereItEnters) {
    EXPECT_THROW(qm::Month::FromText(QStringLiteral("3 or 1=1")), std::invalid_argument);
    EXPECT_THROW(qm::Month::FromText(QStringLiteral("13")), std::invalid_argument);
    EXPECT_EQ(qm::Month::FromText(QStringLiteral(" 7 ")), qm::Month(7));
    // The month is bound: month 1 does not find the rows of months 10..12.
    Fixture f;
    f.Staff(11, QStringLiteral("001"));
    EXPECT_FALSE(f.cmd.HasMonthData(qm::Month(1)));
    EXPECT_TRUE(f.cmd.HasMonthData(qm::Month(11)));
}

// Decodes a type and class text pair into its status text. Each class of 企业事业单位 has its own text,
// while a 机关单位 type with a trailing blank reports 机关单位.
TEST(Gates, StatusClassTextOfEachUnitClass) {
    const auto text = [](const QString& depType, const QString& depInfo) {
        return qm::UnitClass::Decode(depType, depInfo).StatusText();
    };
    EXPECT_EQ(text(QStringLiteral("企业事业单位"), QStringLiteral("规上")), QStringLiteral("规模以上工业单位"));
    EXPECT_EQ(text(QStringLiteral("企业事业单位"), QStringLiteral("否")), QStringLiteral("其他企业事业单位"));
    EXPECT_EQ(text(QStringLiteral("企业事业单位"), QStringLiteral("是1")),
              QStringLiteral("有总承包和专业承包资质的建筑业单位"));
    EXPECT_EQ(text(QStringLiteral("企业事业单位"), QStringLiteral("是2")),
              QStringLiteral("有劳务分包资质的建筑业单位"));
    EXPECT_EQ(text(QStringLiteral("机关单位 "), QStringLiteral("规上")), QStringLiteral("机关单位"));
}

}  // namespace
