#pragma once
// The staff error list's work on its sheet model and the database, without widgets: list the
// rows of one staff list stored with errors, check them, and write back the rows the list
// changed, each over the stored row it came from and only while that row is still as the list
// read it, so that a correction stored meanwhile by another window or program is never undone.
// TFrm_wrong keeps the widgets and forwards its buttons here.

#include "core/base/AppContext.h"
#include "core/edit/SheetEdits.h"
#include "core/staff/StaffListWriter.h"
#include "core/staff/StaffRowRules.h"

namespace qm {

struct CodeLists;
class TSheetBook;

class StaffErrorList {
public:
    StaffErrorList(AppContext& ctx, TSheetBook& book, const CodeLists& codes, Month month);

    // Clears the rows and shows the list's stored rows (mode 0 those with errors, 1 those that
    // passed, any other every row) with their codes and ids, in id order; each is kept as read,
    // for the save. Answers the count.
    int Load(int mode = 0);

    // The rows the list shows since its last load.
    int Count() const { return int(read_.size()); }

    // The checks of every row down to the first empty name, in the list's font.
    void Check(StaffPass pass);

    // Checks every row as every staff sheet does (SaveStaffSheet), then writes back the rows the
    // list changed (StaffListWriter::Update, db::WriteBack). NoData: no first row. SavedInPart:
    // rows were skipped, told, and stay as typed. GivenUp: a row written back changed since the
    // load, and the person gave the edits up: the stored rows are shown and checked again. Any
    // other refusal or failure was told, and the sheet keeps its edits; after a save the list is
    // to be shown again.
    SheetSave Save();

    // Whether the list holds corrections typed or pasted since it was last loaded.
    bool Dirty() const { return edits_.Dirty(); }
    // The list's edit state and its questions before typed work is given up.
    SheetEdits& Edits() { return edits_; }

private:
    AppContext& ctx_;
    TSheetBook& book_;
    const CodeLists& codes_;
    Month month_;
    ReadStaffRows read_;
    SheetEdits edits_;
};

}  // namespace qm
