/*
 * Checks WageTable's writes and reads against the Wage_Info table of a temporary database. The
 * first test inserts one record under months 3 and 4, corrects the month 3 row through a
 * WageSaveRow bound like a save's row, then accepts a total and deletes by month, by row and all.
 * The second fills month 5 with every mix of set, '0' and null flags, then reads the month, its
 * failed rows and the last month back.
 */
#include "core/db/WageTable.h"
#include "tests/support/TempBase.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(WageTable, InsertCorrectAcceptAndDeleteTheRowsOfOneMonth) {
    test::TempBase base;
    WageTable t(base.db());
    WageRecord r;
    r.sMon = Month(3);
    // The quote inside the number must come back unchanged from the stored row.
    r.sNumber = QStringLiteral("O'1");
    r.sName = QStringLiteral("张三");
    r.sN1 = 3000;
    r.sN2 = 12.5;
    r.sTotal = 3012.5;
    r.sFlag = QStringLiteral("1");
    r.wFlag = QStringLiteral("0");
    t.Insert(r);
    // Only the month changes, so the same record is stored again as a second row under month 4,
    // which the accept and delete checks below rely on.
    r.sMon = Month(4);
    t.Insert(r);
    // Unset amounts read back null: sN3 and sN5 each give 1, so "11", while the flags '1' and '0'
    // join to "10".
    EXPECT_EQ(base.Scalar(
                  QStringLiteral("select Smon||'|'||sNumber||'|'||sN1||'|'||sN2||'|'||sTotal||'|'||sFlag||wFlag||'|'||"
                                 "(sN3 is null)||(sN5 is null) from Wage_Info where Smon=3")),
              QStringLiteral("3|O'1|3000|12.5|3012.5|10|11"));

    const long long id = base.Scalar(QStringLiteral("select id from Wage_Info where Smon=3")).toLongLong();
    // A correction is bound as a save binds a row.
    const db::Utf8Text number(r.sNumber), name(r.sName);
    WageSaveRow fix;
    fix.sMon = Month(3);
    fix.sNumber = &number;
    fix.sName = &name;
    // Only the first of the four amounts is set, so the update turns the inserted 12.5 in sN2 into
    // null, as the check below expects.
    fix.sN = {3000.0, std::nullopt, std::nullopt, std::nullopt};
    fix.sTotal = 3000;
    fix.sFlag = fix.wFlag = true;
    EXPECT_EQ(t.Update(id, fix), 1);
    EXPECT_EQ(
        base.Scalar(
            QStringLiteral("select Smon||'|'||(sN2 is null)||'|'||sTotal||'|'||wFlag from Wage_Info where id=?"), {id}),
        QStringLiteral("3|1|3000|1"));  // the month stays

    const long long four = base.Scalar(QStringLiteral("select id from Wage_Info where Smon=4")).toLongLong();
    // The second call on the same row returns 0, so the count is of rows that changed.
    EXPECT_EQ(t.AcceptTotal(four), 1);
    EXPECT_EQ(t.AcceptTotal(four), 0);
    EXPECT_EQ(t.DeleteMonth(Month(12)), 0);
    EXPECT_EQ(t.DeleteRow(id), 1);
    // The month 3 row is gone, so only the month 4 row is left for DeleteAll to count.
    EXPECT_EQ(t.DeleteAll(), 1);
}

// A month's rows come back as stored, in id order; the failed ones are those with either flag
// '0', a null flag failing nothing.
TEST(WageTable, ReadsReturnTheMonthAndItsFailedRows) {
    test::TempBase base;
    WageTable t(base.db());
    // With no rows at all there is no last month.
    EXPECT_FALSE(t.LastMonth());
    auto add = [&t](int mon, const char* number, const char* s, const char* w) {
        WageRecord r;
        r.sMon = Month(mon);
        r.sNumber = QString::fromLatin1(number);
        r.sName = QStringLiteral("李四");
        r.sN1 = 2.5;
        r.sTotal = 100;
        if (s) r.sFlag = QString::fromLatin1(s);
        if (w) r.wFlag = QString::fromLatin1(w);
        t.Insert(r);
    };
    // Month 5 gets both flags '1', sFlag '0', wFlag '0' under a null sFlag, and both null; only
    // the second and third are failed, and the month 2 row is outside the month read.
    add(5, "1", "1", "1");
    add(5, "2", "0", "1");
    add(5, "3", nullptr, "0");
    add(5, "4", nullptr, nullptr);
    add(2, "5", "0", "0");
    const std::vector<WageRecord> all = t.ReadMonth(Month(5));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].sNumber, QStringLiteral("1"));
    // 2.5 is kept as a real, and the whole total 100 reads back as "100".
    EXPECT_EQ(all[0].sN1.kind(), db::Value::Kind::Real);
    EXPECT_EQ(all[0].sTotal.AsString(), QStringLiteral("100"));
    EXPECT_TRUE(all[0].sN2.IsNull());
    EXPECT_FALSE(all[3].sFlag.has_value());
    EXPECT_LT(all[2].id, all[3].id);
    const std::vector<WageRecord> failed = t.ReadFailed(Month(5));
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].sNumber, QStringLiteral("2"));
    EXPECT_EQ(failed[1].wFlag, QStringLiteral("0"));
    EXPECT_TRUE(t.HasFailed(Month(5)));
    EXPECT_FALSE(t.HasFailed(Month(6)));
    // 5 though month 2 was inserted last, so the last month is not that of the newest row.
    EXPECT_EQ(t.LastMonth(), 5);
}

}  // namespace
}  // namespace qm
