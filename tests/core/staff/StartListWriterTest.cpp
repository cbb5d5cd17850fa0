// The writer of the start-of-period list (StaffListWriter::Replace of month 0): the columns of
// each class, blanks and numbers, duties carried over, a failing row and a number twice refused.
#include "core/staff/MonputStore.h"
#include "core/staff/StaffListWriter.h"
#include "core/staff/StaffValues.h"
#include "tests/core/staff/CellGrid.h"
#include "tests/entry/staff/AllputTestSupport.h"

namespace qm::test {
namespace {

// One row of the batch sheet: its texts, codes and flag.
struct AllputRow {
    // The sheet row this row's cells are written to; Save takes the first and last rows' values as
    // the range Replace reads.
    int sheetRow = 0;
    std::array<QString, kStaffSheetTexts> text;
    std::array<QString, kStaffAttrCount> code;
    QString isOk = QStringLiteral("1");
};

// The start-of-period list as the batch sheet stores it through the staff list writer.
class StartListWriterTest : public AllputFixture {
protected:
    // Builds a row that passes the writer's checks. It copies the texts from GoodRow and sets
    // fixed codes. The fifth code, "41", is the one the first test reads back as sPost integer:41.
    static AllputRow Row(int sheetRow, const QString& name, const QString& number) {
        AllputRow r;
        r.sheetRow = sheetRow;
        const QStringList t = GoodRow(name, number);
        for (int c = 0; c < 18; ++c) r.text[size_t(c)] = t[c];
        const char* codes[] = {"1", "2", "1", "3", "41", "33", "56", "1", "1", "2", "2", "1", "1"};
        for (int c = 0; c < 13; ++c) r.code[size_t(c)] = QString::fromLatin1(codes[c]);
        return r;
    }
    // Returns the stored type and value of one column for the month-0 row with this number, such
    // as "integer:20" or "text:是". When the column is null, the concatenation is null too, so
    // coalesce yields "null".
    QString Col(const QString& col, const QString& number) {
        return Scalar(QStringLiteral("select coalesce(typeof(%1) || ':' || %1, 'null') from Staff_moninfo "
                                     "where sMon=0 and sNumber=?")
                          .arg(col),
                      {number});
    }
    // Show fills this from the stored month-0 list, and each Save passes it to Replace.
    db::MonthLoad shown;  // what the batch sheet shows: the saves replace only that list
    // Texts go to columns 1 through kStaffSheetTexts and codes from kStaffFirstCodeCol on, with
    // one flag per row in the given order. rows must not be empty, because front() and back() give
    // the range.
    void Save(const std::vector<AllputRow>& rows, StaffColumns cols) {
        CellGrid g;
        std::vector<QString> flags;
        for (const AllputRow& r : rows) {
            for (int c = 1; c <= kStaffSheetTexts; ++c) g.Set(r.sheetRow, c, r.text[size_t(c - 1)]);
            for (int c = 0; c < kStaffAttrCount; ++c) g.Set(r.sheetRow, kStaffFirstCodeCol + c, r.code[size_t(c)]);
            flags.push_back(r.isOk);
        }
        const CellReader cell = g.Reader();
        StaffListWriter(db(), Month::Start(), cols)
            .Replace({rows.front().sheetRow, rows.back().sheetRow, cell, flags}, shown);
    }
    // The list as stored, shown again (the batch sheet reloads when it becomes active).
    void Show() {
        // The stamp is taken before the load, so Loaded records the state the fingerprinted rows
        // were read from.
        const db::WriteStamp before = db::StampOf(db());
        db::RowsFingerprint fingerprint;
        LoadMonthRows(db(), Month::Start(), &fingerprint);
        shown.Loaded(Month::Start(), fingerprint, before, fingerprint.rows);
    }
};

// The same row is saved once under each column class. Each save must store only its class's
// columns, with numbers as integers and texts as text.
TEST_F(StartListWriterTest, EachClassStoresItsOwnColumnSetWithTypedValues) {
    Save({Row(3, QStringLiteral("张三"), QStringLiteral("A1"))}, StaffColumns::Base);
    EXPECT_EQ(Col("sTqrz", "A1"), QStringLiteral("text:是"));
    EXPECT_EQ(Col("sqrz", "A1"), QStringLiteral("integer:1"));
    EXPECT_EQ(Col("sWorks", "A1"), QStringLiteral("integer:20"));
    EXPECT_EQ(Col("sPost", "A1"), QStringLiteral("integer:41"));
    // Base leaves the columns of the other classes null.
    EXPECT_EQ(Col("sTgc", "A1"), QStringLiteral("null"));
    EXPECT_EQ(Col("sTyg", "A1"), QStringLiteral("null"));
    EXPECT_EQ(Col("syg", "A1"), QStringLiteral("null"));
    EXPECT_EQ(Col("sIsok", "A1"), QStringLiteral("text:1"));
    EXPECT_EQ(Col("sMon", "A1"), QStringLiteral("integer:0"));

    Save({Row(3, QStringLiteral("张三"), QStringLiteral("A1"))}, StaffColumns::AboveSize);
    EXPECT_EQ(Col("sTyg", "A1"), QStringLiteral("text:是"));
    EXPECT_EQ(Col("syg", "A1"), QStringLiteral("integer:1"));
    // The AboveSize save replaces the Base row, so nothing of the earlier save survives in columns
    // that AboveSize does not write.
    EXPECT_EQ(Col("sTgc", "A1"), QStringLiteral("null"));
    EXPECT_EQ(Col("sgc", "A1"), QStringLiteral("null"));

    Save({Row(3, QStringLiteral("张三"), QStringLiteral("A1"))}, StaffColumns::All);
    EXPECT_EQ(Col("sTgc", "A1"), QStringLiteral("text:否"));
    EXPECT_EQ(Col("sTsg", "A1"), QStringLiteral("text:否"));
    EXPECT_EQ(Col("ssg", "A1"), QStringLiteral("integer:1"));
    EXPECT_EQ(Col("syg", "A1"), QStringLiteral("integer:1"));
    // Three saves of the same number leave one row, because Replace swaps out the list instead of
    // appending to it.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Staff_moninfo")), QStringLiteral("1"));

    // Decodes a unit class from its department text alone. The blanks around " 规上 " do not stop it
    // from mapping to AboveSize, and text that maps to neither other class falls to Base.
    const auto cls = [](const char* depInfo) { return UnitClass::Decode(QString(), QString::fromUtf8(depInfo)); };
    EXPECT_EQ(StaffColumnsFor(cls(" 规上 ")), StaffColumns::AboveSize);
    EXPECT_EQ(StaffColumnsFor(cls("是2")), StaffColumns::All);
    EXPECT_EQ(StaffColumnsFor(cls("其他")), StaffColumns::Base);
}

TEST_F(StartListWriterTest, BlanksBecomeNullTextsKeepTheirBlanksNumbersAreTrimmedNamesAreNeverNull) {
    // The quotes in the name are stored as typed, and the number "  B7 " is stored trimmed as B7.
    AllputRow r = Row(3, QStringLiteral("O'Neil\"李"), QStringLiteral("  B7 "));
    r.text[8] = QStringLiteral(" 大学本科 ");
    // A text made only of blanks is stored as null, while text[8] above keeps its surrounding
    // blanks.
    r.text[10] = QStringLiteral("   ");
    // " 2.5 " is trimmed and stored as a real, not as text.
    r.text[6] = QStringLiteral(" 2.5 ");
    r.text[7] = QString();
    r.code[5] = QString();
    r.isOk = QStringLiteral("0");
    // A row with no number is still stored, with an empty-string number and not null: group_concat
    // skips nulls, so "B7|" shows a second value that is empty.
    AllputRow empty = Row(4, QStringLiteral("王五"), QString());
    Save({r, empty}, StaffColumns::Base);
    EXPECT_EQ(Col("sName", "B7"), QStringLiteral("text:O'Neil\"李"));
    EXPECT_EQ(Col("sTEdu", "B7"), QStringLiteral("text: 大学本科 "));
    EXPECT_EQ(Col("sTGrade", "B7"), QStringLiteral("null"));
    EXPECT_EQ(Col("sWorks", "B7"), QStringLiteral("real:2.5"));
    EXPECT_EQ(Col("sWork", "B7"), QStringLiteral("null"));
    EXPECT_EQ(Col("sPostGrade", "B7"), QStringLiteral("null"));
    EXPECT_EQ(Col("sIsok", "B7"), QStringLiteral("text:0"));
    EXPECT_EQ(Col("sName", ""), QStringLiteral("text:王五"));
    EXPECT_EQ(Scalar(QStringLiteral(
                  "select group_concat(sNumber, '|') from (select sNumber from Staff_moninfo order by id)")),
              QStringLiteral("B7|"));
}

TEST_F(StartListWriterTest, DutyTextIsCarriedOverByStaffNumber) {
    Save({Row(3, QStringLiteral("张三"), QStringLiteral("A1")), Row(4, QStringLiteral("李四"), QStringLiteral("A2"))},
         StaffColumns::Base);
    // The duty is set in the table directly, outside the sheet, so the next Replace has to carry
    // it over by number.
    db().Exec(QStringLiteral("update Staff_moninfo set sGw='出纳' where sNumber='A1'"));
    db().Exec(QStringLiteral("update Staff_moninfo set sGw='会计' where sNumber='A2'"));
    // A month-1 row of A2 with another duty must not leak into the start-of-period list.
    db().Exec(QStringLiteral("insert into Staff_moninfo (sMon, sName, sNumber, sGw) values (1, '李四', 'A3', '主任')"));
    // The list is reordered, and " A2" matches A2 once trimmed. A3 has a duty only in month 1, so
    // its start-of-period row gets none.
    Save({Row(3, QStringLiteral("李四"), QStringLiteral(" A2")), Row(4, QStringLiteral("赵六"), QStringLiteral("A3")),
          Row(5, QStringLiteral("张三"), QStringLiteral("A1"))},
         StaffColumns::Base);
    EXPECT_EQ(Col("sGw", "A1"), QStringLiteral("text:出纳"));
    EXPECT_EQ(Col("sGw", "A2"), QStringLiteral("text:会计"));
    EXPECT_EQ(Col("sGw", "A3"), QStringLiteral("null"));
}

// The duty of a number is its first stored row's that has one, found by the stored number
// trimmed, whatever order the month's rows are read in.
TEST_F(StartListWriterTest, TheFirstStoredRowOfANumberLendsItsDuty) {
    // C1 is stored as 'C1 ' with 出纳, then as 'C1' with 会计. C2 is stored with null, then with 司机.
    // The expected duties are 出纳, the first row found by trimmed number, and 司机, the first row
    // that has a duty.
    for (const char* row : {"'C1 ', '出纳')", "'C1', '会计')", "'C2', null)", "'C2', '司机')"})
        db().Exec(QStringLiteral("insert into Staff_moninfo (sMon, sName, sNumber, sGw) values (0, '某', ") +
                  QString::fromUtf8(row));
    // Loads these rows into shown, so the save replaces exactly this list.
    Show();
    Save({Row(3, QStringLiteral("甲"), QStringLiteral("C1")), Row(4, QStringLiteral("乙"), QStringLiteral("C2"))},
         StaffColumns::Base);
    EXPECT_EQ(Col("sGw", "C1"), QStringLiteral("text:出纳"));
    EXPECT_EQ(Col("sGw", "C2"), QStringLiteral("text:司机"));
}

TEST_F(StartListWriterTest, AFailingRowRollsEverythingBackAndIsNamed) {
    Save({Row(3, QStringLiteral("张三"), QStringLiteral("A1"))}, StaffColumns::Base);
    // The trigger aborts any insert of the name 坏行, which is the second row of the next save.
    db().Exec(
        QStringLiteral("create trigger boom before insert on Staff_moninfo when new.sName='坏行' "
                       "begin select raise(abort, 'refused'); end"));
    try {
        Save({Row(3, QStringLiteral("李四"), QStringLiteral("A2")),
              Row(4, QStringLiteral("坏行"), QStringLiteral("A3"))},
             StaffColumns::Base);
        FAIL() << "the save went through";
    } catch (const SaveFailure& e) {
        // row() gives sheet row 4, while the message counts from the first saved row: 4 − 3 + 1
        // gives "第2行".
        EXPECT_EQ(e.row(), 4);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("第2行"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("refused")));
    }
    // The A2 insert that came before the failure is undone as well, and the earlier list is left
    // as it was.
    EXPECT_EQ(Scalar(QStringLiteral("select group_concat(sNumber) from Staff_moninfo")), QStringLiteral("A1"));
    EXPECT_FALSE(db().InTransaction());

    AllputRow bad = Row(5, QStringLiteral("王五"), QStringLiteral("A5"));
    // A non-numeric text in the column that text[7] fills makes Replace throw SaveFailure.
    bad.text[7] = QStringLiteral("十年");
    EXPECT_THROW(Save({bad}, StaffColumns::Base), SaveFailure);
    EXPECT_EQ(Scalar(QStringLiteral("select group_concat(sNumber) from Staff_moninfo")), QStringLiteral("A1"));
}

// A number that stands twice in the list, as stored (trimmed), is refused before the stored
// list is touched, naming its second row; distinct numbers and rows without one are stored.
TEST_F(StartListWriterTest, ANumberTwiceInTheListIsRefusedBeforeAnythingIsWritten) {
    // Case one: " A1" and "A1\r\n" both trim to A1, so the third row, sheet row 5, is refused.
    // Case two: B2 at rows 4 and 5 is refused at 5, before the repeated A1 at row 6 is reached.
    // Case three, with blank numbers and case variants, is stored whole.
    const struct {
        std::vector<const char*> numbers;
        int refusedRow;  // 0: stored
        // The trimmed number the refusal message is expected to name.
        const char* number;
    } cases[] = {{{" A1", "B2", "A1\r\n"}, 5, "A1"},
                 {{"A1", "B2", "B2", "A1"}, 5, "B2"},
                 {{"", " ", "A1", "a1", "A1　"}, 0, ""}};
    for (const auto& k : cases) {
        // Each case starts from a one-row list holding A1. That row is replaced, so an A1 in the
        // new list does not clash with it.
        Save({Row(3, QStringLiteral("原有"), QStringLiteral("A1"))}, StaffColumns::Base);
        std::vector<AllputRow> rows;
        for (const char* n : k.numbers) rows.push_back(Row(3 + int(rows.size()), QStringLiteral("某"), n));
        try {
            Save(rows, StaffColumns::Base);
            EXPECT_EQ(k.refusedRow, 0) << k.numbers[0];
        } catch (const staffvalue::NumberTaken& e) {
            EXPECT_EQ(e.Row(), k.refusedRow) << k.numbers[0];
            // Both rows are named 某, so that name appears as both the refused row and its holder.
            EXPECT_EQ(e.Text(), staffvalue::NumberTwiceText(QStringLiteral("某"), k.number, QStringLiteral("某"),
                                                            Month::Start()));
        }
        // A refused case leaves the single earlier row. A stored case keeps one row per new row,
        // five in case three.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Staff_moninfo")),
                  QString::number(k.refusedRow ? 1 : rows.size()));
        EXPECT_FALSE(db().InTransaction());
    }
}

TEST_F(StartListWriterTest, LoadReadsTheStartOfPeriodListInEntryOrder) {
    const QString ins = QStringLiteral(
        "insert into Staff_moninfo (id, sMon, sName, sNumber, sWorks, sTyg, sIsok) values (?,?,?,?,?,?,?)");
    // The ids are inserted out of order, 9 before 4, and the month-1 row is excluded. The load
    // returns 甲 first, so it reads by id and not by insert order.
    db().Exec(ins, {9, 0, QStringLiteral("乙"), QStringLiteral("B"), 3, nullptr, QStringLiteral("0")});
    db().Exec(ins, {4, 0, QStringLiteral("甲"), QStringLiteral("A"), 2.5, QStringLiteral("是"), QStringLiteral("1")});
    db().Exec(ins, {5, 1, QStringLiteral("丙"), QStringLiteral("C"), 1, nullptr, QStringLiteral("1")});
    auto all = LoadMonthRows(db(), Month::Start());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0][0], QStringLiteral("甲"));
    // Column 6 holds sWorks as text, and column 17 holds sTyg.
    EXPECT_EQ(all[0][6], QStringLiteral("2.5"));
    EXPECT_EQ(all[0][17], QStringLiteral("是"));
    EXPECT_EQ(all[1][0], QStringLiteral("乙"));
    // A null sTyg comes back as an empty string.
    EXPECT_EQ(all[1][17], QString());
    // 乙 has sIsok "0", so month 0 has a row in error.
    EXPECT_TRUE(MonthHasErrorRows(db(), Month::Start()));

    // A view Vmon without start-of-period rows sends the load to V.
    db().Exec(QStringLiteral("drop view Vmon"));
    db().Exec(QStringLiteral("create view Vmon as select * from Staff_moninfo where sMon<>0"));
    // Both month-0 rows still come back after Vmon stops holding them.
    EXPECT_EQ(LoadMonthRows(db(), Month::Start()).size(), 2u);
}

}  // namespace
}  // namespace qm::test
