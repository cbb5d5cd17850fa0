// A message names a cell or a stored text by a piece of it: cut, its control characters shown,
// whatever was typed, pasted, imported or restored there. Each place below is given one hostile
// text (a name, an escape sequence, a "%1", a bell, then a million digits) and must show its
// start readable in a message a person can read.
#include "core/base/TextCheck.h"
#include "core/db/DataSet.h"
#include "core/files/DbfWriter.h"
#include "core/report/AvgPay.h"
#include "core/report/Fmt.h"
#include "core/report/PaymentList.h"
#include "core/report/RangeChoice.h"
#include "core/report/Upload.h"
#include "core/staff/MonputStore.h"
#include "core/staff/StaffListWriter.h"
#include "core/staff/StaffValues.h"
#include "core/unit/Gates.h"
#include "core/wage/WageSheet.h"
#include "tests/core/db/NumberedDataSet.h"
#include "tests/entry/staff/AllputTestSupport.h"

#include <functional>
#include <initializer_list>

namespace qm::test {
namespace {

class QuotedCells : public AllputFixture {
protected:
    // Returns an empty text when no box was shown, so a case that shows nothing fails the check
    // for the start below.
    QString LastShown() const { return ui.shown.empty() ? QString() : ui.shown.back().text; }
    // The upload's refusal of a start-of-period list of one person whose `columns` hold `text`.
    QString RegisterRefusal(std::initializer_list<const char*> columns, const QString& text) {
        // Clearing the table first leaves a single person, so the refusal can only come from that
        // row's hostile columns.
        db().Exec(QStringLiteral("delete from Staff_moninfo"));
        db().Exec(
            QStringLiteral("insert into Staff_moninfo (sMon, sName, sNumber, sTsex, sWorks) "
                           "values (0, '甲', 'A001', '男', 20)"));
        // The hostile text is bound as a parameter; only the fixed column names passed by each
        // case are spliced into the SQL.
        for (const char* column : columns)
            db().Exec(QStringLiteral("update Staff_moninfo set %1=?").arg(QLatin1String(column)), {text});
        // The unit code is a plain value here, so the refusal must come from the stored columns
        // and not from the code.
        return Uploaded(upload::Kind::StaffRegister, QStringLiteral("12345678X"));
    }
    QString Uploaded(upload::Kind kind, const QString& depNo) {
        // Run reports through ui and not through a return value, so its message is read back from
        // the last box shown.
        upload::Run(db(), ui, base.paths(), kind, depNo);
        return LastShown();
    }
    // Gives the exception's what() as UTF-8, or an empty text when f returns normally; the empty
    // text then fails the case's contains check.
    static QString Thrown(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

TEST_F(QuotedCells, EveryMessageShowsTheStartOfAHostileCellReadableAndStaysShort) {
    // With a million digits after the hostile start, a message that copied the whole cell would
    // break the 1500-character limit checked below.
    const QString hostile = QStringLiteral("甲\x1B[1m%1\a") + QString(1000000, u'9');
    // This is how a message must show the start: ESC and the bell written as \x1B and \x07, "%1"
    // kept as typed rather than filled in as an argument, then the first three digits.
    const QString start = QStringLiteral("甲\\x1B[1m%1\\x07999");
    // The hostile start, then 30 characters of two UTF-16 halves each (U+20000 on): the cut falls
    // between the two halves of one.
    QString pairs = hostile.left(11);
    // hostile.left(11) covers exactly what the escaped start shows (甲, ESC, "[1m", "%1", the bell,
    // three digits). Code points 0x20000 through 0x2001D are then appended, 30 characters of two
    // halves each.
    for (char32_t u = 0x20000; u < 0x2001E; ++u) pairs += QString::fromUcs4(&u, 1);
    // The cases run in this order over one database. Most cases that write a table clear it before
    // or after, so one case's rows don't show up in another's message.
    const std::pair<const char*, std::function<QString()>> cases[] = {
        {"batch sheet, work years",
         [&] {
             AllputSheet sheet(ctx, book, codes);
             PutRow(3, GoodRow(QStringLiteral("甲"), QStringLiteral("1")));
             // Set after PutRow, so the hostile text replaces the good row's work-years cell and
             // the save must refuse it in a box.
             book.SetCellText(3, kWorksCol, hostile);
             sheet.Save();
             return LastShown();
         }},
        {"a staff number twice", [&] { return staffvalue::NumberTwiceText(hostile, hostile, hostile, Month(2)); }},
        {"wage sheet, an amount", [&] { return WageNotNumberMessage(2, WageColumnHeader(3), hostile); }},
        {"wage sheet, an amount of characters outside the BMP",
         [&] { return WageNotNumberMessage(2, WageColumnHeader(3), pairs); }},
        // However many rows failed: the list is cut as well as each number.
        {"wage sheet, numbers off the roster", [&] { return WageRosterMessage(QStringList(50, hostile)); }},
        {"a wage number twice", [&] { return WageNumberTwiceMessage(Month(3), hostile, hostile, hostile); }},
        {"payment list, totals that are no number",
         [&] {
             db().Exec(QStringLiteral("delete from Wage_Info"));
             // Twelve rows, each with its own number formed by appending i. The problems text has
             // many totals to list and must still be cut.
             for (int i = 0; i < 12; ++i)
                 db().Exec(QStringLiteral("insert into Wage_Info (Smon, sNumber, sName, sTotal) values (1, ?, ?, ?)"),
                           {hostile + QString::number(i), hostile, hostile});
             // Month 1 to month 1, the only month the rows above were given.
             return report::PaymentProblemsText(report::BuildPaymentList(db(), 1, 1));
         }},
        {"register upload, a duty", [&] { return RegisterRefusal({"sGw"}, hostile); }},
        {"register upload, a person and a code text",
         [&] {
             return RegisterRefusal({"sName", "sTEdu"}, hostile);
         }},
        {"register upload, a number", [&] { return RegisterRefusal({"sNumber"}, hostile); }},
        {"register upload, work years", [&] { return RegisterRefusal({"sWorks"}, hostile); }},
        {"summaries' gate, months stored as text",
         [&] {
             db().Exec(
                 QStringLiteral("insert into Staff_moninfo (sMon, sName, sNumber, sIsok) values (?, '甲', '1', '0')"),
                 {hostile});
             // Read before the delete, so the gate lists the row with a text month; the delete
             // keeps that row out of later cases.
             const QString text = Gates(db(), state, ui).StaffErrorMonthList();
             db().Exec(QStringLiteral("delete from Staff_moninfo"));
             return text;
         }},
        {"range chooser, months stored as text",  // as many as there are: a year's are named
         [&] {
             // Twenty distinct text months is more than a year's twelve, so the message must name
             // only some of them.
             for (int i = 0; i < 20; ++i)
                 db().Exec(QStringLiteral("insert into Wage_Info (Smon, sNumber, sFlag) values (?, ?, '0')"),
                           {hostile + QString::number(i), QString::number(i)});
             // CheckMonthErrors reports through ui; its first shown text is returned after the
             // table is cleared.
             report::RangeChoice(db(), ui, report::RangeChoice::Twin::BA).CheckMonthErrors();
             db().Exec(QStringLiteral("delete from Wage_Info"));
             return ui.Texts().value(0);
         }},
        {"upload, the unit code", [&] { return Uploaded(upload::Kind::StaffRegister, hostile); }},
        {"summary upload, the unit name",
         [&] {
             // The unit code passed next is plain, so only this stored name can be what the upload
             // refuses.
             db().Exec(QStringLiteral("update Total_Info set frmc=?"), {hostile});
             return Uploaded(upload::Kind::WageSummary, QStringLiteral("12345678X"));
         }},
        {"a dBase number field",
         [&] { return Thrown([&] {
                   // One numeric field 15 wide with no decimals: a million digits cannot fit, so
                   // AddRecord is expected to throw.
                   dbf::Writer({{QStringLiteral("G11"), 'N', 15, 0}}).AddRecord({hostile});
               }); }},
        {"a text with a lone surrogate half",
         [&] {
             // The trailing lone high half makes the bound text invalid UTF-16, and the thrown
             // message must not carry that half on.
             return Thrown([&] { db().Exec(QStringLiteral("update Dep_Info set DepName=?"), {hostile + u'\xD800'}); });
         }},
        {"a report cell", [&] { return Thrown([&] { report::CellNumber(hostile); }); }},
        {"a report's wage cell",
         [&] { return Thrown([&] { report::AveragePay(report::PayRule::Quotient, hostile, QStringLiteral("3")); }); }},
        {"a stored text read as a number", [&] { return Thrown([&] { db::Value(hostile).AsInteger(); }); }},
        {"error list, every typed row it cannot store",  // one line a row, the first few of them
         [&] {
             WrongSaveReport skipped;
             // Rows 3 through 2999, 2997 in all. Each one is named through the callback, which
             // always answers the hostile text.
             for (int r = 3; r < 3000; ++r) skipped.noIdRows.push_back(r);
             return skipped.Note([&](int, int) { return hostile; });
         }},
        {"a grid's imported value",
         [&] {
             grid::TMemDataSet ds;
             OpenNumbered(ds, 1);
             // OpenNumbered is expected to give the dataset an "amount" field that refuses a text
             // that is no number.
             return Thrown([&] { ds.FieldByName(QStringLiteral("amount"))->SetAsString(hostile); });
         }},
    };
    for (const auto& [where, message] : cases) {
        SCOPED_TRACE(where);
        // Clearing the recorded boxes keeps each case's LastShown and Texts from reading an
        // earlier case's box.
        ui.Clear();
        const QString text = message();
        // Prints only the first 300 characters on failure, because the text may be long.
        EXPECT_TRUE(text.contains(start)) << text.left(300).toStdString();
        EXPECT_LT(text.size(), 1500);
        EXPECT_FALSE(text.contains(u'\x1B') || text.contains(u'\a'));
        EXPECT_FALSE(HasLoneSurrogate(text)) << text.left(300).toStdString();
    }
}

}  // namespace
}  // namespace qm::test
