/*
 * Implements grid columns whose properties, unless set explicitly, fall back to the bound field,
 * then the grid, then fixed defaults. One bit per property in the column's explicit mask records
 * which setters were called, and titles keep their own overrides in that same mask. Titles also
 * keep their sort numbers in step with the grid's list of sort-marked columns. A column binds its
 * field lazily by name once the grid's data set is active, and its setters report through Changed
 * to the collection. The collection passes these to the grid's ColumnsUpdate unless a
 * BeginUpdate/EndUpdate pair holds them back.
 */
#include "grid/Columns.h"
#include "grid/Footers.h"

#include "grid/DBGridX.h"

#include <algorithm>
#include <cmath>

namespace qm::grid {

// ---------------------------------------------------------------- TColumnTitleX

TAlignment TColumnTitleX::Alignment() const {
    // Falls back to left-justified, not to the column's own alignment.
    return column_->IsExplicit(cvTitleAlignment) ? alignment_ : taLeftJustify;
}
void TColumnTitleX::SetAlignment(TAlignment v) {
    // The early return only skips repeating an explicit value. Setting a value equal to the
    // default still marks it explicit, so it stops following the default.
    if (column_->IsExplicit(cvTitleAlignment) && v == alignment_) return;
    alignment_ = v;
    column_->SetExplicit(cvTitleAlignment);
    column_->Changed();
}

QString TColumnTitleX::Caption() const {
    // Falls back to the field's display name, then to the bare field name, so an unbound column
    // named "Qty" shows "Qty".
    if (column_->IsExplicit(cvTitleCaption)) return caption_;
    if (TField* f = column_->Field()) return f->DisplayName();
    return column_->FieldName();
}
void TColumnTitleX::SetCaption(const QString& v) {
    if (column_->IsExplicit(cvTitleCaption) && v == caption_) return;
    caption_ = v;
    column_->SetExplicit(cvTitleCaption);
    column_->Changed();
}

QColor TColumnTitleX::Color() const {
    if (column_->IsExplicit(cvTitleColor)) return color_;
    // An explicit color wins, then the grid's fixed color, then a light grey when the column has
    // no grid.
    if (TCustomDBGridX* g = column_->Grid()) return g->FixedColor();
    return QColor(0xF0, 0xF0, 0xF0);
}
void TColumnTitleX::SetColor(const QColor& v) {
    if (column_->IsExplicit(cvTitleColor) && v == color_) return;
    color_ = v;
    column_->SetExplicit(cvTitleColor);
    column_->Changed();
}

TFont TColumnTitleX::Font() const {
    if (column_->IsExplicit(cvTitleFont)) return font_;
    // Chain: explicit font, then the grid's title font, then the column's font.
    if (TCustomDBGridX* g = column_->Grid()) return g->TitleFont();
    return column_->Font();
}
void TColumnTitleX::SetFont(const TFont& v) {
    // There is no equality check here, so every call marks the font explicit and notifies.
    font_ = v;
    column_->SetExplicit(cvTitleFont);
    // Reports every column as changed, unlike the other title setters, which report only this
    // column.
    column_->Changed(true);
}

void TColumnTitleX::SetTitleButton(bool v) {
    if (v == titleButton_) return;
    titleButton_ = v;
    column_->Changed();
}

void TColumnTitleX::SetEndEllipsis(bool v) {
    // There is no equality check here, so every call notifies.
    endEllipsis_ = v;
    column_->Changed();
}

void TColumnTitleX::SetSortMarker(TSortMarkerX v) {
    if (v == sortMarker_) return;
    sortMarker_ = v;
    TCustomDBGridX* g = column_->Grid();
    // Without a grid there is no list to keep, so a marked title simply gets number 1 and nothing
    // is notified.
    if (!g) {
        sortIndex_ = v == smNoneX ? 0 : 1;
        return;
    }
    if (g->OptionsX().Has(dghMultiSortMarking))
        NumberAmongMarked(*g, v != smNoneX);
    else
        NumberAsOnlyMarked(*g, v != smNoneX);
    // Reports every column, because other titles' markers or numbers may have changed as well.
    column_->Changed(true);
}

// Without multi-sort marking a marked title is the only one: every other title loses its marker.
void TColumnTitleX::NumberAsOnlyMarked(TCustomDBGridX& g, bool marked) {
    // This is a reference to the grid's own list, edited in place.
    TColumnsXList& list = g.SortMarkedColumnsRef();
    // In this mode the list holds at most this column, so unmarking empties it outright.
    if (!marked) {
        sortIndex_ = 0;
        list.clear();
        return;
    }
    TDBGridColumnsX& cols = g.Columns();
    for (int i = 0; i < cols.Count(); ++i) {
        TColumnTitleX* t = cols[i]->Title();
        if (t != this) {
            // Fields are written directly, not through SetSortMarker, so nothing recurses; the
            // Changed(true) in SetSortMarker covers these titles.
            t->sortMarker_ = smNoneX;
            t->sortIndex_ = 0;
        }
    }
    sortIndex_ = 1;
    list.assign(1, column_);
}

// With it, a title newly marked comes last in the sort order; one unmarked leaves its place, and the
// titles after it move up.
void TColumnTitleX::NumberAmongMarked(TCustomDBGridX& g, bool marked) {
    TColumnsXList& list = g.SortMarkedColumnsRef();
    TDBGridColumnsX& cols = g.Columns();
    // Only a title without a number gets one, so a marker turning from down to up keeps its number
    // and its place in the list.
    if (marked && sortIndex_ == 0) {
        int n = 0;
        for (int i = 0; i < cols.Count(); ++i)
            if (cols[i]->Title()->sortIndex_ != 0) ++n;
        // Counts the titles already numbered: with titles numbered 1 and 2, the new one gets 3.
        sortIndex_ = n + 1;
        list.push_back(column_);
    } else if (!marked && sortIndex_ != 0) {
        // Closes the gap: with numbers 1, 2, 3, unmarking 2 turns 3 into 2; this title is not
        // greater than itself and keeps its number until it is zeroed below.
        for (int i = 0; i < cols.Count(); ++i) {
            TColumnTitleX* t = cols[i]->Title();
            if (t->sortIndex_ > sortIndex_) --t->sortIndex_;
        }
        // Removes every occurrence of this column from the grid's list.
        list.erase(std::remove(list.begin(), list.end(), column_), list.end());
        sortIndex_ = 0;
    }
}

void TColumnTitleX::SetSortIndex(int v) {
    // Negative numbers become 0. Unmarked titles, and a number already held, change nothing.
    v = std::max(0, v);
    if (v == sortIndex_ || sortMarker_ == smNoneX) return;
    TCustomDBGridX* g = column_->Grid();
    if (!g) return;
    TDBGridColumnsX& cols = g->Columns();
    // Only a number another title already holds is taken, so numbers stay inside the marked range.
    // With titles 1, 2, 3, SetSortIndex(1) on title 3 makes it 1 and the old first title 3.
    for (int i = 0; i < cols.Count(); ++i) {
        TColumnTitleX* t = cols[i]->Title();
        if (t != this && t->sortIndex_ == v) {
            // The two titles exchange their numbers and their places in the sort order.
            t->sortIndex_ = sortIndex_;
            sortIndex_ = v;
            TColumnsXList& marked = g->SortMarkedColumnsRef();
            auto a = std::find(marked.begin(), marked.end(), column_);
            auto b = std::find(marked.begin(), marked.end(), t->column_);
            // The list order is swapped only when both columns are in it.
            if (a != marked.end() && b != marked.end()) std::iter_swap(a, b);
            column_->Changed(true);
            return;
        }
    }
}

void TColumnTitleX::SetNextSortMarker(bool keepOthers) {
    TCustomDBGridX* g = column_->Grid();
    // The other titles are unmarked through SetSortMarker, so in multi-sort mode this title's
    // number moves down to fill the freed places.
    if (!keepOthers && g) {
        TDBGridColumnsX& cols = g->Columns();
        for (int i = 0; i < cols.Count(); ++i)
            if (cols[i]->Title() != this) cols[i]->Title()->SetSortMarker(smNoneX);
    }
    switch (sortMarker_) {
    case smNoneX: SetSortMarker(smDownX); break;
    case smDownX: SetSortMarker(smUpX); break;
    // Without keepOthers, "up" returns to "down", so the title stays marked.
    case smUpX: SetSortMarker(keepOthers ? smNoneX : smDownX); break;
    }
}

int TColumnTitleX::SortMarkerWidth() const {
    // An unnumbered title takes no room.
    if (sortIndex_ == 0) return 0;
    // The arrow takes 16 pixels; the sort number is added only when two or more columns are
    // marked.
    int w = 16;
    TCustomDBGridX* g = column_->Grid();
    int numW = 0;
    if (g && g->SortMarkedColumns().size() >= 2) {
        numW = QFontMetrics(TCustomDBGridX::SortIndexFont()).horizontalAdvance(QString::number(sortIndex_));
        w += numW;
    }
    // Shrinks for narrow columns. Arrow 16 plus a 7-pixel number gives 23; a 10-pixel column
    // (limit 6) drops to 9, then to 9−9=0.
    if (w > column_->Width() - 4) w -= 14;
    if (w > column_->Width() - 4) w -= numW + 2;
    return w;
}

void TColumnTitleX::Assign(const TColumnTitleX& src) {
    // Only values the source holds explicitly are copied, through setters so they become explicit
    // here too.
    if (src.column_->IsExplicit(cvTitleAlignment)) SetAlignment(src.alignment_);
    if (src.column_->IsExplicit(cvTitleColor)) SetColor(src.color_);
    if (src.column_->IsExplicit(cvTitleCaption)) SetCaption(src.caption_);
    if (src.column_->IsExplicit(cvTitleFont)) SetFont(src.font_);
    // Title button and end ellipsis are copied without notifying.
    titleButton_ = src.titleButton_;
    // The marker goes through SetSortMarker, so this title is numbered anew in this grid; the
    // source's number is not copied.
    SetSortMarker(src.sortMarker_);
    endEllipsis_ = src.endEllipsis_;
}

void TColumnTitleX::RestoreDefaults() {
    // Read before the bits are cleared: a font change must notify every column.
    const bool fontWasExplicit = column_->IsExplicit(cvTitleFont);
    for (TColumnXValue v : {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont}) column_->ClearExplicit(v);
    // Color, alignment and font keep their stored values, but nothing reads them while their bits
    // are clear.
    caption_.clear();
    column_->Changed(fontWasExplicit);
}

void TPassthroughColumnTitle::SetCaption(const QString& v) {
    TCustomDBGridX* g = column_->Grid();
    // With an active data link and a bound field, the caption goes to the field's display label,
    // and this title's own caption and explicit bit stay untouched.
    if (g && g->DataLink()->Active() && column_->Field())
        column_->Field()->SetDisplayLabel(v);
    else
        TColumnTitleX::SetCaption(v);
}

// ---------------------------------------------------------------- TColumnX

TColumnX::TColumnX(TDBGridColumnsX* collection) : collection_(collection) {
    // A passthrough column's constructor replaces this base title afterwards.
    title_ = std::make_unique<TColumnTitleX>(this);
    footer_ = std::make_unique<TColumnFooterX>(this);
    footers_ = std::make_unique<TColumnFootersX>(this);
    // No field is bound yet, so this is the grid's default column width, or 64 without a grid.
    BaseWidth = Width();
}

TColumnX::~TColumnX() {
    // Footers are released in the body, while every other member of the column still exists.
    footers_.reset();
    footer_.reset();
}

TColumnFooterX* TColumnX::UsedFooter(int footerRow) const {
    // Any row outside the footers' range, negative ones included, uses the shared footer.
    if (footerRow >= 0 && footerRow < footers_->Count()) return footers_->Items(footerRow);
    return footer_.get();
}

void TColumnX::EnsureSumItems() {
    footer_->EnsureSumItem();
    for (int i = 0; i < footers_->Count(); ++i) footers_->Items(i)->EnsureSumItem();
}

TCustomDBGridX* TColumnX::Grid() const { return collection_ ? collection_->Grid() : nullptr; }
// A column without a collection reports -1.
int TColumnX::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }
void TColumnX::SetIndex(int v) {
    // Move ignores an invalid source index and clamps the target.
    if (collection_) collection_->Move(Index(), v);
}

void TColumnX::Changed(bool allItems) {
    // nullptr tells the collection that every column changed.
    if (collection_) collection_->Update(allItems ? nullptr : this);
}

TField* TColumnX::Field() const {
    TCustomDBGridX* g = Grid();
    // Binds only when nothing is bound yet, a name is set and the grid has a data set. Once bound,
    // the field stays bound even if the data set closes.
    if (!field_ && !fieldName_.isEmpty() && g && g->DataLink()->DataSet()) {
        TDataSet* ds = g->DataLink()->DataSet();
        // Nothing is cached here, so a call after the data set opens tries again.
        if (!ds->Active()) return nullptr;  // an inactive data set with default fields has none
        if (TField* f = ds->FindField(fieldName_)) {
            field_ = f;
            // The stored name takes the found field's FieldName. A const_cast is needed because
            // only field_ is mutable.
            const_cast<TColumnX*>(this)->fieldName_ = f->FieldName();
        }
    }
    return field_;
}

void TColumnX::SetField(TField* f) {
    // SetField(nullptr) keeps the name, so Field() can rebind by it later.
    if (f == field_) return;
    field_ = f;
    if (f) fieldName_ = f->FieldName();
    Changed();
}

void TColumnX::SetFieldName(const QString& v) {
    TField* f = nullptr;
    TCustomDBGridX* g = Grid();
    // The field is looked up only in an active data set; otherwise f stays null and binding is
    // left to Field().
    if (g && g->DataLink()->DataSet() && !v.isEmpty() && g->DataLink()->DataSet()->Active())
        f = g->DataLink()->DataSet()->FindField(v);
    fieldName_ = v;
    // On an inactive data set this also drops a previously bound field. When f equals the old
    // field, SetField returns early, but the Changed below still notifies.
    SetField(f);
    // Re-derives the base width from the new binding.
    BaseWidth = Width();
    EnsureSumItems();
    Changed();
}

TAlignment TColumnX::Alignment() const {
    if (IsExplicit(cvAlignment)) return alignment_;
    if (TField* f = Field()) return f->Alignment();
    return taLeftJustify;
}
void TColumnX::SetAlignment(TAlignment v) {
    if (IsExplicit(cvAlignment) && v == alignment_) return;
    alignment_ = v;
    SetExplicit(cvAlignment);
    Changed();
}

QColor TColumnX::Color() const {
    if (IsExplicit(cvColor)) return color_;
    // Falls back to the grid's color, or white without a grid.
    if (TCustomDBGridX* g = Grid()) return g->Color();
    return QColor(Qt::white);
}
void TColumnX::SetColor(const QColor& v) {
    if (IsExplicit(cvColor) && v == color_) return;
    color_ = v;
    SetExplicit(cvColor);
    Changed();
}

TFont TColumnX::Font() const {
    if (IsExplicit(cvFont)) return font_;
    if (TCustomDBGridX* g = Grid()) return g->Font();
    // With neither an explicit font nor a grid, this is the stored font as constructed.
    return font_;
}
void TColumnX::SetFont(const TFont& v) {
    font_ = v;
    SetExplicit(cvFont);
    Changed();
}

bool TColumnX::ReadOnly() const {
    if (IsExplicit(cvReadOnly)) return readOnly_;
    TCustomDBGridX* g = Grid();
    // A read-only grid overrides the field, but an explicit column setting overrides both.
    // CanModify still checks the grid separately.
    if (g && g->ReadOnly()) return true;
    if (TField* f = Field()) return f->ReadOnly();
    return false;
}
void TColumnX::SetReadOnly(bool v) {
    if (IsExplicit(cvReadOnly) && v == readOnly_) return;
    readOnly_ = v;
    SetExplicit(cvReadOnly);
    Changed();
}

int TColumnX::DefaultWidth() const {
    TCustomDBGridX* g = Grid();
    if (!g) return 64;
    TField* f = Field();
    if (!f) return g->DefaultColWidth();
    const TTextMetrics m = g->MetricsOf(Font());
    // Characters to pixels: zero-width 8, overhang 0 and display width 10 give 8×10+0+4 = 84.
    return (m.ZeroWidth - m.Overhang) * f->DisplayWidth() + m.Overhang + 4;
}

int TColumnX::Width() const { return IsExplicit(cvWidth) ? width_ : DefaultWidth(); }

void TColumnX::StoreWidth(int v) {
    width_ = v;
    SetExplicit(cvWidth);
    // A maximum below 1 means no limit. With min 50, max 40 and v 100, the width becomes 40, then
    // 50.
    if (maxWidth_ >= 1 && maxWidth_ < width_) width_ = maxWidth_;
    if (minWidth_ > width_) width_ = minWidth_;  // the minimum wins over a smaller maximum
}

void TColumnX::SetWidth(int v) {
    if (IsExplicit(cvWidth) && v == width_) return;
    // The default width asked for explicitly stays a default: it keeps following the field.
    // Without a field the default is only the grid's placeholder: a width set before the
    // data arrives is the width wanted, even when it equals that placeholder.
    if (!IsExplicit(cvWidth) && Field() && v == DefaultWidth()) return Changed();
    // StoreWidth may clamp, so the stored width can differ from v.
    StoreWidth(v);
    Changed();
}

void TColumnX::SetMinWidth(int v) {
    minWidth_ = v;
    // The new minimum is stored first, so the SetWidth and StoreWidth calls already honour it; a
    // minimum of 0 or below changes nothing.
    if (v > 0 && Width() < v) SetWidth(v);
}
void TColumnX::SetMaxWidth(int v) {
    maxWidth_ = v;
    if (v > 0 && Width() > v) SetWidth(v);
}

int TColumnX::ClampWidth(int w) const {
    // The minimum is checked first: with min 50 and max 40, w 45 gives 50 but w 100 gives 40.
    if (minWidth_ > 0 && minWidth_ > w) return minWidth_;
    if (maxWidth_ > 0 && maxWidth_ < w) return maxWidth_;
    return w;
}

void TColumnX::SetAutoFitColWidth(bool v) {
    autoFitColWidth_ = v;
    TCustomDBGridX* g = Grid();
    // When the grid auto-fits, the width returns to BaseWidth.
    if (g && g->AutoFitColWidths()) SetWidth(BaseWidth);
    Changed();
}

bool TColumnX::WordWrap() const {
    if (IsExplicit(cvWordWrap)) return wordWrap_;
    TField* f = Field();
    // Word wrap defaults on for string and memo fields.
    return f && (f->DataType() == ftString || f->DataType() == ftMemo);
}
void TColumnX::SetWordWrap(bool v) {
    if (IsExplicit(cvWordWrap) && v == wordWrap_) return;
    wordWrap_ = v;
    SetExplicit(cvWordWrap);
    Changed();
}

bool TColumnX::Checkboxes() const {
    if (IsExplicit(cvCheckboxes)) return checkboxes_;
    TField* f = Field();
    // Check boxes default on for boolean fields.
    return f && f->DataType() == ftBoolean;
}
void TColumnX::SetCheckboxes(bool v) {
    if (IsExplicit(cvCheckboxes) && v == checkboxes_) return;
    checkboxes_ = v;
    SetExplicit(cvCheckboxes);
    Changed();
}

void TColumnX::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Visibility reports every column, since it changes the layout of all of them.
    Changed(true);
}

void TColumnX::SetEndEllipsis(bool v) {
    endEllipsis_ = v;
    Changed();
}
void TColumnX::SetButtonStyle(TColumnButtonStyleX v) {
    if (v == buttonStyle_) return;
    buttonStyle_ = v;
    Changed();
}
void TColumnX::SetAlwaysShowEditButton(bool v) {
    if (v == alwaysShowEditButton_) return;
    alwaysShowEditButton_ = v;
    Changed();
}
// Stores the list without notifying or repainting, unlike SetKeyList.
void TColumnX::SetPickList(const QStringList& v) { pickList_ = v; }
void TColumnX::SetKeyList(const QStringList& v) {
    keyList_ = v;
    if (TCustomDBGridX* g = Grid()) g->InvalidateGrid();
}
void TColumnX::SetNotInKeyListIndex(int v) {
    if (v == notInKeyListIndex_) return;
    notInKeyListIndex_ = v;
    if (TCustomDBGridX* g = Grid()) g->InvalidateGrid();
}

int TColumnX::ColumnKind() const {
    // The order decides: a boolean field with a pick list is 5, and a lookup field with a key list
    // is 2. A key list with neither images nor a pick list falls through to 0.
    if (Checkboxes()) return 5;
    TField* f = Field();
    if (f && f->FieldKind() == fkLookup) return 2;
    if (!pickList_.isEmpty() && keyList_.isEmpty()) return 1;
    if (!keyList_.isEmpty() && HasImageList) return 4;
    if (!keyList_.isEmpty() && !pickList_.isEmpty()) return 3;
    return 0;
}

QString TColumnX::DisplayText() const {
    TField* f = Field();
    if (!f) return {};
    // Maps the field's text by its position in the key list. Keys {"A","B"} with picks
    // {"Yes","No"} and text "B" show "No"; unmatched text shows the NotInKeyListIndex entry, or
    // nothing.
    if (!keyList_.isEmpty()) {
        const int i = keyList_.indexOf(f->Text());
        if (i >= 0 && i < pickList_.size()) return pickList_[i];
        if (notInKeyListIndex_ >= 0 && notInKeyListIndex_ < pickList_.size()) return pickList_[notInKeyListIndex_];
        return {};
    }
    TCustomDBGridX* g = Grid();
    // With DrawMemoText set, a memo shows its raw string.
    if (g && g->DrawMemoText && f->DataType() == ftMemo) return f->AsString();
    return f->DisplayText();
}

TCheckBoxState TColumnX::GetCheckboxState() const {
    TField* f = Field();
    // No field, or a null value, gives the grayed state.
    if (!f || f->IsNull()) return cbGrayed;
    if (f->DataType() == ftBoolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
    // Each key-list line holds ";"-separated values compared case-insensitively with the field's
    // text. With {"Y;Yes","N;No"}, the text "yes" is checked.
    auto inLine = [&](int line) {
        if (line >= keyList_.size()) return false;
        const QStringList vals = keyList_[line].split(u';');
        for (const QString& v : vals)
            if (v.compare(f->Text(), Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (inLine(0)) return cbChecked;
    // With a single line, any value that is not a "checked" value is grayed.
    if (keyList_.size() < 2) return cbGrayed;
    if (inLine(1)) return cbUnchecked;
    return cbGrayed;
}

void TColumnX::SetCheckboxState(TCheckBoxState s) {
    TField* f = Field();
    if (!f) return;
    // Grayed is written as a null field.
    if (s == cbGrayed) return f->Clear();
    // Booleans are written as 1 or 0.
    if (f->DataType() == ftBoolean) return f->SetValue(db::Value(s == cbChecked ? 1 : 0));
    const int line = s == cbChecked ? 0 : 1;
    // Writes the first value of the chosen line, or empty text when that line is missing.
    f->SetText(line < keyList_.size() ? keyList_[line].split(u';').value(0) : QString());
}

TField* TColumnX::ModifiedField() const {
    TField* f = Field();
    if (!f || f->FieldKind() != fkLookup) return f;
    // A lookup field without key fields has nothing to write.
    return f->KeyFields.isEmpty() ? nullptr : f->DataSet()->FindField(f->KeyFields);
}

QString TColumnX::LookupDisplayFields() const {
    if (IsExplicit(cvLookupDisplayFields)) return lookupDisplayFields_;
    TField* f = Field();
    return f && f->FieldKind() == fkLookup ? f->LookupResultField : QString();
}

void TColumnX::SetLookupDisplayFields(const QString& v) {
    if (IsExplicit(cvLookupDisplayFields) && v == lookupDisplayFields_) return;
    lookupDisplayFields_ = v;
    SetExplicit(cvLookupDisplayFields);
    Changed();
}

bool TColumnX::CanModify(bool tryEdit) {
    TCustomDBGridX* g = Grid();
    TField* f = Field();
    // Without a grid, only the column and field checks apply.
    bool ok = (!g || (!g->ReadOnly() && g->DataLink()->Active() && !g->DataLink()->ReadOnly())) && !ReadOnly() && f;
    // A lookup field is changed through its key field.
    if (ok && f->FieldKind() == fkLookup) {
        if (f->KeyFields.isEmpty()) return false;
        // From here on, f is the key field, so the checks below apply to it.
        f = f->DataSet()->FieldByName(f->KeyFields);
    }
    ok = ok && f->CanModify();
    // A non-blob field needs update permission, unless the data set is inserting.
    if (ok && !f->IsBlob() && g)
        ok = g->AllowedOperations.Has(alopUpdateX) || g->DataLink()->DataSet()->State() == dsInsert;
    // Blob fields are never modifiable through a column.
    if (ok && f && f->IsBlob()) ok = false;
    if (tryEdit && ok && g) {
        // With tryEdit, the result is whether Edit succeeded, and a successful edit marks the link
        // modified.
        ok = g->DataLink()->Edit();
        if (ok) g->DataLink()->SetModified();
    }
    return ok;
}

namespace {

// Increment 0 steps forward, as a positive one does.
void StepThroughList(TField* f, const QStringList& list, double increment) {
    // With {a,b,c}, "c" stepping forward gives "a". Text not in the list gives "a" forward and "c"
    // backward.
    if (list.isEmpty()) return;
    const int i = list.indexOf(f->Text());
    int next;
    if (increment >= 0)
        next = (i < 0 || i == list.size() - 1) ? 0 : i + 1;
    else
        next = (i <= 0) ? int(list.size()) - 1 : i - 1;
    f->SetText(list[next]);
}

// A lookup steps through the records of its lookup data set, wrapping at the ends.
void StepThroughLookup(TField* f, TField* key, double increment) {
    TDataSet* l = f->LookupDataSet;
    // Does nothing without an active, non-empty lookup data set or a key field.
    if (!l || !l->Active() || !key || l->IsEmpty()) return;
    // A null or unlocated key starts at the first lookup record.
    const bool found = !key->IsNull() && l->Locate(f->LookupKeyFields, key->AsString(), false, false);
    if (!found) {
        l->First();
    } else if (increment > 0) {
        // When MoveBy reports 0 records moved, the step wraps to the first record.
        if (l->MoveBy(1) == 0) l->First();
    } else if (increment < 0) {
        // An increment of 0 stays on the located record and rewrites the same key.
        if (l->MoveBy(-1) == 0) l->Last();
    }
    // The key field takes the text of the current lookup record's key.
    key->SetText(l->FieldByName(f->LookupKeyFields)->Text());
}

// The step given (negative steps down); a null value counts as minus the step, so it becomes 0.
void StepNumber(TField* f, double increment) {
    switch (f->DataType()) {
    // Rounds half away from zero: 4 plus 1.5 gives 5.5, stored as 6.
    case ftInteger: f->SetValue(db::Value(std::llround((f->IsNull() ? -increment : f->AsFloat()) + increment))); return;
    case ftFloat:
    case ftCurrency: f->SetValue(db::Value((f->IsNull() ? -increment : f->AsFloat()) + increment)); return;
    default: return;
    }
}

}  // namespace

void TColumnX::SetNextFieldValue(double increment) {
    // CanModify(true) puts the data set into edit first; nothing changes when the column cannot be
    // modified.
    if (!CanModify(true)) return;
    TField* f = Field();
    switch (ColumnKind()) {
    // Toggles, ignoring the increment: a grayed box becomes checked.
    case 5: SetCheckboxState(GetCheckboxState() == cbChecked ? cbUnchecked : cbChecked); return;
    case 1:
    case 3:
    // Kind 1 steps the pick list; kinds 3 and 4 step the key list, so the field keeps holding
    // keys.
    case 4: StepThroughList(f, ColumnKind() == 1 ? pickList_ : keyList_, increment); return;
    case 2: StepThroughLookup(f, ModifiedField(), increment); return;
    default: StepNumber(f, increment); return;
    }
}

void TColumnX::Assign(const TColumnX& src) {
    // Brackets the setters so the collection sends one notification at EndUpdate.
    if (collection_) collection_->BeginUpdate();
    // Clears this column's explicit bits first, so only the source's explicit values become
    // explicit here.
    RestoreDefaults();
    SetFieldName(src.fieldName_);  // binds the named field, not the one bound before
    if (src.IsExplicit(cvColor)) SetColor(src.color_);
    // The target's own limits may clamp this width. If it equals the default of a bound field, it
    // stays a default.
    if (src.IsExplicit(cvWidth)) SetWidth(src.width_);
    if (src.IsExplicit(cvFont)) SetFont(src.font_);
    if (src.IsExplicit(cvAlignment)) SetAlignment(src.alignment_);
    if (src.IsExplicit(cvReadOnly)) SetReadOnly(src.readOnly_);
    if (src.IsExplicit(cvWordWrap)) SetWordWrap(src.wordWrap_);
    if (src.IsExplicit(cvLookupDisplayFields)) SetLookupDisplayFields(src.lookupDisplayFields_);
    if (src.IsExplicit(cvCheckboxes)) SetCheckboxes(src.checkboxes_);
    title_->Assign(*src.title_);
    footer_->Assign(*src.footer_);
    // Rebuilds the footers so their count matches the source.
    footers_->Clear();
    for (int i = 0; i < src.footers_->Count(); ++i) footers_->Add()->Assign(*src.footers_->Items(i));
    DropDownRows = src.DropDownRows;
    buttonStyle_ = src.buttonStyle_;
    pickList_ = src.pickList_;
    BaseWidth = src.BaseWidth;
    autoFitColWidth_ = src.autoFitColWidth_;
    endEllipsis_ = src.endEllipsis_;
    alwaysShowEditButton_ = src.alwaysShowEditButton_;
    keyList_ = src.keyList_;
    Increment = src.Increment;
    ToolTips = src.ToolTips;
    // Visibility and the width limits are the target's own: they are not copied.
    if (collection_) collection_->EndUpdate();
}

void TColumnX::RestoreDefaults() {
    const bool fontWasExplicit = IsExplicit(cvFont);
    title_->RestoreDefaults();
    // Clears every explicit bit, width included, so every property follows its default again.
    explicit_ = 0;
    pickList_.clear();
    buttonStyle_ = cbsAuto;
    keyList_.clear();
    Changed(fontWasExplicit);
}

// ---------------------------------------------------------------- TPassthroughColumn

TPassthroughColumn::TPassthroughColumn(TDBGridColumnsX* collection) : TColumnX(collection) {
    // Replaces the base title made by TColumnX's constructor, which is destroyed.
    title_ = std::make_unique<TPassthroughColumnTitle>(this);
}

void TPassthroughColumn::SetIndex(int v) {
    TCustomDBGridX* g = Grid();
    // Before the column moves, its field takes the index of the field the grid has at v.
    if (g && g->DataLink()->Active() && Field()) {
        if (TField* at = g->GetFields(v)) Field()->SetIndex(at->Index());
    }
    TColumnX::SetIndex(v);
}

void TPassthroughColumn::SetAlignment(TAlignment v) {
    TCustomDBGridX* g = Grid();
    // Written through, the column stays non-explicit, so Alignment reads the field back.
    if (g && g->DataLink()->Active() && Field())
        Field()->SetAlignment(v);
    else
        TColumnX::SetAlignment(v);
}

void TPassthroughColumn::SetReadOnly(bool v) {
    TCustomDBGridX* g = Grid();
    // Same pattern as alignment: the field's read-only flag changes, not the column's.
    if (g && g->DataLink()->Active() && Field())
        Field()->SetReadOnly(v);
    else
        TColumnX::SetReadOnly(v);
}

void TPassthroughColumn::SetField(TField* f) {
    TColumnX::SetField(f);
    // An unbound passthrough column also drops its name, so Field() has nothing to rebind by.
    if (!f) fieldName_.clear();
    // Binding a field discards every explicit setting, and the base width is re-derived.
    RestoreDefaults();
    BaseWidth = Width();
}

void TPassthroughColumn::SetWidth(int v) {
    TCustomDBGridX* g = Grid();
    if (g && Field()) {
        const TTextMetrics m = g->MetricsOf(Font());
        // Inverts DefaultWidth with rounding: average 8, zero-width 8, overhang 0 and 84 pixels
        // give (4+84−3)/8 = 10 characters.
        if (m.ZeroWidth > 0) Field()->SetDisplayWidth((m.AveCharWidth / 2 + v - m.Overhang - 3) / m.ZeroWidth);
    }
    // When the layout comes from the data set and the width is not explicit, only the display
    // width changes; Width then follows through DefaultWidth.
    if (g && g->LayoutFromDataset() && !IsExplicit(cvWidth)) return;
    TColumnX::SetWidth(v);
}

// ---------------------------------------------------------------- TDBGridColumnsX

TDBGridColumnsX::~TDBGridColumnsX() {
    // The count is never lowered, so nothing reaches the grid's ColumnsUpdate while columns are
    // destroyed.
    ++updateCount_;  // no notifications while tearing down
    items_.clear();
}

void TDBGridColumnsX::Added(std::unique_ptr<TColumnX> c) {
    items_.push_back(std::move(c));
    Update(nullptr);
}

TColumnX* TDBGridColumnsX::Add() {
    // Add is bracketed by the grid's layout calls and sends no Update of its own.
    if (grid_) grid_->BeginLayout();
    auto c = std::make_unique<TColumnX>(this);
    TColumnX* raw = c.get();
    items_.push_back(std::move(c));
    // BaseWidth is set once the column is in the collection and can reach the grid.
    raw->BaseWidth = raw->Width();
    if (grid_) grid_->EndLayout();
    return raw;
}

TPassthroughColumn* TDBGridColumnsX::AddPassthrough() {
    // Adds without a layout bracket or any notification.
    auto c = std::make_unique<TPassthroughColumn>(this);
    TPassthroughColumn* raw = c.get();
    items_.push_back(std::move(c));
    return raw;
}

void TDBGridColumnsX::Delete(int i) {
    items_.erase(items_.begin() + i);
    Update(nullptr);
}

void TDBGridColumnsX::Clear() {
    if (items_.empty()) return;
    // Clearing sends one notification, and none when the collection is already empty.
    BeginUpdate();
    items_.clear();
    EndUpdate();
}

int TDBGridColumnsX::IndexOf(const TColumnX* c) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == c) return int(i);
    return -1;
}

void TDBGridColumnsX::Move(int from, int to) {
    // An invalid source index is ignored and the target is clamped: with 3 columns, Move(0, 9)
    // lands at 2.
    if (from < 0 || from >= Count()) return;
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    auto c = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(c));
    Update(nullptr);
}

TDBGridColumnsState TDBGridColumnsX::State() const {
    // Only the first column decides the state.
    return items_.empty() || dynamic_cast<TPassthroughColumn*>(items_.front().get()) ? csDefault : csCustomized;
}

void TDBGridColumnsX::SetState(TDBGridColumnsState s) {
    if (s == State()) return;
    BeginUpdate();
    // Switching discards every column; switching to default leaves the collection empty.
    items_.clear();
    if (s == csCustomized && grid_) {
        // Customising starts from the columns the data set shows.
        TGridDataLinkX* l = grid_->DataLink();
        for (int i = 0; i < l->FieldCount(); ++i) {
            auto c = std::make_unique<TColumnX>(this);
            // The binding is set directly, without notifying or marking anything explicit. A slot
            // without a mapped field stays unnamed.
            if (TField* f = l->GetMappedField(i)) {
                c->fieldName_ = f->FieldName();
                c->field_ = f;
            }
            items_.push_back(std::move(c));
        }
    }
    EndUpdate();
}

void TDBGridColumnsX::EndUpdate() {
    // An unmatched EndUpdate does nothing; only the outermost one notifies, and it reports every
    // column.
    if (updateCount_ > 0 && --updateCount_ == 0) Update(nullptr);
}

void TDBGridColumnsX::Update(TColumnX* item) {
    // Notifications are held while updates are counted or there is no grid.
    if (updateCount_ > 0 || !grid_) return;
    grid_->ColumnsUpdate(item);
}

}  // namespace qm::grid
