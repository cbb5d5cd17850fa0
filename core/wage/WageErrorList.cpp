#include "core/wage/WageErrorList.h"

#include "core/db/WageTable.h"

#include "core/base/RtlText.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/Db.h"
#include "core/db/WriteBack.h"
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

// An amount as a write compares it with what was read: a whole amount is stored as an integer
// whatever was bound.
bool SameAmount(const std::optional<double>& written, const db::Value& read) {
    if (!written || read.IsNull()) return !written && read.IsNull();
    return read.kind() != db::Value::Kind::Text && read.AsFloat() == *written;
}

// Whether writing the checked row over the row as it was read changes nothing.
bool Unchanged(const db::RowBack<WageSaveRow>& b, const WageRecord& read) {
    const WageSaveRow& w = b.rec;
    const auto flag = [](bool f) { return std::optional<QString>(f ? QStringLiteral("1") : QStringLiteral("0")); };
    return b.number == read.sNumber && b.name == read.sName && flag(w.sFlag) == read.sFlag &&
           flag(w.wFlag) == read.wFlag && SameAmount(w.sN[0], read.sN1) && SameAmount(w.sN[1], read.sN2) &&
           SameAmount(w.sN[2], read.sN3) && SameAmount(w.sN[3], read.sN4) && SameAmount(w.sTotal, read.sTotal);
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

SheetSave WageErrorList::Save() {
    std::vector<CheckedRow> rows = ReadRows();
    const WageRoster roster = WageRoster::Load(ctx_.db, month_);
    const std::optional<size_t> bad = Check(roster, rows);
    // The rows checked are painted, those above a bad amount as well; nothing is written then.
    Paint(rows, bad.value_or(rows.size()));
    if (bad) return RefuseBadAmount(rows[*bad]);
    QStringList notStored;  // rows typed into the list: no stored row to update
    std::vector<db::RowBack<WageSaveRow>> back;
    for (const CheckedRow& r : rows) {
        if (r.id && read_.contains(*r.id))
            back.push_back({r.row, *r.id, StoredRow(r.check, month_), r.check.number, r.check.name});
        else
            notStored << NotStoredText(r);
    }
    const SheetSave stored = Store(back);
    if (!qm::Stored(stored)) return stored;
    if (!notStored.isEmpty()) TellWage(ctx_.ui, FirstLines(notStored));
    Load();
    const bool passed =
        std::all_of(rows.begin(), rows.end(), [](const CheckedRow& r) { return r.check.sFlag && r.check.wFlag; });
    return passed ? SheetSave::Saved : SheetSave::SavedWithErrors;
}

std::vector<WageErrorList::CheckedRow> WageErrorList::ReadRows() const {
    // Every row the list shows, a stored row whose name is empty among them: it is checked and
    // written as the others, so that no correction below it is dropped.
    std::vector<CheckedRow> rows;
    const int lastRow = book_.LastUsedRow();
    for (int r = kWageFirstRow; r <= lastRow; ++r) {
        if (BlankRow(book_, r)) continue;
        CheckedRow row;
        row.row = r;
        ReadWageLine(book_, r, row.line);
        bool idOk = false;
        const qint64 id = RtlTrim(book_.GetCellText(r, wagecol::Id)).toLongLong(&idOk);
        if (idOk) row.id = id;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<size_t> WageErrorList::Check(const WageRoster& roster, std::vector<CheckedRow>& rows) const {
    const WageAudit audit(roster);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].check = audit.Check(rows[i].line, NameCleanup::TrimOnly);
        if (rows[i].check.badColumn) return i;
    }
    return std::nullopt;
}

void WageErrorList::Paint(const std::vector<CheckedRow>& rows, size_t count) {
    const SheetRange current = book_.Selection();  // the marks move the selection, not the person
    book_.BeginUpdate();
    for (size_t i = 0; i < count; ++i) PaintCheckedRow(book_, rows[i].row, rows[i].check, WagePainting::ErrorList);
    book_.SetSelection(current);
    book_.EndUpdate();
}

SheetSave WageErrorList::RefuseBadAmount(const CheckedRow& r) {
    // Refused before anything is written: the stored month stays as it was.
    const int bad = r.check.badColumn;
    MarkCells(book_, r.row, bad, bad);
    book_.GoTo(r.row, bad);
    TellWage(ctx_.ui, WageNotNumberMessage(r.row, WageColumnHeader(bad), r.line.amounts[size_t(bad - wagecol::N1)]));
    return SheetSave::BadNumbers;
}

QString WageErrorList::NotStoredText(const CheckedRow& r) {
    // Inserted or pasted rows carry no id: there is no stored row to update. A row whose number
    // was cleared is still updated (flagged), so its corrected amounts are not dropped.
    return RowWords(WageShownRow(r.row), r.check.name) +
           (r.id ? QStringLiteral("不是本表读入的行，未保存。")
                 : QStringLiteral("是在本表中插入的行，不在数据库中，未保存；请在工资表中添加。"));
}

SheetSave WageErrorList::Store(const std::vector<db::RowBack<WageSaveRow>>& back) {
    int at = 0;
    const auto write = [&] {
        try {
            WageTable table(ctx_.db);
            if (db::WriteBack(ctx_.db, table, month_, back, read_, Unchanged, at) > 0) stored_ = true;
        } catch (const db::NumberHeld& e) {
            // One number on two rows of the month would count its wages twice.
            throw RowRefusal(e.Row(), wagecol::Number,
                             WageNumberTwiceMessage(month_, e.Name(), e.Number(), e.Holder()));
        } catch (const db::Error& e) {
            // A failing commit belongs to no one row.
            throw SaveFailed(at,
                             at > 0 ? WageRowFailedMessage(at, e.Text())
                                    : QStringLiteral("保存失败，本月已存的数据未改动：\r") + e.Text(),
                             DlgKind::Confirmation);
        }
    };
    return StoreOrTell(ctx_.ui, book_, month_.Text() + QStringLiteral("月工资"), write, [this] { Load(); });
}

bool WageErrorList::Accept() {
    // The list is shown again after the accept: typed corrections are given up only on Yes.
    if (Dirty() && !ctx_.ui.AskYesNoDefaultNo(kReloadUnsavedQuestion)) return false;
    // Only the totals the list shows, as it read them: one stored meanwhile is not accepted unseen.
    std::vector<db::RowOnSheet> shown;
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
    const SheetSave r = StoreOrTell(
        ctx_.ui, book_, month_.Text() + QStringLiteral("月工资"),
        [&] {
            db::Transaction tx(ctx_.db);
            WageTable table(ctx_.db);
            db::RefuseRowsNotAsRead(table, month_, shown, read_);
            for (const auto& [row, id] : shown) accepted += table.AcceptTotal(id);
            tx.Commit();
        },
        [this] { Load(); });
    if (!qm::Stored(r)) return false;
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
    const SheetSave r = StoreOrTell(
        ctx_.ui, book_, month_.Text() + QStringLiteral("月工资"),
        [&] {
            db::Transaction tx(ctx_.db);
            WageTable table(ctx_.db);
            db::RefuseRowsNotAsRead(table, month_, {{row, id}}, read_);
            if (table.DeleteRow(id) > 0) stored_ = true;
            tx.Commit();
        },
        [this] { Load(); });
    if (!qm::Stored(r)) return;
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
