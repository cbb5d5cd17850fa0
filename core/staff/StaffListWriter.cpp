#include "core/staff/StaffListWriter.h"

#include "core/base/ByteIndex.h"
#include "core/base/Progress.h"
#include "core/base/RtlText.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/MonthReplace.h"
#include "core/db/NumberTwice.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/StaffValues.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qm {

SaveFailure::SaveFailure(int row, QString name, QString reason)
    : std::runtime_error(reason.toStdString()), row_(row), name_(std::move(name)), reason_(std::move(reason)) {}

QString SaveFailure::Message() const {
    if (row_ <= 0) return QStringLiteral("保存失败：%1\n已保存的数据没有改变。").arg(reason_);
    return QStringLiteral("保存失败：第%1行（%2）：%3\n已保存的数据没有改变。")
        .arg(StaffShownRow(row_))
        .arg(QuotedText(name_), reason_);
}

QString WrongSaveReport::Note(const CellReader& cell) const {
    QStringList lines;
    const auto who = [&](int r) { return QuotedText(CleanName(cell(r, 1))); };
    for (int r : noIdRows)
        lines << QStringLiteral("第%1行（%2）是在本表中插入的行，不在数据库中，未保存；请在原名册中添加。")
                     .arg(StaffShownRow(r))
                     .arg(who(r));
    for (const BadCell& b : badNumbers) lines << BadCellMessage(b, who(b.row)) + QStringLiteral("该行未保存。");
    for (int r : notFound)
        lines << QStringLiteral("第%1行（%2）不是本表读入的行，未保存。").arg(StaffShownRow(r)).arg(who(r));
    return FirstLines(lines);
}

StoreOutcome StoreOrTell(UiService& ui, TSheetBook& book, const QString& what, const std::function<void()>& store) {
    try {
        store();
        return StoreOutcome::Stored;
    } catch (const db::MonthNotLoaded& e) {
        ui.RefuseSave(e.Message(what));
        return StoreOutcome::Refused;
    } catch (const staffvalue::NumberTaken& e) {
        book.GoTo(e.Row(), SheetColOf(StaffPlain::Number));
        ui.RefuseSave(e.Text());
        return StoreOutcome::Refused;
    } catch (const SaveFailure& f) {
        if (f.row() > 0) book.GoTo(f.row(), 1);
        ui.MessageDlg(f.Message(), DlgKind::Error, DlgButtons::Ok);
        return StoreOutcome::Failed;
    }
}

namespace {

StoredText TextOrNull(const QString& s) { return RtlTrim(s).isEmpty() ? StoredText() : StoredText(s); }

// The row's flag; a row the checks gave none fails.
QString FlagOf(const StaffListWriter::Rows& rows, int row) {
    const size_t i = size_t(row - rows.firstRow);
    return i < rows.flags.size() ? rows.flags[i] : QStringLiteral("0");
}

}  // namespace

std::optional<QString> StaffListWriter::Convert(const Rows& rows, int row, StaffRecord& rec) const {
    const CellReader& cell = rows.cell;
    rec.sName = CleanName(cell(row, 1));
    rec.sNumber = RtlTrim(cell(row, 2));
    rec.sBirth = TextOrNull(cell(row, 6));
    for (int col : {kWorksCol, kWorkCol}) {
        const auto v = staffvalue::WorkYears(cell(row, col));
        if (!v) return QStringLiteral("“%1”不是数字").arg(staffvalue::ColumnName(col));
        (col == kWorksCol ? rec.sWorks : rec.sWork) = *v;
    }
    for (int i = 0; i < kStaffAttrCount; ++i) {
        const StaffAttr a = StaffAttr(i);
        if (!Stores(columns_, a)) continue;
        // A blank text is null, and so is its code, whatever the code cell holds.
        rec.Text(a) = TextOrNull(cell(row, StaffTextColOf(a)));
        rec.Code(a).reset();
        const QString code = RtlTrim(cell(row, StaffCodeColOf(a)));
        if (!rec.Text(a) || code.isEmpty()) continue;
        const std::optional<int> v = RtlStrToInt(code);
        if (!v) return QStringLiteral("“%1”的代码无效").arg(QString::fromUtf8(AttrRow(a).caption));
        rec.Code(a) = *v;
    }
    rec.sIsok = FlagOf(rows, row);
    return std::nullopt;
}

void StaffListWriter::RefuseNumberOnTwoRows(const Rows& rows) const {
    const CellReader& cell = rows.cell;
    if (const auto twice = FindNumberTwice(std::max(0, rows.lastRow - rows.firstRow + 1),
                                           [&](int i) { return cell(rows.firstRow + i, 2); })) {
        const int at = rows.firstRow + twice->second;
        throw staffvalue::NumberTaken(
            at, staffvalue::NumberTwiceText(cell(at, 1), twice->number, cell(rows.firstRow + twice->first, 1), month_));
    }
}

void StaffListWriter::Replace(const Rows& rows, db::MonthLoad& loaded, Progress* pb) {
    // Two rows of one number would count each wage row of it twice.
    RefuseNumberOnTwoRows(rows);
    const int count = std::max(rows.lastRow - rows.firstRow + 1, 1);
    int row = 0;
    StaffRecord rec;
    rec.sMon = month_;
    try {
        StaffTable table(c_, columns_);
        // The sheets show no duty: each number keeps the one its replaced row had (the first row of a number wins).
        ByteMap duty;
        std::string numberSpare, dutySpare;
        const auto keepDuties = [&] {
            table.StepDuties(month_, [&](long long id, std::string_view number, std::string_view gw) {
                duty.Put(db::TrimBlankBytes(db::AsRead(number, numberSpare)), db::AsRead(gw, dutySpare), id);
            });
        };
        const auto insert = [&] {
            for (row = rows.firstRow; row <= rows.lastRow; ++row) {
                if (const std::optional<QString> bad = Convert(rows, row, rec)) throw SaveFailure(row, rec.sName, *bad);
                const db::Utf8Text key(rec.sNumber);
                const std::optional<std::string_view> d = key.Valid() ? duty.Find(key.View()) : std::nullopt;
                rec.sGw = d ? StoredText(QString::fromUtf8(d->data(), qsizetype(d->size()))) : StoredText();
                table.Insert(rec);
                if (pb) pb->SetPosition(int(qint64(row - rows.firstRow + 1) * 100 / count));
            }
            row = 0;  // what fails from here names no row
        };
        db::ReplaceMonth(c_, table, month_, loaded, keepDuties, insert);
    } catch (const db::MonthNotLoaded&) {
        if (pb) pb->SetPosition(0);
        throw;
    } catch (const SaveFailure&) {
        if (pb) pb->SetPosition(0);
        throw;
    } catch (const db::Error& e) {
        if (pb) pb->SetPosition(0);
        throw SaveFailure(row, row > 0 ? QString(rec.sName) : QString(), e.Text());
    }
    if (pb) pb->SetPosition(0);
}

// The rows to write, in sheet order: each sheet row with an id the list read is what that stored
// row is to hold, a later row of one id over an earlier; a row that leaves its stored row as it
// was read is nothing to write.
std::vector<StaffListWriter::RowWrite> StaffListWriter::ChangedRows(const Rows& rows, const ReadStaffRows& read,
                                                                    WrongSaveReport& rep) const {
    const CellReader& cell = rows.cell;
    std::unordered_map<long long, std::optional<RowWrite>> last;
    StaffRecord rec;
    for (int row = rows.firstRow; row <= rows.lastRow; ++row) {
        bool idOk = false;
        const long long id = RtlTrim(cell(row, kStaffIdCol)).toLongLong(&idOk);
        if (!idOk) {
            rep.noIdRows.push_back(row);
            continue;
        }
        const auto was = read.find(id);
        if (was == read.end()) {
            rep.notFound.push_back(row);
            continue;
        }
        if (const std::vector<BadCell> bad = FindNonNumericWorkYears(row, row, cell); !bad.empty()) {
            rep.badNumbers.insert(rep.badNumbers.end(), bad.begin(), bad.end());
            continue;
        }
        if (const std::optional<QString> bad = Convert(rows, row, rec)) throw SaveFailure(row, rec.sName, *bad);
        // What the write leaves alone is compared as it was read.
        rec.id = id;
        rec.sMon = month_;
        rec.sGw = was->second.sGw;
        if (rec == was->second)
            last[id].reset();
        else
            last[id] = RowWrite{row, id, rec};
    }
    std::vector<RowWrite> writes;
    for (auto& [id, w] : last)
        if (w) writes.push_back(std::move(*w));
    std::sort(writes.begin(), writes.end(), [](const RowWrite& a, const RowWrite& b) { return a.row < b.row; });
    return writes;
}

// Refuses the write of a row whose stored row is no longer the one the list read: writing over
// it would undo what another window or program stored meanwhile.
void StaffListWriter::RefuseRowsNotAsRead(StaffTable& table, const std::vector<RowWrite>& writes,
                                          const ReadStaffRows& read) const {
    using Kind = db::RowNotLoaded::Kind;
    for (const RowWrite& w : writes) {
        const StaffRecord& was = read.at(w.id);
        const std::optional<StaffRecord> now = table.Read(w.id);
        if (now && *now == was) continue;
        const QString number = RtlTrim(was.sNumber);
        // Gone, while the person stands on another row: the month was stored anew.
        const Kind kind = now && now->sMon == month_                                ? Kind::Changed
                          : !number.isEmpty() && table.NumberHolder(month_, number) ? Kind::StoredAgain
                                                                                    : Kind::Removed;
        throw db::RowNotLoaded(kind, db::PersonWords(was.sName, was.sNumber), w.row);
    }
}

// Refuses, before anything is written, a row that would carry a number another row of the month
// carries once the rows are written: the stored rows keep their numbers except those written,
// which take the sheet's.
void StaffListWriter::RefuseNumberOfAnotherRow(StaffTable& table, const std::vector<RowWrite>& writes) const {
    QSet<long long> written;
    for (const RowWrite& w : writes) written.insert(w.id);
    QHash<QString, QString> holders;  // number -> the name that carries it
    table.StepPeople(month_, [&](long long id, std::string_view number, std::string_view name) {
        const QString n = RtlTrim(QString::fromUtf8(number.data(), qsizetype(number.size())));
        if (!written.contains(id) && !n.isEmpty() && !holders.contains(n))
            holders.insert(n, QString::fromUtf8(name.data(), qsizetype(name.size())));
    });
    for (const RowWrite& w : writes) {
        if (w.rec.sNumber.isEmpty()) continue;
        if (const auto h = holders.constFind(w.rec.sNumber); h != holders.cend())
            throw staffvalue::NumberTaken(w.row,
                                          staffvalue::NumberTwiceText(w.rec.sName, w.rec.sNumber, h.value(), month_));
        holders.insert(w.rec.sNumber, w.rec.sName);
    }
}

WrongSaveReport StaffListWriter::Update(const Rows& rows, const ReadStaffRows& read) {
    WrongSaveReport rep;
    const std::vector<RowWrite> writes = ChangedRows(rows, read, rep);
    const RowWrite* at = nullptr;
    try {
        db::Transaction t(c_);
        StaffTable table(c_, columns_);
        // Read inside the transaction: no other commit comes between these checks and the writes.
        RefuseRowsNotAsRead(table, writes, read);
        RefuseNumberOfAnotherRow(table, writes);
        for (const RowWrite& w : writes) {
            at = &w;
            rep.updated += table.Update(w.id, w.rec);
        }
        at = nullptr;
        t.Commit();
    } catch (const db::Error& e) {
        throw SaveFailure(at ? at->row : 0, at ? at->rec.sName : QString(), e.Text());
    }
    return rep;
}

}  // namespace qm
