#include "core/staff/AllputSheet.h"

#include "core/base/AppContext.h"
#include "core/base/Progress.h"
#include "core/base/RtlText.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/StaffTable.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/MonputStore.h"
#include "core/staff/StaffListWriter.h"
#include "core/staff/StaffRowRules.h"
#include "core/staff/StaffSheetSave.h"
#include "core/staff/StaffValues.h"
#include "core/staff/WrongStore.h"

#include <algorithm>

namespace qm {

using namespace staffcol;

AllputSheet::AllputSheet(AppContext& ctx, TSheetBook& book, const CodeLists& codes)
    : book_(book), ctx_(ctx), codes_(codes), edits_(book) {}

AllputSheet::~AllputSheet() = default;

void AllputSheet::ApplyLayout() {
    ApplyStaffLayout(book_, ctx_.state.DepClass);
    // The batch sheet spells two headers of the staff sheet its own way.
    book_.SetCellText(1, Number, QStringLiteral("   姓名     编号"));
    book_.SetCellText(1, Grade, QStringLiteral("具有国家评定的专业技术 等级"));
}

void AllputSheet::ResetFonts() {
    book_.SetSelection(1, 1, book_.MaxRow(), kStaffFontCols);
    book_.SetFont(QStringLiteral("fnt"), 8);
}

int AllputSheet::Load() {
    ctx_.pb.SetPosition(0);
    book_.BeginUpdate();
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffClearedCols, TSheetBook::ClearAll);
    const db::WriteStamp before = SheetEdits::BeginLoad(ctx_.db);
    db::RowsFingerprint fingerprint;
    const auto rows = LoadMonthRows(ctx_.db, Month::Start(), &fingerprint);
    status_ = QStringLiteral(" 共 ") + QString::number(rows.size()) + QStringLiteral(" 条");
    StaffRowRules rules(book_, codes_, StaffForm::BatchSheet, ctx_.state.DepClass);
    rules.BeginRun();
    int r = kStaffFirstRow;
    for (const auto& row : rows) {
        for (int c = 0; c < kStaffSheetTexts; ++c)
            if (!row[size_t(c)].isEmpty()) book_.SetCellText(r, c + 1, row[size_t(c)]);
        rules.CheckRow(r, StaffPass::LoadRecheck);
        ++r;
    }
    // The rows the sheet holds: every one, unless a row lay beyond any sheet.
    edits_.EndLoad(Month::Start(), fingerprint, before,
                   std::clamp<long long>(book_.MaxRow() - kStaffFirstRow + 1, 0, (long long)rows.size()));
    if (rules.SexOrPartyFailed()) errorsEnabled_ = true;
    // The labels name the first unit row, as they always have.
    const UnitLabels unit = ReadUnitLabels(ctx_.db);
    unitName_ = QStringLiteral("单位名称：") + unit.depName + QStringLiteral(" ");
    unitCode_ = QStringLiteral("单位法人代码：") + unit.depNo + QStringLiteral(" ");
    currentDepNo_ = unit.depNo;
    ResetFonts();
    book_.SetSelection(1, 1, 1, 1);
    book_.EndUpdate();
    return int(rows.size());
}

void AllputSheet::Recheck() {
    StaffRowRules rules(book_, codes_, StaffForm::BatchSheet, ctx_.state.DepClass);
    book_.BeginUpdate();
    rules.CheckRows(StaffPass::Activation, kStaffFirstRow);
    if (!rules.AllRowsValid()) errorsEnabled_ = true;
    ResetFonts();
    book_.SetSelection(kStaffFirstRow, 1, kStaffFirstRow, 1);
    book_.EndUpdate();
}

void AllputSheet::FillEditorLists() { FillStaffListObjects(book_, codes_); }

QStringList AllputSheet::BirthYears() {
    QStringList years;
    for (int y = 1932; y <= 2003; ++y) years << QString::number(y);
    return years;
}

SheetSave AllputSheet::Save() {
    errorsEnabled_ = false;
    const QString list = QStringLiteral("期初名单");
    const StaffSaveRun run = SaveStaffSheet(
        ctx_, book_, codes_,
        {StaffForm::BatchSheet, list, Month::Start(), /*cleanNames=*/true, QStringLiteral("[名册清单]保存成功！"),
         /*savedAsConfirmation=*/true},
        [&](const StaffListWriter::Rows& rows) {
            StaffListWriter(ctx_.db, Month::Start(), StaffColumnsFor(ctx_.state.DepClass))
                .Replace(rows, edits_.Load(), &ctx_.pb);
        });
    // A failed sex or party check enables the error list at once, whatever the save did next.
    errorsEnabled_ =
        run.sexOrPartyFailed || run.result == SheetSave::BadNumbers || run.result == SheetSave::SavedWithErrors;
    if (!Stored(run.result)) return run.result;
    // Rows left out below an empty name are still the person's unsaved work.
    edits_.Saved(run.left > 0);
    // The note that the sheet must be saved no longer holds: the count of the stored list does.
    status_ = QStringLiteral(" 共 ") + QString::number(run.last - kStaffFirstRow + 1) + QStringLiteral(" 条");
    const SheetRange current = book_.Selection();
    book_.BeginUpdate();
    ResetFonts();
    book_.SetSelection(current);
    book_.EndUpdate();
    if (ctx_.main) {
        if (run.allValid) ctx_.main->RefreshInitialDataMenus();  // after its success box, as it always has
        ctx_.main->RefreshMonthMenus();
        ctx_.main->RefreshInitialDataMenus();
    }
    ctx_.pb.SetPosition(100);
    ctx_.pb.SetPosition(0);
    return run.result;
}

bool AllputSheet::Clear() {
    if (!ctx_.main || !ctx_.main->N34Click()) return false;
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffClearedCols, TSheetBook::ClearAll);
    // The sheet now shows the list as stored: none.
    const db::WriteStamp before = SheetEdits::BeginLoad(ctx_.db);
    const db::RowsFingerprint stored = StaffTable(ctx_.db).FingerprintMonth(Month::Start());
    edits_.EndLoad(Month::Start(), stored, before, 0);
    status_ = QStringLiteral(" 共 0 条");
    return true;
}

void AllputSheet::PasteFixup() { ApplyAboveSizePaste(book_, ctx_.state.DepClass, book_.LastPaste()); }

bool AllputSheet::ErrorListHasRows() {
    book_.SetSelection(1, 1, 1, 1);
    // Only the start-of-period rows: the list the error list then shows.
    if (MonthHasErrorRows(ctx_.db, Month::Start())) return true;
    ctx_.ui.ConfirmYesOnly(QStringLiteral("没有错误信息！"));
    errorsEnabled_ = false;
    return false;
}

}  // namespace qm
