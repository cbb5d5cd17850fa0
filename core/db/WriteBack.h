#pragma once
// The one way rows edited in a list are written back over the stored rows they were read from,
// for the staff error list, the wage error list and the single person's 修改 alike: of several
// rows for one stored row the last counts, and a row that leaves its stored row as it was read is
// not written. Then, in one transaction: a row whose stored row is no longer as it was read
// (changed, deleted, or its month stored anew) refuses everything (RowNotLoaded), so that what
// another window or program stored meanwhile is never undone; a row that would carry a number
// another row of its month carries once the rows are written refuses everything (NumberHeld), as
// the reports would count that number twice; the rows are updated and it commits. Any failure
// rolls it all back.

#include "core/base/Month.h"
#include "core/base/RtlText.h"
#include "core/db/Db.h"
#include "core/db/MonthFingerprint.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qm::db {

// A row written back: the sheet row it stands on (0: a form's fields), the stored row it
// writes, what that row is to hold, and the number (trimmed) and the name it gives it.
template <class Written>
struct RowBack {
    int row = 0;
    long long id = 0;
    Written rec;
    QString number, name;
};

// A write-back refused because sheet row `Row()` would give the person `Name()` the number
// `Number()`, which the person `Holder()` carries on another row of the month.
class NumberHeld : public std::runtime_error {
public:
    NumberHeld(int row, QString name, QString number, QString holder);
    int Row() const { return row_; }
    const QString& Name() const { return name_; }
    const QString& Number() const { return number_; }
    const QString& Holder() const { return holder_; }

private:
    int row_;
    QString name_, number_, holder_;
};

// A sheet row and the stored row, by id, it stands for.
using RowOnSheet = std::pair<int, long long>;

namespace writeback {

// A stored row of the month as the write-back sees it.
struct Person {
    long long id;
    QString number, name;  // the number trimmed
};

template <class Table>
std::vector<Person> PeopleOf(Table& table, Month m) {
    std::vector<Person> people;
    table.StepPeople(m, [&](long long id, std::string_view number, std::string_view name) {
        people.push_back({id, RtlTrim(QString::fromUtf8(number.data(), qsizetype(number.size()))),
                          QString::fromUtf8(name.data(), qsizetype(name.size()))});
    });
    return people;
}

// The rows to write, in sheet order: of several rows for one stored row the last, none that
// leaves its stored row as it was read.
template <class Written, class Read, class Same>
std::vector<const RowBack<Written>*> ToWrite(const std::vector<RowBack<Written>>& rows,
                                             const std::unordered_map<long long, Read>& read, Same same) {
    std::unordered_map<long long, const RowBack<Written>*> last;
    for (const RowBack<Written>& r : rows) last[r.id] = &r;
    std::vector<const RowBack<Written>*> writes;
    for (const auto& [id, r] : last)
        if (!same(*r, read.at(id))) writes.push_back(r);
    std::sort(writes.begin(), writes.end(), [](auto* a, auto* b) { return a->row < b->row; });
    return writes;
}

// Throws RowNotLoaded for the first of the rows whose stored row is no longer the row read.
template <class Table, class Read>
void RefuseRowsNotAsRead(Table& table, Month m, const std::vector<RowOnSheet>& rows,
                         const std::unordered_map<long long, Read>& read, const std::vector<Person>& people) {
    using Kind = RowNotLoaded::Kind;
    for (const auto& [row, id] : rows) {
        const Read& was = read.at(id);
        const std::optional<Read> now = table.Read(id);
        if (now && *now == was) continue;
        const QString number = RtlTrim(was.sNumber);
        // Gone, while the person stands on another row: the month was stored anew.
        const bool elsewhere = !number.isEmpty() && std::any_of(people.begin(), people.end(),
                                                                [&](const Person& p) { return p.number == number; });
        const Kind kind = now && now->sMon == m ? Kind::Changed : elsewhere ? Kind::StoredAgain : Kind::Removed;
        throw RowNotLoaded(kind, PersonWords(was.sName, was.sNumber), row);
    }
}

// Throws NumberHeld for the first row that would carry a number another row carries once the
// rows are written: the stored rows keep their numbers except those written, which take theirs.
template <class Written>
void RefuseNumberHeld(const std::vector<const RowBack<Written>*>& writes, const std::vector<Person>& people) {
    QSet<long long> written;
    for (const RowBack<Written>* w : writes) written.insert(w->id);
    QHash<QString, QString> holders;  // number -> the name that carries it
    for (const Person& p : people)
        if (!written.contains(p.id) && !p.number.isEmpty() && !holders.contains(p.number))
            holders.insert(p.number, p.name);
    for (const RowBack<Written>* w : writes) {
        if (w->number.isEmpty()) continue;
        if (const auto h = holders.constFind(w->number); h != holders.cend())
            throw NumberHeld(w->row, w->name, w->number, h.value());
        holders.insert(w->number, w->name);
    }
}

}  // namespace writeback

// Inside a transaction that then writes the rows (an accept, a delete): throws RowNotLoaded for
// the first of them whose stored row is no longer the row read, as a write-back does.
template <class Table, class Read>
void RefuseRowsNotAsRead(Table& table, Month m, const std::vector<RowOnSheet>& rows,
                         const std::unordered_map<long long, Read>& read) {
    if (!rows.empty()) writeback::RefuseRowsNotAsRead(table, m, rows, read, writeback::PeopleOf(table, m));
}

// Writes `rows` back over the rows `read` (by id) of month `m`, as above. `Table` reads a stored
// row (Read(id) -> std::optional<Read>), steps the month's ids, numbers and names (StepPeople)
// and updates a row (Update(id, const Written&) -> rows changed); `Read` has the stored row's
// sMon, sNumber and sName and compares as stored. `same(rowBack, read)`: writing the row over
// the row as it was read changes nothing. `at` is the sheet row being written when a statement
// fails (0: none, such as the commit). Answers the rows changed.
template <class Table, class Written, class Read, class Same>
int WriteBack(Connection& c, Table& table, Month m, const std::vector<RowBack<Written>>& rows,
              const std::unordered_map<long long, Read>& read, Same same, int& at) {
    at = 0;
    const std::vector<const RowBack<Written>*> writes = writeback::ToWrite(rows, read, same);
    if (writes.empty()) return 0;
    Transaction t(c);
    // Read inside the transaction: no other commit comes between these checks and the writes.
    const std::vector<writeback::Person> people = writeback::PeopleOf(table, m);
    std::vector<RowOnSheet> onSheet;
    for (const RowBack<Written>* w : writes) onSheet.emplace_back(w->row, w->id);
    writeback::RefuseRowsNotAsRead(table, m, onSheet, read, people);
    writeback::RefuseNumberHeld(writes, people);
    int changed = 0;
    for (const RowBack<Written>* w : writes) {
        at = w->row;
        changed += table.Update(w->id, w->rec);
    }
    at = 0;
    t.Commit();
    return changed;
}

}  // namespace qm::db
