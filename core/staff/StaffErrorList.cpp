#include "core/staff/StaffErrorList.h"

#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/StaffValues.h"
#include "core/staff/WrongStore.h"

namespace qm {

StaffErrorList::StaffErrorList(AppContext& ctx, TSheetBook& book, const CodeLists& codes, Month month)
    : ctx_(ctx), book_(book), codes_(codes), month_(month) {}

int StaffErrorList::LastRow() const {
    int r = kStaffFirstRow;
    while (r <= book_.MaxRow() && !book_.GetCellText(r, 1).isEmpty()) ++r;
    return r - 1;
}

int StaffErrorList::Load(int mode) {
    const std::vector<WrongRow> rows = LoadErrorRows(ctx_.db, month_, mode);
    read_.clear();
    book_.BeginUpdate();
    // The id and code columns go too, so no row keeps an id it does not belong to.
    book_.ClearRange(kStaffFirstRow, 1, book_.MaxRow(), kStaffIdCol, TSheetBook::ClearAll);
    int r = kStaffFirstRow;
    for (const WrongRow& w : rows) {
        for (int c = 1; c <= kStaffTextCols; ++c) book_.SetCellText(r, c, w.texts[size_t(c - 1)]);
        for (int c = kStaffFirstCode; c <= kStaffLastCode; ++c)
            book_.SetCellText(r, c, w.codes[size_t(c - kStaffFirstCode)]);
        book_.SetCellText(r, kStaffIdCol, QString::number(w.id));
        read_.emplace(w.id, w.stored);
        ++r;
    }
    book_.EndUpdate();
    return int(rows.size());
}

void StaffErrorList::Check(StaffPass pass) {
    StaffRowRules rules(book_, codes_, StaffForm::ErrorList, ctx_.state.DepClass);
    book_.BeginUpdate();
    rules.CheckRows(pass);
    book_.SetSelection(kStaffFirstRow, 1, book_.MaxRow(), 20);
    book_.SetFont(QStringLiteral("fnt"), 8);
    book_.SetSelection(kStaffFirstRow, 1, kStaffFirstRow, 1);
    book_.EndUpdate();
}

StaffErrorList::SaveResult StaffErrorList::Save() {
    if (book_.GetCellText(kStaffFirstRow, 1).isEmpty()) {
        ctx_.ui.Info(QStringLiteral("第一行没有数据。"));
        return SaveResult::Empty;
    }
    const int last = LastRow();
    ctx_.pb.SetPosition(0);
    StaffRowRules rules(book_, codes_, StaffForm::ErrorList, ctx_.state.DepClass);
    std::vector<QString> flags;
    book_.BeginUpdate();
    rules.BeginRun();
    for (int r = kStaffFirstRow; r <= last; ++r) {
        // Names are saved without blanks here too: the wage audit compares them.
        rules.ClearSpace(r);
        rules.CheckRow(r, StaffPass::Save);
        flags.push_back(rules.RowFlag());
    }
    book_.EndUpdate();

    const CellReader cell = [this](int r, int c) { return book_.GetCellText(r, c); };
    const QString what = staffvalue::ListName(month_);
    WrongSaveReport rep;
    StoreOutcome outcome = StoreOutcome::Failed;
    try {
        outcome = StoreOrTell(ctx_.ui, book_, what, [&] {
            // Every column of the row, whatever the unit's class: the list shows them all.
            rep =
                StaffListWriter(ctx_.db, month_, StaffColumns::All).Update({kStaffFirstRow, last, cell, flags}, read_);
        });
    } catch (const db::RowNotLoaded& e) {
        ctx_.pb.SetPosition(0);
        book_.GoTo(e.Row(), 1);
        // Yes gives the typed corrections up: No is the default.
        return ctx_.ui.AskYesNoDefaultNo(e.Question(what), kRefusedSaveKind) ? SaveResult::Reload : SaveResult::Refused;
    }
    if (outcome != StoreOutcome::Stored) {
        ctx_.pb.SetPosition(0);
        return outcome == StoreOutcome::Refused ? SaveResult::Refused : SaveResult::Failed;
    }
    ctx_.pb.SetPosition(100);
    ctx_.pb.SetPosition(0);
    if (ctx_.main) ctx_.main->RefreshInitialDataMenus();
    const QString note = rep.Note(cell);
    if (note.isEmpty()) return SaveResult::Stored;
    // The skipped rows keep what the person typed: no reload over them.
    for (const BadCell& b : rep.badNumbers) {
        book_.SetSelection(b.row, b.col, b.row, b.col);
        book_.SetPattern(TSheetBook::kMarkPattern, 200, 255);
    }
    ctx_.ui.MessageDlg(note, DlgKind::Warning, DlgButtons::Ok);
    return SaveResult::Skipped;
}

}  // namespace qm
