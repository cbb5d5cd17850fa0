#include "core/staff/StaffErrorList.h"

#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/StaffSheetSave.h"
#include "core/staff/StaffValues.h"
#include "core/staff/WrongStore.h"

namespace qm {

StaffErrorList::StaffErrorList(AppContext& ctx, TSheetBook& book, const CodeLists& codes, Month month)
    : ctx_(ctx), book_(book), codes_(codes), month_(month), edits_(book) {}

namespace {}

int StaffErrorList::Load(int mode) {
    const std::vector<WrongRow> rows = LoadErrorRows(ctx_.db, month_, mode);
    read_.clear();
    book_.BeginUpdate();
    // The id and code columns go too, so no row keeps an id it does not belong to.
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffIdCol, TSheetBook::ClearAll);
    int r = kStaffFirstRow;
    for (const WrongRow& w : rows) {
        for (int c = 1; c <= kStaffSheetTexts; ++c) book_.SetCellText(r, c, w.texts[size_t(c - 1)]);
        for (int c = kStaffFirstCodeCol; c <= kStaffLastCodeCol; ++c)
            book_.SetCellText(r, c, w.codes[size_t(c - kStaffFirstCodeCol)]);
        book_.SetCellText(r, kStaffIdCol, QString::number(w.id));
        read_.emplace(w.id, w.stored);
        ++r;
    }
    book_.EndUpdate();
    edits_.ShowsStored();
    return int(rows.size());
}

void StaffErrorList::Check(StaffPass pass) {
    StaffRowRules rules(book_, codes_, StaffForm::ErrorList, ctx_.state.DepClass);
    book_.BeginUpdate();
    rules.CheckRows(pass);
    book_.SetSelection(kStaffFirstRow, 1, book_.MaxRow(), kStaffFontCols);
    book_.SetFont(QStringLiteral("fnt"), 8);
    book_.SetSelection(kStaffFirstRow, 1, kStaffFirstRow, 1);
    book_.EndUpdate();
}

SheetSave StaffErrorList::Save() {
    const QString what = staffvalue::ListName(month_);
    WrongSaveReport rep;
    // Names are saved without blanks here too: the wage audit compares them. The rows go back
    // one by one, so the save replaces no list.
    StaffSaveWay way{StaffForm::ErrorList, what, std::nullopt, /*cleanNames=*/true, {}, false};
    way.reload = [this] {
        Load();
        Check(StaffPass::LoadRecheck);
    };
    const StaffSaveRun run = SaveStaffSheet(ctx_, book_, codes_, way, [&](const StaffListWriter::Rows& rows) {
        // Every column of the row, whatever the unit's class: the list shows them all.
        rep = StaffListWriter(ctx_.db, month_, StaffColumns::All).Update(rows, read_);
    });
    if (!Stored(run.result)) {
        ctx_.pb.SetPosition(0);
        return run.result;
    }
    ctx_.pb.SetPosition(100);
    ctx_.pb.SetPosition(0);
    if (ctx_.main) ctx_.main->RefreshInitialDataMenus();
    const QString note = rep.Note([this](int r, int c) { return book_.GetCellText(r, c); });
    if (note.isEmpty()) return run.result;
    // The skipped rows keep what the person typed: no reload over them.
    ctx_.ui.MessageDlg(note, DlgKind::Warning, DlgButtons::Ok);
    return SheetSave::SavedInPart;
}

}  // namespace qm
