/*
 * Drives the monthly staff list sheet for the month in month_, which SetMonth sets. Load clears
 * and styles the sheet, writes the month's stored rows and runs the opening check pass. Import
 * overwrites the sheet with another month's rows without storing them. Save hands the sheet to
 * SaveStaffSheet with a writer that replaces the month. Each of the three reports to edits_, which
 * Dirty, LoadsOnOpen and KeepOnReopen consult, and status_ keeps the count text the window shows.
 */
#include "core/staff/MonputSheet.h"

#include "core/base/Progress.h"
#include "core/base/RtlText.h"
#include "core/base/UiService.h"
#include "core/db/StaffTable.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/MonputStore.h"
#include "core/staff/StaffListWriter.h"
#include "core/staff/StaffRowRules.h"
#include "core/staff/StaffSheetSave.h"
#include "core/staff/StaffValues.h"

namespace qm {

namespace {

QString CountStatus(qsizetype n) { return QStringLiteral(" 共 %1 条").arg(n); }

}  // namespace

MonputSheet::MonputSheet(AppContext& ctx, TSheetBook& book, const CodeLists& codes)
    : book_(book), ctx_(ctx), codes_(codes), edits_(book) {}

void MonputSheet::Prepare() {
    book_.SetRowHeight(2, book_.MaxRow(), 310);
    // A dirty sheet keeps its texts, so a later save or KeepOnReopen can still use them.
    if (!edits_.Dirty())
        book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffShownAfreshCols, TSheetBook::ClearContents);
}

int MonputSheet::Load() {
    book_.BeginUpdate();
    // SetFont takes no range, so each font change follows the selection it styles and is followed
    // by a reset to cell 1,1.
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffLoadedCols, TSheetBook::ClearFormats);
    book_.SetSelection(1, 1, book_.MaxRow(), kStaffLoadedCols);
    book_.SetFont(QStringLiteral("fnt"), 8);
    book_.SetSelection(1, 1, 1, 1);
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffLoadedCols, TSheetBook::ClearContents);

    const UnitClass dep = ctx_.state.DepClass;
    ApplyStaffLayout(book_, dep, /*hideByWidth=*/true);
    book_.SetSelection(1, 1, book_.MaxRow(), kStaffFontCols);
    book_.SetFont(QStringLiteral("fnt"), 8);
    book_.SetSelection(kStaffFirstRow, 1, book_.MaxRow(), kStaffFontCols);
    // Data rows take size 10 here and go back to 8 once the check pass has run.
    book_.SetFont(QStringLiteral("fnt"), 10);
    book_.SetSelection(1, 1, 1, 1);

    ctx_.pb.SetPosition(0);
    // The stamp is taken before the read, so EndLoad can tell the rows read apart from writes that
    // land during the load.
    const db::WriteStamp before = SheetEdits::BeginLoad(ctx_.db);
    db::RowsFingerprint fingerprint;
    const std::vector<StaffTexts> rows = LoadMonthRows(ctx_.db, month_, &fingerprint);
    status_ = CountStatus(qsizetype(rows.size()));
    // held counts the rows the sheet could take, which can be fewer than the rows read.
    const long long held = PutStaffRows(book_, kStaffFirstRow, rows);

    StaffRowRules rules(book_, codes_, StaffForm::MonthlyList, dep);
    rules.CheckRows(StaffPass::Activation);
    book_.SetSelection(kStaffFirstRow, 1, book_.MaxRow(), kStaffFontCols);
    book_.SetFont(QStringLiteral("fnt"), 8);
    book_.SetSelection(kStaffFirstRow, 1, kStaffFirstRow, 1);
    book_.EndUpdate();
    // EndLoad runs after EndUpdate and records what this sheet was loaded from.
    edits_.EndLoad(month_, fingerprint, before, held);
    return int(rows.size());
}

// Only a first data cell that still has text after RtlTrim raises the question; an empty sheet is
// overwritten without asking.
MonputSheet::ImportResult MonputSheet::Import(std::optional<qm::Month> from) {
    // Yes gives every row on the sheet up: No is the default.
    if (!RtlTrim(book_.GetCellText(kStaffFirstRow, 1)).isEmpty() &&
        !ctx_.ui.AskYesNoDefaultNo(QStringLiteral("导入名单将覆盖上面显示名单，是否继续？")))
        return ImportResult::Declined;
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffFontCols, TSheetBook::ClearContents);
    // The sheet no longer shows what is stored; the month it replaces stays the one loaded.
    edits_.Filled(0, 0);
    // With no month, rows stays empty, so the cleared sheet ends with the no-data message and
    // edits_ at zero rows.
    const std::vector<StaffTexts> rows = from ? ImportMonthRows(ctx_.db, *from) : std::vector<StaffTexts>{};
    if (rows.empty()) {
        ctx_.ui.MessageDlg(QStringLiteral("名册内没有数据！"), DlgKind::Confirmation, DlgButtons::Ok);
        return ImportResult::Empty;
    }
    book_.BeginUpdate();
    // Filled gets the number of rows imported and how many of them the sheet held.
    edits_.Filled((long long)rows.size(), PutStaffRows(book_, kStaffFirstRow, rows));
    book_.EndUpdate();
    const QString n = QString::number(rows.size());
    ctx_.ui.MessageDlg(QStringLiteral("导入成功，共计") + n + QStringLiteral("人."), DlgKind::Confirmation,
                       DlgButtons::Ok);
    status_ = QStringLiteral("共") + n + QStringLiteral("条，未保存！");
    return ImportResult::Imported;
}

int MonputSheet::LastDataRow() const {
    // The scan stops at the first untrimmed empty name in column 1 or past MaxRow; a blank first
    // data row gives kStaffFirstRow - 1.
    int r = kStaffFirstRow;
    while (r <= book_.MaxRow() && !book_.GetCellText(r, 1).isEmpty()) ++r;
    return r - 1;
}

SheetSave MonputSheet::Save() {
    const UnitClass dep = ctx_.state.DepClass;
    const StaffSaveRun run = SaveStaffSheet(
        ctx_, book_, codes_,
        {StaffForm::MonthlyList, staffvalue::ListName(month_), month_, /*cleanNames=*/false,
         QStringLiteral("保存成功！"),
         /*savedAsConfirmation=*/false},
        [&](const StaffListWriter::Rows& rows) {
            // The writer replaces the month using dep's columns, given what edits_ recorded at
            // load.
            StaffListWriter(ctx_.db, month_, StaffColumnsFor(dep)).Replace(rows, edits_.Load(), &ctx_.pb);
        });
    // A save that stored nothing leaves status_ and edits_ as they were.
    if (!Stored(run.result)) return run.result;
    // run.last is the last saved row, so rows kStaffFirstRow through kStaffFirstRow + 4 give " 共 5
    // 条".
    status_ = CountStatus(run.last - kStaffFirstRow + 1);
    // Rows left out below an empty name are still the person's unsaved work.
    edits_.Saved(run.left > 0);
    return run.result;
}

QString MonputSheet::DiscardQuestion() const {
    return month_.Text() + QStringLiteral(
                               "月名单已在库中改动，上面名单的修改尚未保存。\n"
                               "是否放弃未保存的修改，重新显示库中的名单？");
}

bool MonputSheet::LoadsOnOpen(qm::Month month) {
    if (!edits_.Dirty()) return true;
    if (month == month_) return !KeepOnReopen();
    if (ctx_.ui.AskYesNoDefaultNo(month_.Text() + QStringLiteral("月名单尚未保存，是否放弃修改？"))) return true;
    ctx_.ui.Info(QStringLiteral("%1月名单的修改尚未保存，没有打开%2月名单。\n"
                                "请先保存%1月名单（或放弃其修改）后再打开%2月名单。")
                     .arg(month_.Text(), month.Text()));
    return false;
}

bool MonputSheet::KeepOnReopen() {
    StaffTable table(ctx_.db);
    return edits_.KeepOnReopen(ctx_.db, ctx_.ui, month_, table, DiscardQuestion());
}

}  // namespace qm
