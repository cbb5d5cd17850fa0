#include "core/wage/WageErrorList.h"

#include "core/db/WageTable.h"

#include "core/base/RtlText.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/Db.h"
#include "core/sheet/SheetBook.h"
#include "core/wage/WageAudit.h"
#include "core/wage/WageErrorExport.h"
#include "core/wage/WageSheet.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qm {
namespace {

constexpr int kLastClearedCol = 13;

// A sheet row that holds nothing the list reads.
bool BlankRow(const TSheetBook& book, int r) {
    for (int c = wagecol::Number; c <= wagecol::N4; ++c)
        if (!RtlTrim(book.GetCellText(r, c)).isEmpty()) return false;
    return RtlTrim(book.GetCellText(r, wagecol::Id)).isEmpty();
}

// The rows the re-check writes, in sheet order: each with the id it updates.
struct Pending {
    int row;
    long long id;
    WageRecord values;
};

// The first written row that would carry a number another row of the month carries once the
// rows are written: stored rows keep their numbers except those the list rewrites. Answers the
// pending row and the name of the other row; nothing when every number stands once.
std::optional<std::pair<const Pending*, QString>> NumberTwice(WageTable& table, Month month,
                                                              const std::vector<Pending>& pending) {
    QHash<long long, const Pending*> written;  // of two list rows with one id, the later is written
    for (const Pending& p : pending) written.insert(p.id, &p);
    QHash<QString, QString> holders;  // number -> the name that carries it
    for (const WageTable::Person& s : table.ReadPeople(month)) {
        const QString number = RtlTrim(s.number);
        if (!written.contains(s.id) && !number.isEmpty() && !holders.contains(number)) holders.insert(number, s.name);
    }
    for (const Pending& p : pending) {
        if (written.value(p.id) != &p || p.values.sNumber.isEmpty()) continue;
        if (const auto h = holders.constFind(p.values.sNumber); h != holders.cend())
            return std::make_pair(&p, h.value());
        holders.insert(p.values.sNumber, p.values.sName);
    }
    return std::nullopt;
}

// An amount as a write compares it with what was read: a whole amount is stored as an integer
// whatever was bound.
bool SameAmount(const db::Value& a, const db::Value& b) {
    using K = db::Value::Kind;
    if (a.IsNull() || b.IsNull() || a.kind() == K::Text || b.kind() == K::Text) return a == b;
    return a.AsFloat() == b.AsFloat();
}

// Whether writing `rec` over the row as it was read changes it.
bool Changes(const WageRecord& rec, const WageRecord& read) {
    return rec.sNumber != read.sNumber || rec.sName != read.sName || rec.sFlag != read.sFlag ||
           rec.wFlag != read.wFlag || !SameAmount(rec.sN1, read.sN1) || !SameAmount(rec.sN2, read.sN2) ||
           !SameAmount(rec.sN3, read.sN3) || !SameAmount(rec.sN4, read.sN4) || !SameAmount(rec.sTotal, read.sTotal);
}

}  // namespace

QString WageErrorCaption(qm::Month month) { return month.Text() + QStringLiteral("月未输入从业工资错误信息"); }

QString WageErrorCountText(int n) { return QStringLiteral("共有") + QString::number(n) + QStringLiteral("条记录!"); }

WageErrorList::WageErrorList(AppContext& ctx, TSheetBook& book, qm::Month month)
    : ctx_(ctx), book_(book), month_(month), edits_(book) {}

int WageErrorList::Load() {
    const std::vector<WageRecord> rows = WageTable(ctx_.db).ReadFailed(month_);
    const WageRoster roster = WageRoster::Load(ctx_.db, month_);
    read_.clear();
    for (const WageRecord& rec : rows) read_.emplace(rec.id, rec);
    const WageLimits limits;
    book_.BeginUpdate();
    book_.ClearRange(kWageFirstRow, 1, book_.MaxRow(), kLastClearedCol, TSheetBook::ClearAll);
    for (size_t i = 0; i < rows.size(); ++i) {
        const WageRecord& rec = rows[i];
        const int r = int(i) + kWageFirstRow;
        book_.SetCellText(r, wagecol::Number, rec.sNumber);
        book_.SetCellText(r, wagecol::Name, rec.sName);
        int c = 3;
        for (const db::Value* v : {&rec.sN1, &rec.sN2, &rec.sN3, &rec.sN4, &rec.sTotal})
            book_.SetCellText(r, c++, v->AsString());
        book_.SetCellText(r, wagecol::Id, QString::number(rec.id));
        const std::optional<QString> staffName = roster.NameOf(RtlTrim(rec.sNumber));
        if (staffName && *staffName == RtlTrim(rec.sName))
            UnmarkCells(book_, r, 1, 2);
        else
            MarkCells(book_, r, 1, 2);
        const QString w = rec.wFlag.value_or(QString());
        if ((w == QLatin1String("0") || w.isEmpty()) && !limits.StoredInRange(rec.sTotal))
            MarkCells(book_, r, wagecol::Total, wagecol::Total);
    }
    book_.SetSelection(1, 1, 1, 1);
    book_.EndUpdate();
    count_ = int(rows.size());
    edits_.ShowsStored();
    return count_;
}

bool WageErrorList::Recheck() {
    const WageRoster roster = WageRoster::Load(ctx_.db, month_);
    const WageAudit audit(roster);
    // Every row is checked and painted first; only a sheet without a bad amount is written, all
    // rows in one transaction, so a refusal or a failure leaves the stored month as it was.
    // What each stored row is to hold comes from the last sheet row of its id; none when that
    // row leaves it as it was read.
    std::unordered_map<long long, std::optional<Pending>> last;
    QStringList notStored;  // rows typed into the list: no stored row to update
    // Every row the list shows, a stored row whose name is empty among them: it is checked and
    // written as the others, so that no correction below it is dropped.
    const int lastRow = book_.LastUsedRow();
    for (int r = kWageFirstRow; r <= lastRow; ++r) {
        if (BlankRow(book_, r)) continue;
        WageLine line;
        ReadWageLine(book_, r, line);
        const WageCheck c = audit.Check(line, NameCleanup::TrimOnly);
        if (c.badColumn) {
            MarkCells(book_, r, c.badColumn, c.badColumn);
            book_.GoTo(r, c.badColumn);
            TellWage(ctx_.ui, WageNotNumberMessage(r, WageColumnHeader(c.badColumn),
                                                   line.amounts[size_t(c.badColumn - wagecol::N1)]));
            return false;
        }
        book_.SetCellText(r, wagecol::Total, c.totalText);
        UnmarkCells(book_, r, wagecol::N1, wagecol::N4);
        if (!c.n[0]) MarkCells(book_, r, wagecol::N1, wagecol::N1);  // no basic wage
        if (c.sFlag)
            UnmarkCells(book_, r, 1, 2);
        else if (c.listed)
            MarkCells(book_, r, 2, 2);
        else
            MarkCells(book_, r, 1, 2);
        if (c.wFlag)
            UnmarkCells(book_, r, wagecol::Total, wagecol::Total);
        else
            MarkCells(book_, r, wagecol::Total, wagecol::Total);

        // Inserted or pasted rows carry no id: there is no stored row to update. A row whose
        // number was cleared is still updated (flagged), so its corrected amounts are not dropped.
        bool idOk = false;
        const qint64 id = RtlTrim(book_.GetCellText(r, wagecol::Id)).toLongLong(&idOk);
        const auto was = idOk ? read_.find(id) : read_.end();
        if (was == read_.end()) {
            notStored << (idOk ? QStringLiteral("第%1行（%2）不是本表读入的行，未保存。")
                               : QStringLiteral(
                                     "第%1行（%2）是在本表中插入的行，不在数据库中，未保存；请在工资表中添加。"))
                             .arg(WageShownRow(r))
                             .arg(QuotedText(c.name));
            continue;
        }
        // An emptied amount becomes null, so the stored amounts always add up to sTotal.
        WageRecord rec;
        rec.sMon = month_;
        rec.sNumber = c.number;
        rec.sName = c.name;
        rec.sN1 = AmountValue(c.n[0]);
        rec.sN2 = AmountValue(c.n[1]);
        rec.sN3 = AmountValue(c.n[2]);
        rec.sN4 = AmountValue(c.n[3]);
        rec.sTotal = c.total;
        rec.wFlag = c.WFlagText();
        rec.sFlag = c.SFlagText();
        if (Changes(rec, was->second))
            last[id] = Pending{r, id, rec};
        else
            last[id].reset();
    }
    std::vector<Pending> pending;
    for (auto& [id, p] : last)
        if (p) pending.push_back(std::move(*p));
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.row < b.row; });
    std::vector<RowOnSheet> rows;
    for (const Pending& p : pending) rows.emplace_back(p.row, p.id);

    int at = 0;
    int changed = 0;
    try {
        db::Transaction tx(ctx_.db);
        WageTable table(ctx_.db);
        // First whether the rows are still as read: a month stored anew elsewhere holds every
        // number again, on rows this list never read.
        RefuseRowsNotAsRead(table, rows);
        // One number on two rows of the month would count its wages twice: refused, naming both.
        if (const auto twice = NumberTwice(table, month_, pending)) {
            book_.GoTo(twice->first->row, wagecol::Number);
            ctx_.ui.RefuseSave(WageNumberTwiceMessage(month_, twice->first->values.sName, twice->first->values.sNumber,
                                                      twice->second));
            return false;
        }
        for (const Pending& p : pending) {
            at = p.row;
            changed += table.Update(p.id, p.values);
        }
        at = 0;
        tx.Commit();
    } catch (const db::RowNotLoaded& e) {
        TellNotAsRead(e);
        return false;
    } catch (const db::Error& e) {
        // A failing commit belongs to no one row.
        TellWage(ctx_.ui, at > 0 ? WageRowFailedMessage(at, e.Text())
                                 : QStringLiteral("保存失败，本月已存的数据未改动：\r") + e.Text());
        return false;
    }
    if (changed > 0) stored_ = true;
    if (!notStored.isEmpty()) TellWage(ctx_.ui, FirstLines(notStored));
    Load();
    return true;
}

void WageErrorList::RefuseRowsNotAsRead(WageTable& table, const std::vector<RowOnSheet>& rows) const {
    if (rows.empty()) return;
    std::unordered_map<long long, WageRecord> now;
    for (WageRecord& r : table.ReadMonth(month_)) now.emplace(r.id, std::move(r));
    using Kind = db::RowNotLoaded::Kind;
    for (const auto& [row, id] : rows) {
        const WageRecord& was = read_.at(id);
        const auto it = now.find(id);
        if (it != now.end() && it->second == was) continue;
        Kind kind = it != now.end() ? Kind::Changed : Kind::Removed;
        // Gone, while the person stands on another row: the month was stored anew.
        const QString number = RtlTrim(was.sNumber);
        if (kind == Kind::Removed && !number.isEmpty() &&
            std::any_of(now.begin(), now.end(), [&](const auto& n) { return RtlTrim(n.second.sNumber) == number; }))
            kind = Kind::StoredAgain;
        throw db::RowNotLoaded(kind, db::PersonWords(was.sName, was.sNumber), row);
    }
}

void WageErrorList::TellNotAsRead(const db::RowNotLoaded& e) {
    book_.GoTo(e.Row(), wagecol::Number);
    // Yes gives the typed corrections up: No is the default.
    if (ctx_.ui.AskYesNoDefaultNo(e.Question(month_.Text() + QStringLiteral("月工资")), kRefusedSaveKind)) Load();
}

bool WageErrorList::Accept() {
    // The list is shown again after the accept: typed corrections are given up only on Yes.
    if (Dirty() && !ctx_.ui.AskYesNoDefaultNo(kReloadUnsavedQuestion)) return false;
    // Only the totals the list shows, as it read them: one stored meanwhile is not accepted unseen.
    std::vector<RowOnSheet> shown;
    QSet<long long> seen;
    for (int r = kWageFirstRow; r <= book_.MaxRow(); ++r) {
        bool ok = false;
        const qint64 id = RtlTrim(book_.GetCellText(r, wagecol::Id)).toLongLong(&ok);
        if (!ok || seen.contains(id)) continue;
        seen.insert(id);
        if (const auto was = read_.find(id); was != read_.end() && was->second.wFlag == QLatin1String("0"))
            shown.emplace_back(r, id);
    }
    int accepted = 0;
    try {
        db::Transaction tx(ctx_.db);
        WageTable table(ctx_.db);
        RefuseRowsNotAsRead(table, shown);
        for (const auto& [row, id] : shown) accepted += table.AcceptTotal(id);
        tx.Commit();
    } catch (const db::RowNotLoaded& e) {
        TellNotAsRead(e);
        return false;
    }
    if (accepted > 0) stored_ = true;
    book_.ClearRange(kWageFirstRow, wagecol::Total, book_.MaxRow(), wagecol::Total, TSheetBook::ClearFormats);
    Load();
    TellWage(ctx_.ui, QStringLiteral("工资审核性错误确认成功！"));
    return true;
}

void WageErrorList::DeleteRow(int row) {
    if (row < 2) return;
    bool ok = false;
    const qint64 id = RtlTrim(book_.GetCellText(row, wagecol::Id)).toLongLong(&ok);
    if (!ok || !read_.contains(id)) return;
    try {
        db::Transaction tx(ctx_.db);
        WageTable table(ctx_.db);
        RefuseRowsNotAsRead(table, {{row, id}});
        if (table.DeleteRow(id) > 0) stored_ = true;
        tx.Commit();
    } catch (const db::RowNotLoaded& e) {
        TellNotAsRead(e);
        return;
    }
    if (!Dirty()) {
        Load();
        return;
    }
    // Corrections typed in other rows stay as typed: only the deleted row leaves the sheet.
    book_.DeleteRows(row, 1);
    read_.erase(id);
    --count_;
}

bool WageErrorList::Export() {
    // The header row goes out as well; the rows in use end at the first empty name, so a row
    // stored without a number is listed too.
    std::vector<std::pair<QString, QString>> rows;
    for (int r = 1; r <= book_.MaxRow() && !book_.GetCellText(r, wagecol::Name).isEmpty(); ++r)
        rows.emplace_back(book_.GetCellText(r, wagecol::Number), book_.GetCellText(r, wagecol::Name));
    return ExportWageErrorWorkbook(ctx_.ui, ctx_.pb, ctx_.paths, month_, rows);
}

}  // namespace qm
