#pragma once
// The wage error list's work on its sheet model and the database, without widgets: list the
// month's failing wage rows, re-check them and update the rows it changed, accept the
// out-of-range totals it shows, delete a row, and export the listed people to a workbook. It
// writes a row only while the stored row is still as the list read it, so that a correction
// stored meanwhile by another window or program is never undone.

#include "core/base/AppContext.h"
#include "core/db/WageTable.h"
#include "core/edit/SheetEdits.h"

#include <QString>

#include <unordered_map>
#include <utility>
#include <vector>

namespace qm {

class TSheetBook;

// m + "月未输入从业工资错误信息"
QString WageErrorCaption(qm::Month month);
// "共有" + n + "条记录!"
QString WageErrorCountText(int n);

class WageErrorList {
public:
    WageErrorList(AppContext& ctx, TSheetBook& book, qm::Month month);

    qm::Month Month() const { return month_; }

    // Lists the month's rows with sFlag or wFlag "0", ordered by id, with their marks; each is
    // kept as read. Answers the number of rows (0: nothing left to correct).
    int Load();

    // Re-checks every listed row and updates, by its id and all in one transaction, each row the
    // check or the person changed. A row with a bad amount stops the run before anything is
    // written, and a row the database refuses rolls back every row; either is told by its row,
    // and the sheet keeps its edits. A row to be written whose stored row was changed or deleted
    // since the load refuses the whole run, naming the person; the person may give the edits up
    // and see the stored rows again (No, the default, keeps them). After a full run the list is
    // reloaded. Answers whether it ran through.
    bool Recheck();

    // Accepts the out-of-range totals of the rows the list shows (wFlag "1"), refused as the
    // re-check is when one of them changed since the load; then reloads, after asking (No the
    // default) when that gives typed corrections up. Answers whether it ran through.
    bool Accept();

    // Deletes the stored row behind a sheet row (no row read, e.g. the header: nothing), refused
    // as the re-check is when it changed since the load; then reloads, or, over corrections
    // typed in other rows, takes only that row off the sheet.
    void DeleteRow(int row);

    // Writes the listed numbers and names to ERROR/<m>月错误名单.xlsx and opens the folder.
    bool Export();

    // Rows on the sheet after the last Load.
    int Count() const { return count_; }
    // Whether a re-check, an accept or a delete has changed stored rows of the month.
    bool Stored() const { return stored_; }
    // Whether the list holds corrections typed or pasted since it was last loaded.
    bool Dirty() const { return edits_.Dirty(); }
    SheetEdits& Edits() { return edits_; }

private:
    // A sheet row and the stored row, by id, it writes to.
    using RowOnSheet = std::pair<int, long long>;
    // Inside a write's transaction: throws db::RowNotLoaded for the first of the rows whose
    // stored row is no longer the one read.
    void RefuseRowsNotAsRead(WageTable& table, const std::vector<RowOnSheet>& rows) const;
    // Tells why nothing was written and offers to show the stored rows again.
    void TellNotAsRead(const db::RowNotLoaded& e);

    AppContext& ctx_;
    TSheetBook& book_;
    qm::Month month_;
    int count_ = 0;
    bool stored_ = false;
    std::unordered_map<long long, WageRecord> read_;  // the listed rows as read, by id
    SheetEdits edits_;
};

}  // namespace qm
