/*
 * Reads a month's staff rows as sheet texts through StaffTable, writes them into a sheet row by
 * row, and checks the work-year cells that a save reads through a CellReader.
 */
#include "core/staff/MonputStore.h"

#include "core/base/TextCheck.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/StaffValues.h"

#include <algorithm>

namespace qm {

// Only the shown texts are kept, for every row of the month.
std::vector<StaffTexts> LoadMonthRows(db::Connection& c, Month month, db::RowsFingerprint* fingerprint) {
    return StaffTable(c).ReadSheetTexts(month, {}, fingerprint);
}

std::vector<StaffTexts> ImportMonthRows(db::Connection& c, Month fromMonth) {
    return StaffTable(c).ReadSheetTexts(fromMonth);
}

long long PutStaffRows(TSheetBook& book, int firstRow, const std::vector<StaffTexts>& rows) {
    int r = firstRow;
    for (const StaffTexts& t : rows) {
        // Text c-1 goes to column c, because sheet columns are 1-based.
        for (int c = 1; c <= kStaffSheetTexts; ++c) book.SetCellText(r, c, t[size_t(c - 1)]);
        ++r;
    }
    // Example: MaxRow 100, firstRow 3 and 120 rows give 98; a firstRow past MaxRow gives 0.
    return std::clamp<long long>(book.MaxRow() - firstRow + 1, 0, (long long)rows.size());
}

bool MonthHasErrorRows(db::Connection& c, Month month) { return StaffTable(c).HasFailedRows(month); }

std::vector<BadCell> FindNonNumericWorkYears(int firstRow, int lastRow, const CellReader& cell) {
    std::vector<BadCell> bad;
    for (int r = firstRow; r <= lastRow; ++r) {
        // A row that fails both cells adds two entries, the Works one first.
        if (!staffvalue::WorkYears(cell(r, kWorksCol))) bad.push_back({r, kWorksCol, QStringLiteral("参加工作年限")});
        if (!staffvalue::WorkYears(cell(r, kWorkCol))) bad.push_back({r, kWorkCol, QStringLiteral("其中本岗位年限")});
    }
    return bad;
}

}  // namespace qm
