/*
 * Reads one month's stored staff rows into rows for the error list, optionally filtered by their
 * sIsok flag. Each row keeps its sheet texts, its codes as text and the record as read. The unit's
 * name and code come from the first Dep_Info row.
 */
#include "core/staff/WrongStore.h"

namespace qm {

std::vector<WrongRow> LoadErrorRows(db::Connection& c, Month month, int mode) {
    std::vector<WrongRow> rows;
    for (const StaffRecord& r : StaffTable(c).ReadMonth(month)) {
        // Mode 0 the failed rows, 1 the passed ones, any other every row.
        if ((mode == 0 || mode == 1) && r.sIsok != (mode == 0 ? QStringLiteral("0") : QStringLiteral("1"))) continue;
        WrongRow w;
        w.id = r.id;
        w.texts = StaffTable::SheetTexts(r);
        for (size_t i = 0; i < w.codes.size(); ++i)
            if (r.code[i]) w.codes[i] = QString::number(*r.code[i]);
        w.stored = r;
        rows.push_back(std::move(w));
    }
    return rows;
}

UnitLabels ReadUnitLabels(db::Connection& c) {
    db::Query q(c);
    q.Open(QStringLiteral("select DepName, DepNo from Dep_Info limit 1"));
    // With no Dep_Info row, both labels come back empty.
    if (q.Eof()) return {};
    return {q.Fields(0).AsString(), q.Fields(1).AsString()};
}

}  // namespace qm
