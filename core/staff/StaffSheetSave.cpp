#include "core/staff/StaffSheetSave.h"

#include "core/base/Progress.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/StaffTable.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/StaffValues.h"

namespace qm {

namespace {

// A refusal names this many cells; the rest are counted. Every one is marked on the sheet.
constexpr size_t kBadCellsNamed = 5;

// The rows down to the first empty name, checked; their flags for the store.
struct CheckedRows {
    int last = kStaffFirstRow - 1;
    std::vector<QString> flags;
};

CheckedRows CheckRows(TSheetBook& book, StaffRowRules& rules, bool cleanNames) {
    CheckedRows rows;
    rules.BeginRun();
    for (int r = kStaffFirstRow; r <= book.MaxRow() && !book.GetCellText(r, 1).isEmpty(); ++r) {
        if (cleanNames) {
            rules.ClearSpace(r);
            if (book.GetCellText(r, 1).isEmpty()) break;  // a name of blanks ends the list
        }
        rules.CheckRow(r, StaffPass::Save);
        rows.flags.push_back(rules.RowFlag());
        rows.last = r;
    }
    return rows;
}

}  // namespace

QString WorkYearsRefusal(const std::vector<BadCell>& bad, const CellReader& cell, const QString& listName) {
    QStringList named;
    for (size_t i = 0; i < bad.size() && i < kBadCellsNamed; ++i) {
        const BadCell& b = bad[i];
        named << QStringLiteral("%1的%2%3")
                     .arg(RowWords(StaffShownRow(b.row), cell(b.row, 1)), b.header, QuotedText(cell(b.row, b.col)));
    }
    const QString more = bad.size() > kBadCellsNamed ? QStringLiteral("等%1处").arg(bad.size()) : QString();
    return QStringLiteral(
               "参加工作年限和本岗位年限须填数字（最多两位小数）：%1%2不是这样的数字。\n请改正后再保存，%3未保存。")
        .arg(named.join(QStringLiteral("、")), more, listName);
}

StaffSaveRun SaveStaffSheet(AppContext& ctx, TSheetBook& book, const CodeLists& codes, const StaffSaveWay& way,
                            const std::function<void(const StaffListWriter::Rows&)>& write) {
    StaffSaveRun run;
    const SheetRange current = book.Selection();  // where the person was: the view stays there
    if (book.GetCellText(kStaffFirstRow, 1).isEmpty()) {
        ctx.ui.Info(QStringLiteral("第一行没有数据。"));
        return run;
    }
    ctx.pb.SetPosition(0);

    // The checks touch only the sheet; the store is one transaction for the whole list.
    StaffRowRules rules(book, codes, way.form, ctx.state.DepClass);
    book.BeginUpdate();
    const CheckedRows rows = CheckRows(book, rules, way.cleanNames);
    run.last = rows.last;
    run.sexOrPartyFailed = rules.SexOrPartyFailed();
    const CellReader cell = [&book](int r, int c) { return book.GetCellText(r, c); };
    // Work years go into number columns, which would take any text.
    const std::vector<BadCell> bad = FindNonNumericWorkYears(kStaffFirstRow, rows.last, cell);
    for (const BadCell& b : bad) rules.Mark(b.row, b.col);
    book.SetSelection(current);  // the marks moved the selection, not the person
    book.EndUpdate();
    if (!bad.empty()) {
        book.GoTo(bad.front().row, bad.front().col);
        ctx.ui.Info(WorkYearsRefusal(bad, cell, way.listName));
        run.result = SheetSave::BadNumbers;
        return run;
    }

    // Rows filled below the first empty name would be lost without a word.
    const int stop = rows.last + 1;
    const int saving = rows.last - kStaffFirstRow + 1;
    run.left = book.FilledRowsFrom(stop, 1, kStaffSheetTexts);
    if (run.left > 0) {
        const long long stored = way.replaces ? StaffTable(ctx.db).CountMonth(*way.replaces) : 0;
        if (!AskLeaveRowsOut(ctx.ui, book, stop, 1, StaffShownRow(stop), run.left, saving, way.listName, stored)) {
            run.result = SheetSave::Cancelled;
            return run;
        }
    }

    const SheetSave stored = StoreOrTell(
        ctx.ui, book, way.listName,
        [&] {
            write({kStaffFirstRow, rows.last, cell, rows.flags});
        },
        way.reload);
    if (!Stored(stored)) {
        run.result = stored;
        return run;
    }
    book.SetSelection(current);
    run.allValid = rules.AllRowsValid();
    run.result = run.allValid ? SheetSave::Saved : SheetSave::SavedWithErrors;
    if (!way.savedText.isEmpty()) {
        if (!run.allValid)
            ctx.ui.ConfirmYesOnly(QStringLiteral("出现错误，请核实！"));
        else if (way.savedAsConfirmation)
            ctx.ui.ConfirmYesOnly(way.savedText);
        else
            ctx.ui.Info(way.savedText);
    }
    return run;
}

}  // namespace qm
