#pragma once
// What the staff sheets share of a stored list: a month's rows read (or those to import) and
// put into a sheet, the columns the sheets share, and the check of the work-year cells. The
// lists are written by StaffListWriter alone. No widgets: a sheet's cells are read through a
// CellReader.

#include "core/base/RtlText.h"
#include "core/base/UnitClass.h"
#include "core/db/Db.h"
#include "core/db/RowsFingerprint.h"
#include "core/db/StaffTable.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qm {

class Progress;
class TSheetBook;

// Staff sheet geometry shared by the monthly list and the staff error list, as the staff
// table's registry places its columns.
inline constexpr int kStaffIdCol = kStaffLastCodeCol + 1;        // the error list keeps the row's id here
inline constexpr int kWorksCol = SheetColOf(StaffPlain::Works);  // a number
inline constexpr int kWorkCol = SheetColOf(StaffPlain::Work);    // a number

// The shown texts of one stored staff row, in sheet column order.
using StaffTexts = std::array<QString, kStaffSheetTexts>;

// A cell of the sheet being saved, 1-based.
using CellReader = std::function<QString(int row, int col)>;

// Every stored row of the month, in id order (the sheet load); with `fingerprint`, the fingerprint
// of the rows read: what the sheet is then loaded from.
std::vector<StaffTexts> LoadMonthRows(db::Connection& c, Month month, db::RowsFingerprint* fingerprint = nullptr);
// Every row of `fromMonth`, whatever its sIsok, in id order (imports).
std::vector<StaffTexts> ImportMonthRows(db::Connection& c, Month fromMonth);
// Writes the texts of `rows` into the sheet from row `firstRow` on, one row each; answers how
// many of them the sheet holds (all, unless a row lay beyond any sheet).
long long PutStaffRows(TSheetBook& book, int firstRow, const std::vector<StaffTexts>& rows);
// Whether the month has rows with sIsOk '0'.
bool MonthHasErrorRows(db::Connection& c, Month month);

// A cell the save refuses, with the header of its column for the message.
struct BadCell {
    int row = 0;
    int col = 0;
    QString header;
};
// Work-year cells of rows first..last that are neither blank nor a number.
std::vector<BadCell> FindNonNumericWorkYears(int firstRow, int lastRow, const CellReader& cell);

}  // namespace qm
