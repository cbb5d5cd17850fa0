#pragma once
// The one way a sheet's save replaces a stored month, for the staff lists and the wages alike,
// in one transaction: the month must still hold exactly what the sheet was loaded from (else
// MonthNotLoaded, before anything is written); what the new rows take over from the old ones is
// read; the month's rows are deleted and the new ones inserted, the fingerprint of what they store
// taken from the values bound; the write stamp is taken while the transaction still holds the
// database, so that no other commit can come between; then it commits and `loaded` is the month
// just stored. Any failure rolls it all back and leaves `loaded` as it was.

#include "core/base/Month.h"
#include "core/db/Db.h"
#include "core/db/MonthFingerprint.h"

#include <functional>
#include <optional>

namespace qm::db {

// `Table` is a month's gateway (StaffTable, WageTable): a MonthSource that deletes a month and
// takes the fingerprint of the rows it inserts. `keep` reads what the new rows take over from
// the month's rows before they go (may be empty); `insert` inserts the new rows.
template <class Table>
void ReplaceMonth(Connection& c, Table& table, Month m, MonthLoad& loaded, const std::function<void()>& keep,
                  const std::function<void()>& insert) {
    Transaction t(c);
    // Only the month the sheet was loaded from is replaced, and only by all of its rows.
    CheckReplace(c, loaded, m, table);
    if (keep) keep();
    table.DeleteMonth(m);
    table.FingerprintInserts();
    insert();
    // What the month holds now, from the values bound (read back only when their stored form is not known).
    const std::optional<RowsFingerprint> written = table.InsertedFingerprint();
    const RowsFingerprint stored = written ? *written : table.FingerprintMonth(m);
    const WriteStamp at = StampOf(c);
    t.Commit();
    loaded.Loaded(m, stored, at, stored.rows);
}

}  // namespace qm::db
