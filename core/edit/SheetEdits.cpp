/*
 * Keeps an entry sheet's unsaved-edits flag and its load record, and asks the questions that guard
 * them. The constructor hooks the book's userEdited signal so that every edit sets the flag.
 * EndLoad records a load and clears the flag, and Filled sets it. The question methods read the
 * flag to decide whether to ask at all.
 */
#include "core/edit/SheetEdits.h"

#include "core/base/UiService.h"
#include "core/sheet/SheetBook.h"

namespace qm {

SheetEdits::SheetEdits(TSheetBook& book) : book_(book) {
    // The connection's context is the book, not this object, so it lasts as long as the book; the
    // destructor cuts it so that the lambda never reaches a destroyed SheetEdits.
    edited_ = QObject::connect(&book_, &TSheetBook::userEdited, &book_, [this] { dirty_ = true; });
}

SheetEdits::~SheetEdits() { QObject::disconnect(edited_); }

void SheetEdits::EndLoad(Month m, const db::RowsFingerprint& read, const db::WriteStamp& before, long long held) {
    if (loadedHook) loadedHook();
    load_.Loaded(m, read, before, held);
    dirty_ = false;
}

void SheetEdits::Filled(long long count, long long held) {
    load_.Filled(count, held);
    dirty_ = true;
}

bool AskLeaveRowsOut(UiService& ui, TSheetBook& book, int stopRow, int col, int shownRow, int left, int saving,
                     const QString& what, long long stored) {
    if (ui.AskYesNoDefaultNo(RowsLeftQuestion(shownRow, left, saving, what, stored))) return true;
    book.GoTo(stopRow, col);
    return false;
}

bool SheetEdits::SettleBeforeStoringForm(UiService& ui, const std::function<bool()>& save,
                                         const std::function<void()>& reload) {
    if (!dirty_) return true;
    switch (ui.MessageDlg(kSaveBeforeListQuestion, DlgKind::Confirmation, DlgButtons::YesNoCancel)) {
    case DlgAnswer::Yes: return save() && !dirty_;  // a refused, failed or partial save opens nothing
    case DlgAnswer::No: reload(); return true;
    default: return false;
    }
}

bool SheetEdits::MayClose(UiService& ui) const { return !dirty_ || ui.AskYesNoDefaultNo(kCloseUnsavedQuestion); }

bool SheetEdits::KeepOnReopen(db::Connection& c, UiService& ui, Month m, db::MonthSource& source,
                              const QString& question) const {
    // Not dirty answers false, so there is nothing to keep and the caller reloads; dirty with the
    // load still current answers true without asking; otherwise Yes gives the edits up and answers
    // false.
    if (!dirty_ || LoadIsCurrent(c, load_, m, source)) return dirty_;
    return !ui.AskYesNoDefaultNo(question);
}

}  // namespace qm
