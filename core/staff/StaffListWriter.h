#pragma once
// The one writer of the staff lists. The batch sheet's start-of-period list and a month's list
// replace their month with the rows of their checked sheet; the staff error list writes the rows
// it changed back to the stored rows they came from, by id, while those are as it read them.
// Every row is made a stored row the same way: the name cleaned, the number trimmed, texts
// stored as typed and a blank one null with its code, work years and codes as numbers; a row that
// holds something else is refused by the column it names. Everything runs in one transaction: on
// any failure nothing is stored.

#include "core/base/Month.h"
#include "core/base/UnitClass.h"
#include "core/db/MonthFingerprint.h"
#include "core/db/StaffTable.h"
#include "core/db/WriteBack.h"
#include "core/edit/SheetSave.h"
#include "core/staff/MonputStore.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace qm {

class Progress;
class TSheetBook;
class UiService;

// A save that failed and was rolled back: the sheet row being written (0: none, such as the
// commit) and the reason; told naming the row.
class SaveFailure : public SaveFailed {
public:
    SaveFailure(int row, QString name, QString reason);
    const QString& name() const { return name_; }
    const QString& reason() const { return reason_; }

private:
    QString name_;
    QString reason_;
};

// What a write-back of corrected rows did.
struct WrongSaveReport {
    int updated = 0;            // rows written
    std::vector<int> noIdRows;  // sheet rows without a stored id (inserted on the sheet): skipped
    std::vector<int> notFound;  // rows whose id is none the list read (another month's): skipped
    // A note for the person on the skipped rows, empty when none was skipped.
    QString Note(const CellReader& cell) const;
};

// The stored rows an error list read, by id: what its write-back compares the sheet with.
using ReadStaffRows = std::unordered_map<long long, StaffRecord>;

class StaffListWriter {
public:
    // The rows firstRow..lastRow of a checked sheet, read through `cell`; flags[i] is the sIsok of
    // row firstRow + i ("0" for a row without one).
    struct Rows {
        int firstRow, lastRow;
        const CellReader& cell;
        const std::vector<QString>& flags;
    };

    // The list of `month`, stored in the columns of `columns`.
    StaffListWriter(db::Connection& c, Month month, StaffColumns columns) : c_(c), month_(month), columns_(columns) {}

    // Replaces the month's stored list by the rows, in sheet order. Each number keeps the duty
    // (sGw) its replaced row had, which no sheet shows. Refused before anything is written, with
    // staffvalue::NumberTaken naming the second row, when one number stands on two rows; with
    // db::MonthNotLoaded when the sheet lost rows of its filling or the month is no longer what
    // `loaded` was loaded from. After a save `loaded` is the month just stored.
    void Replace(const Rows& rows, db::MonthLoad& loaded, Progress* pb = nullptr);

    // Writes back (db::WriteBack) the rows an error list changed, each to the stored row whose id
    // its column kStaffIdCol holds, among the rows the list read (`read`). Rows without such an
    // id or with work years that are not numbers are skipped and reported. Refused before
    // anything is written: with db::RowNotLoaded when the stored row behind a row to be written
    // is no longer the row read (another window or program wrote it meanwhile); with
    // staffvalue::NumberTaken when a row would carry a number another row of the month carries
    // once the rows are written.
    WrongSaveReport Update(const Rows& rows, const ReadStaffRows& read);

private:
    std::vector<db::RowBack<StaffRecord>> RowsBack(const Rows& rows, const ReadStaffRows& read,
                                                   WrongSaveReport& rep) const;
    // The stored row of sheet row `row`, into `rec`; the reason when a cell is not what its
    // column stores.
    std::optional<QString> Convert(const Rows& rows, int row, StaffRecord& rec) const;
    void RefuseNumberOnTwoRows(const Rows& rows) const;

    db::Connection& c_;
    Month month_;
    StaffColumns columns_;
};

}  // namespace qm
