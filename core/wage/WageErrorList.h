#pragma once
// The wage error list's work on its sheet model and the database, without widgets: list the
// month's failing wage rows, re-check them and update the rows it changed, accept the
// out-of-range totals it shows, delete a row, and export the listed people to a workbook. It
// writes a row only while the stored row is still as the list read it, so that a correction
// stored meanwhile by another window or program is never undone.

#include "core/base/AppContext.h"
#include "core/db/WageTable.h"
#include "core/db/WriteBack.h"
#include "core/edit/SheetEdits.h"
#include "core/wage/WageAudit.h"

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

    // 检查/合计/保存, in four steps as the wage sheet's save: read the rows the list shows (a
    // stored row without a name among them), check them (a bad amount refuses before anything is
    // written, BadNumbers), paint the checks, and write back each stored row the check or the
    // person changed (db::WriteBack, in one transaction): a row changed or stored anew elsewhere
    // since the load, or a number another row of the month carries, refuses it all, told by its
    // row (GivenUp: the person gave the edits up and the list shows the stored rows again); a row
    // the database refuses rolls every row back (Failed). Rows typed into the list have no stored
    // row: told. After a store the list is shown again.
    SheetSave Save();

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
    // A row the list shows, as read and as checked; `id` is the stored row it stands for.
    struct CheckedRow {
        int row = 0;
        std::optional<long long> id;
        WageLine line;
        WageCheck check;
    };
    std::vector<CheckedRow> ReadRows() const;
    // Checks the rows in turn; answers the first with an amount that is no number.
    std::optional<size_t> Check(const WageRoster& roster, std::vector<CheckedRow>& rows) const;
    void Paint(const std::vector<CheckedRow>& rows, size_t count);  // the first `count` rows
    SheetSave RefuseBadAmount(const CheckedRow& r);
    SheetSave Store(const std::vector<db::RowBack<WageSaveRow>>& back);
    static QString NotStoredText(const CheckedRow& r);

    AppContext& ctx_;
    TSheetBook& book_;
    qm::Month month_;
    int count_ = 0;
    bool stored_ = false;
    std::unordered_map<long long, WageRecord> read_;  // the listed rows as read, by id
    SheetEdits edits_;
};

}  // namespace qm
