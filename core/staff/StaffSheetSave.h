#pragma once
// The save of a staff sheet, one flow for the batch sheet, a month's list and the staff error
// list: the first row must hold a name; every row down to the first empty name is checked, its
// flag kept for the store; work years that are no number refuse the save, every such cell
// marked and the first few named in one box; rows filled below the first empty name are left
// out only when the person says so (No, the default, keeps them); then the sheet's write runs
// through StoreOrTell, which tells why it stored nothing. The current cell stays where it was,
// unless a refusal sends the person to a row.

#include "core/base/AppContext.h"
#include "core/edit/SheetEdits.h"
#include "core/staff/StaffListWriter.h"
#include "core/staff/StaffRowRules.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

struct CodeLists;
class TSheetBook;

// How a sheet saves.
struct StaffSaveWay {
    StaffForm form;
    // What the questions and refusals name: "期初名单", "3月名单".
    QString listName;
    // The month whose stored list the save replaces, so that the rows-left question says what
    // the save takes from it; none when rows are written back one by one (the error list).
    std::optional<Month> replaces;
    // Names lose their blanks before the checks, so that a name of blanks ends the list.
    bool cleanNames = false;
    // Shown when every row passed (empty: nothing); "出现错误，请核实！" when a row failed.
    QString savedText;
    bool savedAsConfirmation = false;  // a confirmation with Yes alone, else information
    // Shows the stored rows again when the person gives the edits up over rows written back that
    // changed since they were read (the error list); none for a sheet that replaces its month.
    std::function<void()> reload = {};
};

// What one save came to.
struct StaffSaveRun {
    SheetSave result = SheetSave::NoData;
    int last = 0;  // the last row saved
    int left = 0;  // rows filled below it, left out
    bool allValid = true;
    bool sexOrPartyFailed = false;  // the error list is to be offered whatever the save did next
};

// Work years that are not numbers, in one refusal: every cell named up to a few, then how many.
QString WorkYearsRefusal(const std::vector<BadCell>& bad, const CellReader& cell, const QString& listName);

// The flow above; `write` stores the checked rows (inside StoreOrTell). Changes the sheet's
// cells (names cleaned, marks) as the sheet's own work, not as edits.
StaffSaveRun SaveStaffSheet(AppContext& ctx, TSheetBook& book, const CodeLists& codes, const StaffSaveWay& way,
                            const std::function<void(const StaffListWriter::Rows&)>& write);

}  // namespace qm
