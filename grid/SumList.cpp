/*
 * Keeps footer totals for a data set current without recounting on every change. TDBSum holds one
 * total and reports each property change to its collection, which asks the owning producer for a
 * full recount unless a BeginUpdate/EndUpdate bracket is open. The producer listens to the data
 * set. On open, or when the filter changes, it clears the totals and walks every record. On edit,
 * insert, post, cancel and delete it adjusts each total by the current record's old and new share.
 * With virtual records on a data set that is not sequenced, it also keeps the walked bookmarks in
 * data set order, and these stand in for record numbers and the record count.
 */
#include "grid/SumList.h"

#include <algorithm>

namespace qm::grid {

// ---------------------------------------------------------------- TDBSum

void TDBSum::SetGroupOperation(TGroupOperation v) {
    // Returning early on an unchanged value avoids a full recount.
    if (v == op_) return;
    op_ = v;
    Changed();
}

void TDBSum::SetFieldName(const QString& v) {
    if (v == fieldName_) return;
    fieldName_ = v;
    Changed();
}

void TDBSum::Assign(const TDBSum& src) {
    op_ = src.op_;
    fieldName_ = src.fieldName_;
    OldValue = src.OldValue;
    SumValue = src.SumValue;
    OutOfRange = src.OutOfRange;
    // Outside an update bracket this starts the owner's recount, which may replace the copied
    // SumValue.
    Changed();
}

void TDBSum::Accumulate(std::optional<TCurrency> v) {
    // Once set, OutOfRange stays until Clear resets it at the next recount.
    if (!v || !AddCurrency(SumValue, *v)) OutOfRange = true;
}

void TDBSum::Changed() {
    if (collection_) collection_->Update();
}

// ---------------------------------------------------------------- TDBSumCollection

TDBSum* TDBSumCollection::Add() {
    // A new total triggers a recount so it gets its value at once, unless an update bracket is
    // open.
    items_.push_back(std::make_unique<TDBSum>(this));
    Update();
    return items_.back().get();
}

void TDBSumCollection::Delete(TDBSum* item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
    // A pointer that this collection does not hold is ignored.
    if (it == items_.end()) return;
    items_.erase(it);
    Update();
}

void TDBSumCollection::Clear() {
    items_.clear();
    Update();
}

void TDBSumCollection::EndUpdate() {
    // Only the outermost EndUpdate recounts: Begin, Begin, End leaves the count at 1 and does
    // nothing, and the next End recounts. An unmatched EndUpdate at 0 does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) Update();
}

void TDBSumCollection::Update() {
    if (updateCount_ == 0 && owner_) owner_->RecalcAll();
}

TDBSum* TDBSumCollection::GetSumByOpAndFName(TGroupOperation op, const QString& fieldName) const {
    for (const auto& s : items_)
        if (s->GroupOperation() == op && s->FieldName() == fieldName) return s.get();
    return nullptr;
}

void TDBSumCollection::Assign(const TDBSumCollection& src) {
    // Each copied item's Assign calls Changed, so the bracket turns one recount per item into one
    // at the end.
    BeginUpdate();
    items_.clear();
    for (const auto& s : src.items_) {
        items_.push_back(std::make_unique<TDBSum>(this));
        items_.back()->Assign(*s);
    }
    EndUpdate();
}

// ---------------------------------------------------------------- TDBSumListProducer

TDBSumListProducer::TDBSumListProducer() : sums_(std::make_unique<TDBSumCollection>(this)) {}

// Passing false removes the listener without Clear, so SumListChanged does not fire during
// destruction.
TDBSumListProducer::~TDBSumListProducer() { Deactivate(false); }

void TDBSumListProducer::Assign(const TDBSumListProducer& src) {
    SetActive(src.active_);
    SetExternalRecalc(src.externalRecalc_);
    sums_->Assign(*src.sums_);
    // The data set is set last, so when active, the recount on the new data set uses the sums
    // already copied.
    SetDataSet(src.dataSet_);
    OnRecalcAll = src.OnRecalcAll;
    SumListChanged = src.SumListChanged;
}

void TDBSumListProducer::SetActive(bool v) {
    if (v == active_) return;
    if (v)
        Activate(true);
    else
        Deactivate(true);
}

void TDBSumListProducer::Activate(bool recalc) {
    active_ = true;
    // Hooks go in first, because RecalcAll returns at once without them.
    InstallHooks();
    if (recalc) RecalcAll();
}

void TDBSumListProducer::Deactivate(bool clear) {
    active_ = false;
    RemoveHooks();
    if (clear) Clear();
}

void TDBSumListProducer::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    const bool was = active_;
    // The old data set is left and the totals are zeroed before the switch; the active state is
    // then restored on the new one.
    Deactivate(true);
    dataSet_ = ds;
    if (was) Activate(true);
}

void TDBSumListProducer::SetExternalRecalc(bool v) {
    if (v == externalRecalc_) return;
    externalRecalc_ = v;
    RecalcAll();
}

void TDBSumListProducer::SetVirtualRecords(bool v) {
    if (v == virtualRecords_) return;
    virtualRecords_ = v;
    // Switching off needs no recount: KeepsBookmarks then answers false, and the kept list is
    // ignored.
    if (v) RecalcAll();
}

void TDBSumListProducer::InstallHooks() {
    // Without a data set no hooks are installed, so RecalcAll stays a no-op until one is set.
    if (!dataSet_ || hooksInstalled_) return;
    dataSet_->AddListener(this);
    hooksInstalled_ = true;
}

void TDBSumListProducer::RemoveHooks() {
    if (dataSet_ && hooksInstalled_) dataSet_->RemoveListener(this);
    hooksInstalled_ = false;
    // The kept bookmarks belong to the data set being left, so they go with the hooks.
    bookmarks_.clear();
    bookmarkIndex_ = -1;
}

void TDBSumListProducer::Clear() {
    for (int i = 0; i < sums_->Count(); ++i) {
        sums_->Items(i)->OldValue = 0;
        sums_->Items(i)->SumValue = 0;
        sums_->Items(i)->OutOfRange = false;
    }
    Changed();
}

std::optional<TCurrency> TDBSumListProducer::FieldValue(const QString& name) const {
    TField* f = dataSet_ ? dataSet_->FindField(name) : nullptr;
    // An absent field or a null counts as 0. A value of 12.5 gives 125000.
    if (!f || f->IsNull()) return 0;
    TCurrency v = 0;
    if (!CurrencyFromDouble(f->AsFloat(), v)) return std::nullopt;
    return v;
}

bool TDBSumListProducer::NeedsWalk() const {
    bool needed = KeepsBookmarks();
    // Stops at the first total that needs the walk. A sum with an empty field name never needs
    // one.
    for (int i = 0; i < sums_->Count() && !needed; ++i)
        needed = sums_->Items(i)->GroupOperation() == goCount || !sums_->Items(i)->FieldName().isEmpty();
    return needed;
}

void TDBSumListProducer::CountRecord() {
    for (int i = 0; i < sums_->Count(); ++i) {
        TDBSum* s = sums_->Items(i);
        if (s->GroupOperation() == goCount)
            s->SumValue += kCurrencyScale;
        else if (!s->FieldName().isEmpty())
            s->Accumulate(FieldValue(s->FieldName()));
    }
}

void TDBSumListProducer::WalkRecords() {
    // RecalcAll has already checked that dataSet_ is set.
    TDataSet& ds = *dataSet_;
    // The walk ends where the person was, not on the first record.
    const TBookmark saved = ds.Bookmark();
    ds.DisableControls();
    bookmarks_.clear();
    inRecalc_ = true;
    struct Restore {
        TDBSumListProducer* p;
        TDataSet& ds;
        TBookmark saved;
        // Runs on a normal end and on an exception. It returns to the saved record, or to the
        // first when that bookmark is no longer valid. Errors are swallowed so that inRecalc_ is
        // always reset and the controls are always re-enabled.
        ~Restore() {
            try {
                if (saved >= 0 && ds.BookmarkValid(saved))
                    ds.GotoBookmark(saved);
                else if (ds.Active())
                    ds.First();
            } catch (...) {
            }
            p->inRecalc_ = false;
            ds.EnableControls();
        }
    } restore{this, ds, saved};
    ds.First();
    while (!ds.Eof()) {
        CountRecord();
        // Bookmarks are pushed in walk order. FindBookmarkIndex and CountPosted rely on this
        // ascending CompareBookmarks order.
        if (KeepsBookmarks()) bookmarks_.push_back(ds.Bookmark());
        ds.Next();
    }
}

void TDBSumListProducer::RecalcAll() {
    // If any condition fails, the method returns without clearing, so the totals keep their last
    // values.
    if (!active_ || !dataSet_ || !dataSet_->Active() || !hooksInstalled_) return;
    Clear();
    bookmarkIndex_ = -1;
    // OnRecalcAll runs after Clear. With externalRecalc_, the handler can fill the totals itself,
    // and no walk follows.
    if (OnRecalcAll) OnRecalcAll();
    if (!externalRecalc_ && NeedsWalk()) WalkRecords();
    // dnAfterScroll compares these saved values to detect a filter change.
    savedFiltered_ = dataSet_->Filtered();
    savedFilter_ = dataSet_->Filter();
    inRecalc_ = false;
    Changed();
}

int TDBSumListProducer::FindBookmarkIndex(TBookmark b) {
    const int n = int(bookmarks_.size());
    if (n == 0 || !dataSet_) return -1;
    // The search starts from the last found index. For example, with [A,B,C,D] and the cache at 2
    // (C), looking up B compares C with B, which is greater than 0. The step becomes -1, index 1
    // matches, and 1 is cached.
    int i = (bookmarkIndex_ < 0 || bookmarkIndex_ >= n) ? 0 : bookmarkIndex_;
    int c = dataSet_->CompareBookmarks(bookmarks_[size_t(i)], b);
    if (c == 0) return bookmarkIndex_ = i;
    // The direction is decided once: a bookmark that lies between two entries but is not in
    // the list would otherwise send the walk back and forth between them for ever.
    const int step = c > 0 ? -1 : 1;
    for (i += step; i >= 0 && i < n; i += step) {
        c = dataSet_->CompareBookmarks(bookmarks_[size_t(i)], b);
        if (c == 0) return bookmarkIndex_ = i;
        if ((step > 0 && c > 0) || (step < 0 && c < 0)) return -1;  // walked past it
    }
    return -1;
}

int TDBSumListProducer::RecNo() const {
    if (!dataSet_) return 0;
    if (active_ && KeepsBookmarks()) {
        const TBookmark b = dataSet_->Bookmark();
        // A linear search, answered 1-based; 0 for a record that is not kept.
        auto it = std::find(bookmarks_.begin(), bookmarks_.end(), b);
        return it == bookmarks_.end() ? 0 : int(it - bookmarks_.begin()) + 1;
    }
    return dataSet_->RecNo();
}

void TDBSumListProducer::SetRecNo(int v) {
    if (!dataSet_) return;
    if (active_ && KeepsBookmarks()) {
        // A number outside 1..count is ignored.
        if (v >= 1 && v <= int(bookmarks_.size())) dataSet_->GotoBookmark(bookmarks_[size_t(v - 1)]);
        return;
    }
    dataSet_->SetRecNo(v);
}

int TDBSumListProducer::RecordCount() const {
    if (!dataSet_) return 0;
    if (active_ && KeepsBookmarks()) return int(bookmarks_.size());
    return dataSet_->RecordCount();
}

bool TDBSumListProducer::IsSequenced() const {
    if (!dataSet_) return false;
    if (dataSet_->IsSequenced()) return true;
    if (!virtualRecords_ || !active_) return false;
    // With virtual records, a data set is treated as sequenced if bookmarks are kept, or if it is
    // empty (Bof and Eof both true).
    return !bookmarks_.empty() || (dataSet_->Bof() && dataSet_->Eof());
}

void TDBSumListProducer::DataSetNotify(TDataSet& ds, TDataSetNotify what) {
    if (&ds != dataSet_) return;
    // Handled even while inactive, so that no pointer to a destroyed data set remains.
    if (what == dnDestroying) {
        RemoveHooks();
        dataSet_ = nullptr;
        return;
    }
    if (!active_) return;
    switch (what) {
    case dnAfterOpen: RecalcAll(); break;
    case dnAfterClose:
        Clear();
        bookmarks_.clear();
        bookmarkIndex_ = -1;
        inRecalc_ = false;
        break;
    case dnAfterEdit: KeepOldValues(); break;
    case dnAfterInsert: StartInsert(); break;
    case dnAfterPost:
        CountPosted(ds);
        Changed();
        break;
    case dnAfterCancel:
        pendingInsert_ = false;
        for (int i = 0; i < sums_->Count(); ++i) sums_->Items(i)->OldValue = 0;
        break;
    case dnBeforeDelete:
        CountDeleted(ds);
        Changed();
        break;
    case dnAfterScroll:
        // Recounts when the filter flag, or the filter text while filtered, differs from the last
        // recount. inRecalc_ keeps the walk's own scrolls from triggering this.
        if (!inRecalc_ && ((ds.Filtered() && ds.Filter() != savedFilter_) || ds.Filtered() != savedFiltered_))
            RecalcAll();
        break;
    default: break;
    }
}

void TDBSumListProducer::KeepOldValues() {
    for (int i = 0; i < sums_->Count(); ++i) {
        TDBSum* s = sums_->Items(i);
        // Only sums keep the old field value, since an edit leaves counts unchanged. A value
        // beyond the range is kept as 0 here.
        s->OldValue =
            s->GroupOperation() == goSum && !s->FieldName().isEmpty() ? FieldValue(s->FieldName()).value_or(0) : 0;
    }
}

void TDBSumListProducer::StartInsert() {
    for (int i = 0; i < sums_->Count(); ++i) {
        TDBSum* s = sums_->Items(i);
        // A new record's count share is one record, which the post then adds. Its sums have no old
        // share.
        s->OldValue = s->GroupOperation() == goCount ? kCurrencyScale : 0;
    }
    // The new record's bookmark is kept once it is posted: a cancelled insert leaves none.
    if (KeepsBookmarks()) pendingInsert_ = true;
}

void TDBSumListProducer::CountPosted(TDataSet& ds) {
    for (int i = 0; i < sums_->Count(); ++i) {
        TDBSum* s = sums_->Items(i);
        if (s->GroupOperation() == goCount)
            s->SumValue += s->OldValue;
        else if (!s->FieldName().isEmpty()) {
            s->Accumulate(FieldValue(s->FieldName()));
            // For example, an edit from 5 to 8 has an OldValue of 50000. The post adds 80000 and
            // subtracts 50000, a net change of +30000.
            s->Accumulate(-s->OldValue);
        }
        s->OldValue = 0;
    }
    if (KeepsBookmarks() && pendingInsert_) {
        const TBookmark b = ds.Bookmark();
        // The lower_bound keeps the list in the data set's bookmark order.
        auto at = std::lower_bound(bookmarks_.begin(), bookmarks_.end(), b,
                                   [&](TBookmark x, TBookmark y) { return ds.CompareBookmarks(x, y) < 0; });
        bookmarks_.insert(at, b);
        bookmarkIndex_ = -1;
        pendingInsert_ = false;
    }
}

// This runs before the delete, so the field is still readable for subtraction.
void TDBSumListProducer::CountDeleted(TDataSet& ds) {
    for (int i = 0; i < sums_->Count(); ++i) {
        TDBSum* s = sums_->Items(i);
        if (s->GroupOperation() == goCount)
            s->SumValue -= kCurrencyScale;
        else if (!s->FieldName().isEmpty()) {
            const std::optional<TCurrency> v = FieldValue(s->FieldName());
            s->Accumulate(v ? std::optional<TCurrency>(-*v) : std::nullopt);
        }
    }
    if (KeepsBookmarks()) {
        // Uses the cached, one-directional search.
        const int i = FindBookmarkIndex(ds.Bookmark());
        if (i >= 0) {
            bookmarks_.erase(bookmarks_.begin() + i);
            bookmarkIndex_ = -1;
        }
    }
}

}  // namespace qm::grid
