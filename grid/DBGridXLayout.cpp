// The layout of the data grid: the brackets that gather layout requests, the columns bound to
// the fields, row heights and titles from the fonts, automatic column widths, and the rows the
// records and footers take.
#include "grid/DBGridX.h"
#include "grid/MoneyStyle.h"
#include "grid/TitleTree.h"

#include <algorithm>
#include <cstdlib>

namespace qm::grid {

namespace {
// Returns a*b/c rounded to the nearest, with halves away from zero, and -1 when c is 0. For
// example, (7,10,4) gives 72/4 = 18, and (-7,10,4) gives -18.
long long MulDiv(long long a, long long b, long long c) {
    if (c == 0) return -1;
    const long long p = a * b;
    const long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);  // to the nearest
    return ((p < 0) != (c < 0)) ? -q : q;
}
}  // namespace

// ---------------------------------------------------------------- layout brackets

void TCustomDBGridX::BeginLayout() {
    // Layout brackets nest. Each level holds one grid update, and only the outermost level holds
    // the columns' update.
    BeginUpdate();
    if (layoutLock_ == 0) columns_->BeginUpdate();
    ++layoutLock_;
}

void TCustomDBGridX::EndLayout() {
    // An unmatched EndLayout is ignored.
    if (layoutLock_ <= 0) return;
    struct Leave {
        TCustomDBGridX* g;
        ~Leave() {
            if (g->layoutLock_ == 1) g->columns_->EndUpdate();  // its layout request finds the lock held
            --g->layoutLock_;
            g->EndUpdate();
        }
    } leave{this};
    // Only the outermost bracket lays out. This runs before the Leave guard releases the columns'
    // lock and the level.
    if (layoutLock_ == 1) InternalLayout();
}

void TCustomDBGridX::CancelLayout() {
    if (layoutLock_ <= 0) return;
    // Unwinds one level like EndLayout, but with no layout.
    if (layoutLock_ == 1) columns_->EndUpdate();
    --layoutLock_;
    EndUpdate();
}

bool TCustomDBGridX::AcquireLayoutLock() {
    // The lock is taken only when no update or layout is running. On true, the caller must close
    // it with EndLayout.
    if (updateLock_ == 0 && layoutLock_ == 0) {
        BeginLayout();
        return true;
    }
    return false;
}

void TCustomDBGridX::LayoutChanged() {
    // Lays out now if the grid is free; otherwise the request does nothing.
    if (AcquireLayoutLock()) EndLayout();
}

void TCustomDBGridX::DeferLayout() {
    // At most one queued request; a layout that runs first makes it a no-op.
    if (!layoutPosted_) {
        layoutPosted_ = true;
        QMetaObject::invokeMethod(this, &TCustomDBGridX::DeferredLayout, Qt::QueuedConnection);
    }
    // Releases the one layout level the caller holds, as DeferredLayout's BeginLayout shows.
    CancelLayout();
}

void TCustomDBGridX::DeferredLayout() {
    // InternalLayout clears the flag, so a layout that already ran makes this call a no-op.
    if (!layoutPosted_) return;
    layoutPosted_ = false;
    if (AcquireLayoutLock())
        EndLayout();
    else {
        // Still busy, so the request is queued again.
        BeginLayout();  // DeferLayout cancels this again
        DeferLayout();
    }
}

void TCustomDBGridX::ColumnsUpdate(TColumnX* item) {
    // A null item stands for a change to the whole collection, which needs a full layout.
    if (!item) {
        LayoutChanged();
    } else {
        InvalidateCol(DataToRawColumn(item->Index()));
        const int raw = DataToRawColumn(item->Index());
        // A column that already has a grid column only passes on its width. A newer one needs a
        // full layout.
        if (raw < ColCount())
            TakeColumnWidth(item, raw);
        else
            LayoutChanged();
    }
    // After any change, a hidden selected column gives way to the first visible one.
    LeaveHiddenSelectedColumn();
}

void TCustomDBGridX::TakeColumnWidth(TColumnX* item, int raw) {
    if (!autoFitColWidths_) {
        // Without auto-fit, the width is copied as is. A hidden column gets -1 with column lines
        // and 0 without.
        const int w = item->Visible() ? item->Width() : (options_.Has(dgColLines) ? -1 : 0);
        if (ColWidths(raw) == w) return;
        BeginUpdate();
        TCustomGrid::SetColWidths(raw, w);
        EndUpdate();
        return;
    }
    // With auto-fit, BaseWidth is scaled by the new width over the grid's width, and the next
    // column absorbs the difference. For example, with BaseWidth 100, Width 150 and grid width
    // 120, BaseWidth becomes 125, and the next column loses 25 but not below 0.
    if (ColWidths(raw) == -1 || ColWidths(raw) <= 0) return;
    const int old = item->BaseWidth;
    item->BaseWidth = int(MulDiv(item->BaseWidth, item->Width(), ColWidths(raw)));
    if (item->Index() < columns_->Count() - 1) {
        TColumnX* next = columns_->Items(item->Index() + 1);
        next->BaseWidth = std::max(0, next->BaseWidth + old - item->BaseWidth);
    }
    LayoutChanged();
}

void TCustomDBGridX::LeaveHiddenSelectedColumn() {
    const int sel = SelectedIndex();
    // Returns when the selected index is not a column or the column is visible.
    if (sel < 0 || sel >= columns_->Count() || columns_->Items(sel)->Visible()) return;
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Visible()) {
            MoveColRow(DataToRawColumn(i), Row(), false, false);
            return;
        }
}

// ---------------------------------------------------------------- the columns and the rows' heights

void TCustomDBGridX::DefineFieldMap() {
    // By default, the visible fields of the data set are mapped in their order. Customized columns
    // map each column's field name, and the map is sparse.
    if (columns_->State() == csDefault) {
        dataLink_->sparseMap_ = false;
        TDataSet* ds = dataLink_->DataSet();
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible()) dataLink_->AddMapping(ds->Fields(i)->FieldName());
    } else {
        dataLink_->sparseMap_ = true;
        for (int i = 0; i < columns_->Count(); ++i) dataLink_->AddMapping(columns_->Items(i)->FieldName());
    }
}

void TCustomDBGridX::InternalLayout() {
    layoutPosted_ = false;  // a queued request is now superfluous
    glyphsWarm_ = false;    // other fields, records or fonts may show now
    DropMixedMirrors();
    // Set first, because the column count, fixed columns and widths below all depend on it.
    indicatorOffset_ = options_.Has(dgIndicator) ? 1 : 0;
    // The map is rebuilt before the columns are bound against it.
    dataLink_->ClearMapping();
    if (dataLink_->Active()) DefineFieldMap();
    BindColumnsToFields();
    const int hidden = CollectVisibleColumns();
    MarkMoneyColumns();
    // One grid column per column, plus the indicator.
    SetColCount(columns_->Count() + indicatorOffset_);
    // An inactive grid with default columns fixes only the indicator and the hidden columns.
    // Otherwise the frozen columns are fixed too.
    if (!dataLink_->Active() && columns_->State() == csDefault)
        SetFixedCols(indicatorOffset_ + hidden);
    else
        SetFixedCols(indicatorOffset_ + frozenCols_ + hidden);
    titleOffset_ = options_.Has(dgTitles) ? 1 : 0;
    SetRowHeightFromFont();
    if (options_.Has(dgTitles)) SetTitleHeightFromFonts();
    // Auto-fit shares out all the width, so it has no horizontal scroll bar.
    SetScrollBars(autoFitColWidths_ ? ssNone : (HorzScrollBar.Visible() ? ssHorizontal : ssNone));
    SetColumnAttributes();
    if (autoFitColWidths_) AutoFitPass();
    if (options_.Has(dgTitles) && (titleHeight_ != 0 || titleLines_ != 0)) SetLineCountedTitleHeight();
    // One empty slot per column, for the title tree to fill.
    leafColumns_.assign(size_t(columns_->Count()), nullptr);
    if (useMultiTitle_) BuildTitleBands();
    SetColumnAttributes();
    // The horizontal position is kept across UpdateRowCount and put back in row-select mode.
    const int left = LeftCol();
    UpdateRowCount();
    if (options_.Has(dgRowSelect)) SetLeftCol(left);
    UpdateActive();
    UpdateScrollBar();
    InvalidateGrid();
    if (selection_->SelectionType() == gstColumns) selection_->Columns().Refresh();
}

void TCustomDBGridX::DropMixedMirrors() {
    // A column of another kind among mirrored ones: the mirrored ones go.
    TDBGridColumnsX& cols = *columns_;
    // Only a mirrored column followed by one of another kind counts as mixed. For example, [P, P,
    // N] drops both P columns, while [N, P] keeps them.
    bool seenPassthrough = false, mixed = false;
    for (int i = 0; i < cols.Count(); ++i) {
        const bool pt = dynamic_cast<TPassthroughColumn*>(cols[i]) != nullptr;
        if (pt)
            seenPassthrough = true;
        else if (seenPassthrough) {
            mixed = true;
            break;
        }
    }
    if (mixed)
        for (int i = cols.Count() - 1; i >= 0; --i)
            if (dynamic_cast<TPassthroughColumn*>(cols[i])) cols.items_.erase(cols.items_.begin() + i);
}

void TCustomDBGridX::BindColumnsToFields() {
    TDBGridColumnsX& cols = *columns_;
    if (cols.State() == csCustomized) {
        for (int i = 0; i < cols.Count(); ++i) cols[i]->field_ = nullptr;  // re-bound lazily by name
    } else if (!dataLink_->Active() && dataLink_->DefaultFields()) {
        cols.items_.clear();
    } else {
        DropUnmappedColumns();
        MirrorMappedFields();
    }
}

void TCustomDBGridX::DropUnmappedColumns() {
    TDBGridColumnsX& cols = *columns_;
    // Works backwards, erasing each column with no field or with a field that is not in the link's
    // map.
    for (int i = cols.Count() - 1; i >= 0; --i) {
        TField* f = cols[i]->Field();
        bool member = false;
        for (int j = 0; f && j < dataLink_->FieldCount() && !member; ++j) member = dataLink_->GetMappedField(j) == f;
        if (!member) cols.items_.erase(cols.items_.begin() + i);
    }
}

void TCustomDBGridX::MirrorMappedFields() {
    // Column i shows mapped field i: the column that has it moves there, or a new one is made.
    TDBGridColumnsX& cols = *columns_;
    const int n = dataLink_->FieldCount();
    // Also runs once when nothing is mapped and there are no columns, so an empty grid still gets
    // one mirrored column, with no field.
    for (int i = 0; i < n || (n == 0 && i == 0 && cols.Count() == 0); ++i) {
        TField* f = dataLink_->GetMappedField(i);
        int at = -1;
        // The search starts at i, because the slots before i are already placed.
        if (f)
            for (int j = i; j < cols.Count(); ++j)
                if (cols[j]->Field() == f) {
                    at = j;
                    break;
                }
        if (at < 0) {
            TPassthroughColumn* c = cols.AddPassthrough();
            if (f) {
                c->field_ = f;
                c->fieldName_ = f->FieldName();
            }
            // The column starts with its own width as its auto-fit share.
            c->BaseWidth = c->Width();
            at = cols.Count() - 1;
        }
        // Erasing and inserting moves the column into slot i and shifts the others back.
        if (at != i) {
            auto c = std::move(cols.items_[size_t(at)]);
            cols.items_.erase(cols.items_.begin() + at);
            cols.items_.insert(cols.items_.begin() + i, std::move(c));
        }
    }
}

int TCustomDBGridX::CollectVisibleColumns() {
    // Hidden columns among the frozen ones widen the fixed part: their count is answered.
    TDBGridColumnsX& cols = *columns_;
    visibleColumns_.clear();
    for (int i = 0; i < cols.Count(); ++i)
        if (cols[i]->Visible()) visibleColumns_.push_back(cols[i]);
    int hidden = 0;
    // Each hidden column inside the frozen span lengthens the span by one. The next loop adds the
    // hidden columns right after it. For example, with frozenCols_ 2 and [V,H,V,H,H,V], the first
    // loop counts 1, the next adds 2, and the count returned is 3.
    for (int i = 0; i < cols.Count() && i < frozenCols_ + hidden; ++i)
        if (!cols[i]->Visible()) ++hidden;
    for (int i = frozenCols_ + hidden; i < cols.Count() && !cols[i]->Visible(); ++i) ++hidden;
    // With no visible column the count is one less, but never below 0.
    if (visibleColumns_.empty()) --hidden;
    return std::max(0, hidden);
}

void TCustomDBGridX::MarkMoneyColumns() {
    // A currency field, or a float field flagged as currency.
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumnX* c = columns_->Items(i);
        // A hidden column is never a money column.
        TField* f = c->Visible() ? c->Field() : nullptr;
        c->IsMoneyColumn =
            drawCurrency_ && f && (f->DataType() == ftCurrency || (f->DataType() == ftFloat && f->Currency()));
        hasMoneyColumns_ = hasMoneyColumns_ || c->IsMoneyColumn;
    }
}

void TCustomDBGridX::SetRowHeightFromFont() {
    const TTextMetrics m = MetricsOf(Font());
    // One pixel when flat and three otherwise, plus the grid line when row lines show.
    const int extra = (flat_ ? 1 : 3) + (options_.Has(dgRowLines) ? GridLineWidth() : 0);
    const int h = m.Height;
    // With neither rowHeight_ nor rowLines_ set, a row is one text line plus the extra. Otherwise
    // it is rowLines_ lines with leading, plus rowHeight_.
    int drh = (rowHeight_ < 1 && rowLines_ < 1) ? h + extra : (m.Height + m.ExternalLeading) * rowLines_ + rowHeight_;
    if (optionsX_.Has(dghFitRowHeightToText) && h > 0) {
        const int n = drh - extra;
        // Snaps the text part to whole lines, with at least one, and a half line rounds down. For
        // example, with h 16 and extra 4: 44 gives n 40, 8 is not above 8, so 2 lines and 36. 45
        // gives n 41, so 3 lines and 52.
        if (n % h <= h / 2)
            drh = (n / h == 0 ? (n / h + 1) : n / h) * h + extra;
        else
            drh = (n / h + 1) * h + extra;
        // Stores the snapped result as lines plus the extra, so the next layout gets the same
        // height.
        rowLines_ = (drh - extra) / h;
        rowHeight_ = extra;
    }
    SetDefaultRowHeight(drh);
    // Rows count as multi-line when they are taller than one line with its leadings and spacing.
    multiLineRows_ = m.Height + m.ExternalLeading + m.InternalLeading + rowSpacing_ < drh;
}

void TCustomDBGridX::SetTitleHeightFromFonts() {
    TDBGridColumnsX& cols = *columns_;
    int th = 0;
    // With no columns, the title font alone sets the height.
    if (cols.Count() == 0) th = MetricsOf(titleFont_).Height + rowSpacing_;
    for (int i = 0; i < cols.Count(); ++i) th = std::max(th, MetricsOf(cols[i]->Title()->Font()).Height + rowSpacing_);
    // Money columns add the currency style's own header height.
    if (hasMoneyColumns_) th += currencyStyle_->CHNHeight();
    SetRowHeights(0, th);
}

void TCustomDBGridX::SetLineCountedTitleHeight() {
    TDBGridColumnsX& cols = *columns_;
    QFont tallest = titleFont_;
    // Starts below any real height, so the tallest column title font wins. With no columns,
    // titleFont_ stays.
    int best = -1;
    for (int i = 0; i < cols.Count(); ++i) {
        const QFont f = cols[i]->Title()->Font();
        const int fh = MetricsOf(f).Height;
        if (fh > best) {
            best = fh;
            tallest = f;
        }
    }
    const TTextMetrics tm = MetricsOf(tallest);
    titleRowHeight_ = titleLines_ * tm.Height + tm.ExternalLeading + 2 + titleHeight_ +
                      (hasMoneyColumns_ ? currencyStyle_->CHNHeight() : 0) + (options_.Has(dgRowLines) ? 1 : 0);
    SetRowHeights(0, titleRowHeight_);
}

void TCustomDBGridX::BuildTitleBands() {
    TDBGridColumnsX& cols = *columns_;
    std::vector<TTitleLeaf> layouts;
    for (int i = 0; i < cols.Count(); ++i) {
        TColumnX* c = cols[i];
        // One leaf per column. Hidden columns get width -1 or 0, as in SetColumnAttributes.
        layouts.push_back({c->Title()->Caption(), c->Visible() ? c->Width() : (options_.Has(dgColLines) ? -1 : 0),
                           c->Title()->SortMarker() != smNoneX, c->Title()->Font(), c});
    }
    // The tree is laid out against the title row's height when titles show, else the default row
    // height.
    const int rowH = options_.Has(dgTitles) ? RowHeights(0) : DefaultRowHeight();
    const std::vector<THeadTreeNode*> leaves = BuildTitleTree(*titleTree_, layouts, rowH, options_.Has(dgColLines));
    for (size_t i = 0; i < leaves.size(); ++i) leafColumns_[i] = leaves[i];
    const QFont groupFont = titleFont_;
    const int h =
        CalcTitleBandHeights(*titleTree_, vTitleMargin_, [&](const THeadTreeNode& n, const QString& t, int w) {
            // Group nodes, which have children or no column, are measured in the grid's title
            // font. Leaves use their own column's title font.
            return DefaultTextHeight(t, w, n.Child || !n.Column ? groupFont : n.Column->Title()->Font());
        });
    if (options_.Has(dgTitles))
        SetRowHeights(0,
                      h - (optionsX_.Has(dghFixed3D) ? 1 : 3) + (hasMoneyColumns_ ? currencyStyle_->CHNHeight() : 0));
}

void TCustomDBGridX::SetColumnAttributes() {
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumnX* c = columns_->Items(i);
        const int raw = i + indicatorOffset_;
        // Stops at the first column that has no grid column yet.
        if (raw >= ColCount()) break;
        TField* f = c->Field();
        // A lookup field without a data set or key field counts as read only.
        const bool lookupReadOnly = f && f->FieldKind() == fkLookup &&
                                    (!f->LookupDataSet || !c->ModifiedField() || c->ModifiedField()->ReadOnly());
        // A tab stop needs a visible, writable column, an active link and a field that is not
        // calculated, not read only and not a read-only lookup.
        SetTabStops(raw, c->Visible() && !c->ReadOnly() && dataLink_->Active() && f && f->FieldKind() != fkCalculated &&
                             !f->ReadOnly() && !lookupReadOnly);
        const int w = c->Visible() ? c->Width() : (options_.Has(dgColLines) ? -1 : 0);
        BeginUpdate();
        if (ColWidths(raw) != w) TCustomGrid::SetColWidths(raw, w);
        EndUpdate();
    }
    if (options_.Has(dgIndicator)) {
        BeginUpdate();
        TCustomGrid::SetColWidths(0, 11);
        EndUpdate();
    }
}

int TCustomDBGridX::AutoFitAvailable() const {
    int fixedSum = 0;
    // Width already taken by visible columns that are not auto-fitted, or that an earlier pass
    // fixed.
    for (TColumnX* c : visibleColumns_)
        if (!c->AutoFitColWidth() || c->AutoFitFixed) fixedSum += c->Width();
    const int lines = options_.Has(dgColLines) ? 1 : 0;
    // The width to share is the larger of client width and minimum, minus fixed widths, the
    // indicator, and one line per column plus one for the indicator. For example, 500, 0 and 100
    // fixed, with indicator 11 and 4 columns with lines, leaves 384.
    int avail = std::max(0, std::max(ClientWidth(), minAutoFitWidth_) - fixedSum);
    if (options_.Has(dgIndicator)) avail -= ColWidths(0);
    avail -= lines * int(visibleColumns_.size());
    if (options_.Has(dgIndicator) && lines) avail -= 1;
    return avail;
}

bool TCustomDBGridX::ShareAutoFitWidth(int avail, int& total) {
    long long s = 0;
    for (TColumnX* c : visibleColumns_)
        if (c->AutoFitColWidth() && !c->AutoFitFixed) s += c->BaseWidth;
    bool clamped = false;
    total = 0;
    for (TColumnX* c : visibleColumns_) {
        if (!c->AutoFitColWidth() || c->AutoFitFixed) continue;
        // Each free column gets avail times its BaseWidth over the sum of the free ones, rounded.
        // For example, BaseWidths 100 and 300 with 384 give 96 and 288.
        const int want = s > 0 ? int(MulDiv(c->BaseWidth, avail, s)) : 0;
        c->StoreWidth(want);
        // StoreWidth did not keep the width asked for, so the column is fixed for later passes and
        // the pass reports it.
        if (c->Width() != want) {
            c->AutoFitFixed = true;
            clamped = true;
        }
        total += c->Width();
    }
    return clamped;
}

void TCustomDBGridX::AutoFitPass() {
    // Every column starts free again.
    for (TColumnX* c : visibleColumns_) c->AutoFitFixed = false;
    int avail = 0, total = 0;
    // A pass that clamps fixes at least one more column, so at most one pass per visible column is
    // needed before none clamp.
    for (size_t pass = 0; pass < std::max<size_t>(1, visibleColumns_.size()); ++pass) {
        avail = AutoFitAvailable();
        if (!ShareAutoFitWidth(avail, total)) break;
    }
    // What rounding left over goes to the last column that fits.
    if (total != avail) {
        for (auto it = visibleColumns_.rbegin(); it != visibleColumns_.rend(); ++it) {
            TColumnX* c = *it;
            if (c->AutoFitColWidth() && !c->AutoFitFixed) {
                // For example, three equal columns sharing 100 get 33 each, a total of 99, so the
                // last free one becomes 34.
                c->StoreWidth(std::max(0, c->Width() + avail - total));
                break;
            }
        }
    }
    SetColumnAttributes();
}

// ---------------------------------------------------------------- rows

void TCustomDBGridX::UpdateRowCount() {
    // At least one row below the titles.
    if (RowCount() <= titleOffset_) SetRowCount(titleOffset_ + 1);
    SetFixedRows(titleOffset_);
    const int titleH = titleOffset_ ? RowHeights(0) : 0;
    if (dataLink_->Active() && dataLink_->RecordCount() > 0) {
        // The row count is raised to 1000 and the top reset for a while, so that VisibleRowCount
        // measures how many rows fit and not how many exist. That count sizes the link's buffer.
        SetRowCount(1000);
        const int topSaved = TopRow();
        SetTopRow(FixedRows());
        SetDefaultRowHeight(DefaultRowHeight());
        if (titleOffset_) SetRowHeights(0, titleH);
        dataLink_->SetBufferCount(VisibleRowCount());
        SetRowCount(dataLink_->RecordCount() + titleOffset_);
        // Row select goes back to the first data row. Otherwise the old top row is kept, but not
        // past the last row.
        if (options_.Has(dgRowSelect))
            SetTopRow(FixedRows());
        else
            SetTopRow(std::min(topSaved, RowCount() - 1));
        if (footerRowCount_ > 0) PlaceFooterRows();
        UpdateActive();
    } else {
        // With no records, one empty data row stays and becomes current.
        MoveColRow(Col(), titleOffset_, false, false);
        SetRowCount(titleOffset_ + 1);
        SetDefaultRowHeight(DefaultRowHeight());
        if (titleOffset_) SetRowHeights(0, titleH);
        if (footerRowCount_ > 0) {
            const int lw = options_.Has(dgRowLines) ? GridLineWidth() : 0;
            const int f = (DefaultRowHeight() + lw) * footerRowCount_;
            const int s = ClientHeight() - GridHeight();
            // Under the empty row, a filler takes the space left above the footers. For example,
            // with free space 200 and 3 footers of 20+1, the filler is 200-63-1 = 136.
            SetRowCount(RowCount() + footerRowCount_ + 1);
            SetRowHeights(titleOffset_ + 1, s > f + 1 ? s - f - 1 : 0);
        }
    }
}

void TCustomDBGridX::PlaceFooterRows() {
    // The footer rows sit at the bottom of the client area under one filler row; when the
    // records fill the area, the last ones give way.
    const int lw = options_.Has(dgRowLines) ? GridLineWidth() : 0;
    const int drh = DefaultRowHeight();
    const int r = drh + lw;
    // f is the height of the footer block, and s is the free client height below the rows.
    const int f = r * footerRowCount_;
    const int s = ClientHeight() - GridHeight();
    const int fillerOf = footerRowCount_ + 1;  // the filler row counted from the end
    // Keeps one record: the rows become titles, one data row, a filler of height 0 and the
    // footers.
    auto collapse = [&] {
        dataLink_->SetBufferCount(1);
        SetRowCount(titleOffset_ + 2 + footerRowCount_);
        SetRowHeights(titleOffset_ + 1, 0);
    };
    // Enough room: the footers and a filler of s-f-1 are added. For example, with 2 footers of 21
    // and s 100, the filler is 57.
    if (f < s) {
        SetRowCount(RowCount() + footerRowCount_ + 1);
        SetRowHeights(RowCount() - fillerOf, s - f - 1);
    } else if (s > drh) {
        // When the records' height fits within the shortfall, collapse.
        if (r * dataLink_->RecordCount() <= f - s) {
            collapse();
            return;
        }
        // k records give way. For example, with f 42, s 30 and r 21, k is 12/21+1 = 1.
        const int k = (f - s) / r + 1;
        SetRowCount(RowCount() + footerRowCount_ - k + 1);
        const int buffer = dataLink_->RecordCount() - k;
        if (buffer < 1) {
            collapse();
            return;
        }
        dataLink_->SetBufferCount(buffer);
        // The filler height comes from the remainder of the free height over the row pitch.
        const int m = (ClientHeight() - GridHeight() + 1) % r;
        SetRowHeights(RowCount() - fillerOf, (m != 0 && m != 1) ? m - 2 : drh - (1 - m));
    } else if (s == 0 || s == -1) {
        // The rows fill the area exactly (or one pixel too much), so the footers and filler
        // replace buffered records.
        const int buffer = dataLink_->BufferCount() - footerRowCount_ - 1;
        if (buffer > 0) {
            dataLink_->SetBufferCount(buffer);
            SetRowHeights(RowCount() - fillerOf, s == -1 ? drh - 1 : drh);
        } else {
            collapse();
        }
    } else {
        SetRowCount(RowCount() + 1);
        // Remaining cases: one extra row, and the buffer drops by the footer count, plus one more
        // when s equals drh.
        int buffer = dataLink_->BufferCount() - footerRowCount_;
        if (buffer > 1) {
            if (s == drh) --buffer;
            dataLink_->SetBufferCount(buffer);
            SetRowHeights(RowCount() - fillerOf, s - 1);
        } else {
            collapse();
            // Too few records: after collapsing, the filler takes what the client height leaves.
            const int rest = ClientHeight() - (f + lw * (titleOffset_ + 2) + (titleOffset_ ? RowHeights(0) : 0) +
                                               RowHeights(titleOffset_));
            SetRowHeights(titleOffset_ + 1, std::max(0, rest));
        }
    }
}

// ---------------------------------------------------------------- sizing by the user

void TCustomDBGridX::RowHeightsChanged() {
    if (rowSized_) {
        // The user dragged one data row's line: that height becomes every data row's.
        rowSized_ = false;
        // The filler and footer rows are not data rows.
        const int last = RowCount() - (footerRowCount_ > 0 ? footerRowCount_ + 1 : 0);
        for (int r = options_.Has(dgTitles) ? 1 : 0; r < last; ++r) {
            if (RowHeights(r) == DefaultRowHeight()) continue;
            rowLines_ = 0;
            // With rowLines_ 0, SetRowHeightFromFont makes every row exactly this height. For
            // example, a drag to 30 gives 30, unless fit-to-text snaps it.
            rowHeight_ = RowHeights(r);
            LayoutChanged();
            break;
        }
    }
    TCustomGrid::RowHeightsChanged();
}

void TCustomDBGridX::ColWidthsChanged() {
    if (updateLock_ > 0) return;  // widths set by the layout itself
    // Only with an active link or customized columns, and when no layout runs. Each grid width is
    // taken into its column, then EndLayout lays out again.
    if ((dataLink_->Active() || columns_->State() == csCustomized) && AcquireLayoutLock()) {
        for (int i = indicatorOffset_; i < ColCount(); ++i) TakeDraggedWidth(i);
        EndLayout();
    }
    // The callback runs whether or not the widths were taken.
    if (OnColWidthsChanged) OnColWidthsChanged();
}

void TCustomDBGridX::TakeDraggedWidth(int rawCol) {
    // Raw grid columns are offset by the indicator.
    TColumnX* c = columns_->Items(rawCol - indicatorOffset_);
    const int cw = ColWidths(rawCol);
    if (!c->Visible()) return;
    const int clamped = c->ClampWidth(cw);
    // ClampWidth may pull the dragged width back. If that leaves the width unchanged, nothing is
    // done.
    if (clamped == c->Width()) return;
    // Without auto-fit, the width is stored directly. Otherwise the next column or the whole right
    // part gives up the difference.
    if (!autoFitColWidths_ || !c->AutoFitColWidth())
        c->SetWidth(clamped);  // a column mirroring its field writes the width back to it
    else if (!optionsX_.Has(dghResizeWholeRightPart))
        TakeWidthFromNextColumn(c, clamped);
    else
        TakeWidthFromRightPart(c, clamped);
}

void TCustomDBGridX::TakeWidthFromNextColumn(TColumnX* c, int width) {
    const int old = c->BaseWidth;
    // BaseWidth is scaled by new width over old width, and the next visible column absorbs the
    // change, down to 0. For example, BaseWidth 100 and width 200 dragged to 250 gives 125, and
    // the next column loses 25. max(1, …) keeps the divisor above 0.
    c->BaseWidth = int(MulDiv(c->BaseWidth, width, std::max(1, c->Width())));
    for (int j = c->Index() + 1; j < columns_->Count(); ++j)
        if (columns_->Items(j)->Visible()) {
            columns_->Items(j)->BaseWidth = std::max(0, columns_->Items(j)->BaseWidth + old - c->BaseWidth);
            break;
        }
}

void TCustomDBGridX::TakeWidthFromRightPart(TColumnX* c, int width) {
    // d is how much the column grew, negative when it shrank.
    const int d = width - c->Width();
    c->BaseWidth = int(MulDiv(width, c->BaseWidth, std::max(1, c->Width())));
    int r = 0;
    // r is the total width of the visible auto-fitted columns to the right.
    for (int j = c->Index() + 1; j < columns_->Count(); ++j)
        if (columns_->Items(j)->Visible() && columns_->Items(j)->AutoFitColWidth()) r += columns_->Items(j)->Width();
    for (int j = c->Index() + 1; j < columns_->Count() && r > 0; ++j) {
        TColumnX* o = columns_->Items(j);
        // Each of them is scaled by (r-d)/r, but kept at 1 or more. For example, d 30 and r 300
        // turn a BaseWidth of 100 into 90.
        if (o->Visible() && o->AutoFitColWidth()) o->BaseWidth = std::max(1, int(MulDiv(r - d, o->BaseWidth, r)));
    }
}

void TCustomDBGridX::SizeChanged() {
    if (updateLock_ != 0) return;
    // Auto-fit must share out the new width, so it needs a full layout. Otherwise only the rows
    // and the scroll bar follow the new size.
    if (autoFitColWidths_)
        LayoutChanged();
    else {
        UpdateRowCount();
        UpdateScrollBar();
    }
}

}  // namespace qm::grid
