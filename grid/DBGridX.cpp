/*
 * Binds the grid to a data set and implements its property setters. TGridDataLinkX maps grid
 * columns to field indexes and passes data-set notifications to the grid, which answers by
 * recounting rows, syncing the vertical bar, moving the current row and repainting. Most setters
 * store the value and then call LayoutChanged or InvalidateGrid, so a property change costs a full
 * relayout or a repaint. The vertical scroll bar counts records, not pixels: UpdateScrollBar
 * writes its range from RecordCount and RecNo, and VertScrollAction and VertSliderReleased turn
 * bar actions back into data-set moves.
 */
#include "grid/DBGridX.h"

#include "core/base/UiService.h"
#include "grid/MoneyStyle.h"
#include "grid/TitleTree.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace qm::grid {

const QColor TCustomDBGridX::kDarkHighlight = QColor(64, 64, 64);

// ---------------------------------------------------------------- TGridDataLinkX

int TGridDataLinkX::AddMapping(const QString& fieldName) {
    if (fieldMap_.size() >= 0x0FFFFFFF)
        throw EInvalidGridOperation(QStringLiteral("Grid requested to display more than 256 columns"));
    TDataSet* ds = DataSet();
    int idx = -1;
    // In a sparse map a name with no field is stored as −1, which GetMappedField turns into null
    // and DefaultFields into false.
    if (sparseMap_) {
        if (TField* f = ds->FindField(fieldName)) idx = f->Index();
    } else {
        idx = ds->FieldByName(fieldName)->Index();  // a missing field raises
    }
    // Capacity grows to the largest of 8, double the old capacity, or size + 1, e.g. a full map of
    // 8 grows to 16.
    if (fieldMap_.size() == fieldMap_.capacity())
        fieldMap_.reserve(std::max<size_t>({8, fieldMap_.capacity() * 2, fieldMap_.size() + 1}));
    fieldMap_.push_back(idx);
    // The answer is the entry's position in the map, e.g. 0 for the first mapping after
    // ClearMapping.
    return int(fieldMap_.size()) - 1;
}

void TGridDataLinkX::ClearMapping() {
    fieldMap_.clear();
    // Asks for the storage to be released, so the next AddMapping reserves again from 8.
    fieldMap_.shrink_to_fit();
}

TField* TGridDataLinkX::GetMappedField(int index) const {
    // The index is checked against the map, and the mapped index against the data set's current
    // fields, so a −1 sparse entry or a map left over from other fields gives null.
    if (index < 0 || index >= FieldCount() || !DataSet()) return nullptr;
    const int m = fieldMap_[size_t(index)];
    if (m < 0 || m >= DataSet()->FieldCount()) return nullptr;
    return DataSet()->Fields(m);
}

bool TGridDataLinkX::DefaultFields() const {
    // With no data set the answer is true; with one whose fields are not default ones it is false.
    if (!DataSet() || !DataSet()->DefaultFields()) return !DataSet();
    // Any name that found no field makes the map non-default.
    if (sparseMap_)
        for (int m : fieldMap_)
            if (m < 0) return false;
    return true;
}

void TGridDataLinkX::Reset() {
    // With pending changes RecordChanged(nullptr) repaints the whole grid and clears modified_;
    // otherwise the data set's edit is cancelled.
    if (modified_)
        RecordChanged(nullptr);
    else if (DataSet())
        DataSet()->Cancel();
}

void TGridDataLinkX::ActiveChanged() { grid_->LinkActive(Active()); }
void TGridDataLinkX::DataSetChanged() {
    grid_->DataChanged();
    // Cleared after the grid has redrawn.
    modified_ = false;
}
void TGridDataLinkX::DataSetScrolled(int distance) { grid_->Scroll(distance); }
void TGridDataLinkX::EditingChanged() {
    // Only the indicator cell of the current row shows the edit state, so only that cell is
    // invalidated; without an indicator nothing is repainted.
    if (grid_->Options().Has(dgIndicator)) grid_->InvalidateCell(0, grid_->IndicatorRow());
}
void TGridDataLinkX::LayoutChanged() {
    // The flag is set for the grid's LayoutChanged and put back on normal and exceptional exit
    // alike, so nested calls leave the outer value in place.
    const bool saved = grid_->layoutFromDataset_;
    grid_->layoutFromDataset_ = true;
    try {
        grid_->LayoutChanged();
    } catch (...) {
        grid_->layoutFromDataset_ = saved;
        throw;
    }
    grid_->layoutFromDataset_ = saved;
    // After the layout, the DataSetChanged path recounts rows, syncs the bar and clears modified_.
    DataSetChanged();
}
void TGridDataLinkX::RecordChanged(TField* field) {
    grid_->RecordChanged(field);
    modified_ = false;
}
void TGridDataLinkX::UpdateData() {
    // A reentrant call while the editor is being hidden returns at once.
    if (inUpdateData_) return;
    inUpdateData_ = true;
    // A shown editor's text goes into its field before the record is written.
    try {
        if (grid_->EditorMode()) grid_->HideEditor(true);
    } catch (...) {
        // Reset on failure so that later updates are not ignored.
        inUpdateData_ = false;
        throw;
    }
    modified_ = false;
    inUpdateData_ = false;
}

// ---------------------------------------------------------------- construction

TCustomDBGridX::TCustomDBGridX(QWidget* parent) : TCustomGrid(parent) {
    sumList_ = std::make_unique<TDBGridXSumList>();
    titleTree_ = std::make_unique<THeadTreeNode>();
    titleTree_->Text = QStringLiteral("Root");
    // A change to the sums repaints the footer; OnRecalcAll is passed on only when assigned.
    sumList_->SumListChanged = [this] { InvalidateFooter(); };
    sumList_->OnRecalcAll = [this] {
        if (OnSumListRecalcAll) OnSumListRecalcAll();
    };
    dataLink_ = std::make_unique<TGridDataLinkX>(this);
    columns_ = std::make_unique<TDBGridColumnsX>(this);
    selectedRows_ = std::make_unique<TBookmarkListX>(this);
    selection_ = std::make_unique<TDBGridXSelection>(this);
    BuildImages();
    // Row 0 holds the titles and column 0 the indicator, so data column i is raw column i + 1.
    titleOffset_ = indicatorOffset_ = 1;
    options_ = TDBGridOptions::FromValue(3325);
    SetGridOptions(TGridOptions::FromValue(3727));
    SetScrollBars(ssHorizontal);
    SetRowCount(2);
    SetColCount(2);
    color_ = palette().color(QPalette::Base);
    fixedColor_ = palette().color(QPalette::Button);
    titleFont_ = font();
    footerFont_ = font();
    footerColor_ = color_;
    vTitleMargin_ = 10;
    rowSpacing_ = 4;
    // The edit button is as wide as the style's scroll bar.
    editButtonWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    optionsX_ = TDBGridXOptions::FromValue(97);
    currencyStyle_ = std::make_unique<TMoneyStyle>(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking the bar's value changes only on release, when VertSliderReleased positions
    // the record.
    verticalScrollBar()->setTracking(false);
    verticalScrollBar()->setRange(0, 0);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int a) { VertScrollAction(a); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { VertSliderReleased(); });
    // Builds the first layout from every setting above, so it must come last.
    LayoutChanged();
}

TCustomDBGridX::~TCustomDBGridX() {
    delete tipWindow_;  // a window of its own, not a child
    selection_->Clear();
    // The callbacks are dropped before the data set is detached, so the sum list cannot call back
    // into the grid being destroyed.
    sumList_->SumListChanged = nullptr;
    sumList_->OnRecalcAll = nullptr;
    sumList_->SetDataSet(nullptr);
    dataLink_->SetDataSource(nullptr);
}

TTextMetrics TCustomDBGridX::MetricsOf(const QFont& f) const {
    // A set hook replaces every measurement; otherwise Qt metrics fill the fields, internal
    // leading being line height minus pixel size (never below 0), and Overhang is 0.
    if (MetricsHook) return MetricsHook(f);
    const QFontMetrics fm(f);
    TTextMetrics m;
    m.Height = LineHeightOf(f);
    m.ExternalLeading = std::max(0, fm.leading());
    m.InternalLeading = std::max(0, m.Height - QFontInfo(f).pixelSize());
    m.Overhang = 0;
    m.ZeroWidth = fm.horizontalAdvance(QLatin1Char('0'));
    m.AveCharWidth = fm.averageCharWidth();
    return m;
}

// ---------------------------------------------------------------- binding and fields

void TCustomDBGridX::SetDataSource(TDataSource* s) {
    // The same source returns early and keeps the selection.
    if (s == dataLink_->DataSource()) return;
    // The selection is cleared before rebinding, while its bookmarks still belong to the old data
    // set.
    ClearSelection();
    dataLink_->SetDataSource(s);
    // Rebinds the selection and sum list and lays out for the new source's active state.
    LinkActive(dataLink_->Active());
}

TField* TCustomDBGridX::GetFields(int index) const { return dataLink_->GetMappedField(index); }

TField* TCustomDBGridX::GetSelectedField() const {
    // Null for the indicator column (index −1) or any index past the columns.
    const int i = SelectedIndex();
    if (i < 0 || i >= columns_->Count()) return nullptr;
    return columns_->Items(i)->Field();
}

void TCustomDBGridX::SetSelectedIndex(int v) { MoveCol(DataToRawColumn(v), 0, false); }

int TCustomDBGridX::VisibleDataRowCount() const {
    if (footerRowCount_ == 0) return VisibleRowCount();
    // With footers, the footer rows and one more row are taken off, never below 1; e.g. 20 visible
    // rows and 2 footer rows leave 17.
    return std::max(1, VisibleRowCount() - footerRowCount_ - 1);
}

// ---------------------------------------------------------------- properties

void TCustomDBGridX::SetOptions(TDBGridOptions v) {
    if (v == options_) return;
    // The base grid options are built afresh from v; row sizing comes from rowSizingAllowed_, not
    // from v.
    TGridOptions base;
    if (rowSizingAllowed_) base.Include(goRowSizing);
    if (v.Has(dgColLines)) base.Include(goFixedVertLine).Include(goVertLine);
    if (v.Has(dgRowLines)) base.Include(goFixedHorzLine).Include(goHorzLine);
    if (v.Has(dgColumnResize)) base.Include(goColSizing).Include(goColMoving);
    if (v.Has(dgTabs)) base.Include(goTabs);
    if (v.Has(dgRowSelect)) {
        base.Include(goRowSelect);
        // Row select drops editing and the always-shown editor from v itself, so options_ stores
        // them cleared as well.
        v.Exclude(dgEditing).Exclude(dgAlwaysShowEditor);
    }
    if (v.Has(dgEditing)) base.Include(goEditing);
    if (v.Has(dgAlwaysShowEditor)) base.Include(goAlwaysShowEditor);
    SetGridOptions(base);
    // Runs before options_ changes, while ClearSelection still sees dgMultiSelect.
    if (options_.Has(dgMultiSelect) && !v.Has(dgMultiSelect)) ClearSelection();
    const TDBGridOptions old = options_;
    options_ = v;
    bool relayout = false;
    // Only these options relayout; toggling dgConfirmDelete, dgMultiSelect, dgTabs or
    // dgColumnResize alone does not.
    for (TDBGridOption o : {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines, dgRowSelect,
                            dgAlwaysShowSelection})
        relayout = relayout || old.Has(o) != v.Has(o);
    if (relayout) LayoutChanged();
}

void TCustomDBGridX::SetOptionsX(TDBGridXOptions v) {
    if (v == optionsX_) return;
    optionsX_ = v;
    LayoutChanged();
}

void TCustomDBGridX::SetFixedColor(const QColor& c) {
    fixedColor_ = c;
    InvalidateGrid();
}
void TCustomDBGridX::SetColor(const QColor& c) {
    color_ = c;
    InvalidateGrid();
}
void TCustomDBGridX::SetFont(const QFont& f) {
    setFont(f);
    LayoutChanged();
}
void TCustomDBGridX::SetTitleFont(const TFont& f) {
    titleFont_ = f;
    // Without titles the font is stored but nothing is laid out.
    if (options_.Has(dgTitles)) LayoutChanged();
}
void TCustomDBGridX::SetFooterRowCount(int v) {
    // Negative counts are ignored.
    if (v < 0 || v == footerRowCount_) return;
    footerRowCount_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetFooterFont(const TFont& f) {
    footerFont_ = f;
    if (footerRowCount_ >= 1) LayoutChanged();
}
void TCustomDBGridX::SetFooterColor(const QColor& c) {
    footerColor_ = c;
    if (footerRowCount_ >= 1) InvalidateGrid();
}
void TCustomDBGridX::SetUseMultiTitle(bool v) {
    useMultiTitle_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetDrawCurrency(bool v) {
    if (v == drawCurrency_) return;
    drawCurrency_ = v;
    // Turning money drawing off clears hasMoneyColumns_ at once; turning it on leaves it to the
    // layout.
    if (!v) hasMoneyColumns_ = false;
    LayoutChanged();
    InvalidateGrid();
}
void TCustomDBGridX::SetCurrencyStyle(const TMoneyStyle& v) {
    currencyStyle_->Assign(v);
    InvalidateGrid();
}
void TCustomDBGridX::SetFrozenCols(int v) {
    if (v < 0 || v == frozenCols_) return;
    frozenCols_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetTitleHeight(int v) {
    titleHeight_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetTitleLines(int v) {
    titleLines_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetVTitleMargin(int v) {
    vTitleMargin_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetMinAutoFitWidth(int v) {
    minAutoFitWidth_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetRowHeight(int v) {
    // Clamped before the comparison, so setting −5 while the height is 0 does nothing.
    v = std::max(0, v);
    if (v == rowHeight_) return;
    rowHeight_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetRowLines(int v) {
    v = std::max(0, v);
    if (v == rowLines_) return;
    rowLines_ = v;
    LayoutChanged();
}
void TCustomDBGridX::SetRowSizingAllowed(bool v) {
    if (v == rowSizingAllowed_) return;
    rowSizingAllowed_ = v;
    // Only goRowSizing changes; the other grid options are kept.
    SetGridOptions(v ? GridOptions().With(goRowSizing) : GridOptions().Without(goRowSizing));
}
void TCustomDBGridX::SetTarnStyle(bool v) {
    if (v == tarnStyle_) return;
    tarnStyle_ = v;
    InvalidateGrid();  // the line colours change
}

void TDBGridXScrollBar::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (kind_ == Qt::Vertical) grid_->UpdateScrollBar();
    grid_->LayoutChanged();
}

bool TDBGridXScrollBar::IsScrollBarShowing() const {
    if (!visible_) return false;
    const bool horz = kind_ == Qt::Horizontal;
    const QScrollBar* bar = horz ? grid_->horizontalScrollBar() : grid_->verticalScrollBar();
    const Qt::ScrollBarPolicy policy = horz ? grid_->horizontalScrollBarPolicy() : grid_->verticalScrollBarPolicy();
    // An as-needed bar shows only while its range is not empty; any other policy than always-on or
    // as-needed answers false.
    return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > bar->minimum());
}

void TDBGridXScrollBar::Assign(const TDBGridXScrollBar& src) {
    // Goes through SetVisible so that the grid is laid out again.
    SetVisible(src.visible_);
    Tracking = src.Tracking;
}

void TCustomDBGridX::SetFlat(bool v) {
    if (v == flat_) return;
    flat_ = v;
    // A flat grid spaces rows by 2, a raised one by 4.
    rowSpacing_ = v ? 2 : 4;
    LayoutChanged();
}

void TCustomDBGridX::SetAutoFitColWidths(bool v) {
    if (v == autoFitColWidths_) return;
    autoFitColWidths_ = v;
    // The widths are saved as base widths before fitting and restored when it ends; no horizontal
    // bar is shown while columns fit.
    if (v) {
        for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->BaseWidth = columns_->Items(i)->Width();
        SetScrollBars(ssNone);
    } else {
        for (int i = 0; i < columns_->Count(); ++i) columns_->Items(i)->SetWidth(columns_->Items(i)->BaseWidth);
        SetScrollBars(ssHorizontal);
    }
    LayoutChanged();
}

// ---------------------------------------------------------------- the vertical bar

void TCustomDBGridX::UpdateScrollBar() {
    QScrollBar* sb = verticalScrollBar();
    if (!dataLink_->Active()) {
        sb->setRange(0, 0);
        return;
    }
    TDataSet* ds = dataLink_->DataSet();
    const int page = VisibleDataRowCount();
    // E.g. 100 records, a page of 20 and RecNo 5: max = 119, the Qt range is [1, 100] with page
    // step 20 and value 5.
    int min = 1, max = ds->RecordCount() + page - 1, pos = ds->RecNo();
    // A hidden bar collapses to the range [1, 1].
    if (!VertScrollBar.Visible()) max = min;
    // The Windows range (min, max, page) becomes Qt's range [min, max − page + 1].
    const int qmax = std::max(min, max - page + 1);
    if (sb->minimum() != min || sb->maximum() != qmax) sb->setRange(min, VertScrollBar.Visible() ? qmax : min);
    if (sb->pageStep() != std::max(1, page)) sb->setPageStep(std::max(1, page));
    // In insert state the thumb is left where it is; signals are blocked so that setting the value
    // does not start a data-set move.
    if (ds->State() != dsInsert && sb->value() != pos) {
        sb->blockSignals(true);
        sb->setValue(pos);
        sb->blockSignals(false);
    }
}

void TCustomDBGridX::VertScrollAction(int action) {
    QScrollBar* sb = verticalScrollBar();
    if (!dataLink_->Active()) return;
    TDataSet* ds = dataLink_->DataSet();
    switch (action) {
    // Moves to the record just above the buffer window, e.g. active record 3 gives MoveBy(−4).
    case QAbstractSlider::SliderSingleStepSub: ds->MoveBy(-dataLink_->ActiveRecord() - 1); break;
    // Moves one past the buffer window, e.g. 20 buffered records with active record 3 give
    // MoveBy(17).
    case QAbstractSlider::SliderSingleStepAdd: ds->MoveBy(dataLink_->RecordCount() - dataLink_->ActiveRecord()); break;
    case QAbstractSlider::SliderPageStepSub: ds->MoveBy(-VisibleDataRowCount()); break;
    case QAbstractSlider::SliderPageStepAdd: ds->MoveBy(VisibleDataRowCount()); break;
    case QAbstractSlider::SliderToMinimum: ds->First(); break;
    case QAbstractSlider::SliderToMaximum: ds->Last(); break;
    case QAbstractSlider::SliderMove:
        // With tracking the record follows the thumb live, and skipThumbPosition_ tells the
        // release not to move it again.
        if (VertScrollBar.Tracking) {
            ds->MoveBy(sb->sliderPosition() - ds->RecNo());
            skipThumbPosition_ = true;
        }
        return;  // the thumb follows the mouse; the record moves on release
    default: return;
    }
    // The thumb is put at the record actually reached, since a move can stop at either end of the
    // data set.
    sb->setSliderPosition(ds->RecNo());
}

void TCustomDBGridX::VertSliderReleased() {
    if (skipThumbPosition_) {
        skipThumbPosition_ = false;
        return;
    }
    if (!dataLink_->Active()) return;
    TDataSet* ds = dataLink_->DataSet();
    const int p = verticalScrollBar()->sliderPosition();
    // A position of 1 or less goes to First, and one at or past RecordCount to Last, so the ends
    // of the range reach the real first and last records.
    if (p <= 1)
        ds->First();
    else if (p < ds->RecordCount())
        ds->SetRecNo(p);
    else
        ds->Last();
    UpdateScrollBar();
}

void TCustomDBGridX::UpdateActive() {
    if (!dataLink_->Active()) return;
    // The buffer row plus the title rows gives the grid row; it is moved to only when it differs
    // and exists.
    const int r = dataLink_->ActiveRecord() + titleOffset_;
    if (r != Row() && r < RowCount()) MoveColRow(Col(), r, false, false);
}

void TCustomDBGridX::LinkActive(bool value) {
    selection_->LinkActive(value);
    sumList_->SetDataSet(dataLink_->DataSet());
    LayoutChanged();
    UpdateScrollBar();
}

void TCustomDBGridX::DataChanged() {
    UpdateRowCount();
    UpdateScrollBar();
    UpdateActive();
    InvalidateGrid();
}

void TCustomDBGridX::Scroll(int distance) {
    HideCellTip();  // another record now lies under it
    // When the active record lies past the rows the grid has, the row count is updated first.
    if (dataLink_->ActiveRecord() >= RowCount() - titleOffset_) UpdateRowCount();
    UpdateScrollBar();
    UpdateActive();
    (void)distance;  // a repaint of the data area covers every distance
    InvalidateGrid();
    InvalidateFooter();
}

void TCustomDBGridX::RecordChanged(TField* field) {
    // A null field stands for the whole record; otherwise only the current-row cells of columns
    // bound to that field repaint, every such column among them.
    if (!field) {
        InvalidateGrid();
        return;
    }
    for (int i = 0; i < columns_->Count(); ++i)
        if (columns_->Items(i)->Field() == field) InvalidateCell(DataToRawColumn(i), Row());
}

void TCustomDBGridX::ColumnMoved(int from, int to) {
    const int f = RawToDataColumn(from), t = RawToDataColumn(to);
    // A move from or to the indicator column (data index below 0) is ignored.
    if (f < 0 || t < 0) return;
    columns_->Items(f)->SetIndex(t);
    if (OnColumnMoved) OnColumnMoved(f, t);
}

void TCustomDBGridX::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged();
}

void TCustomDBGridX::SortMarkersChanged() {
    sortMarkedColumns_.clear();
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumnX* c = columns_->Items(i);
        const int si = c->Title()->SortIndex();
        // Sort indexes count from 1; the list grows to the largest, gaps stay null and a repeated
        // index keeps the later column, e.g. indexes 1 and 3 give [c1, null, c3].
        if (si > 0) {
            if (int(sortMarkedColumns_.size()) < si) sortMarkedColumns_.resize(size_t(si), nullptr);
            sortMarkedColumns_[size_t(si - 1)] = c;
        }
    }
}

// ---------------------------------------------------------------- selection and gates

bool TCustomDBGridX::HighlightCell(int dataCol, int dataRow, const QString&, TGridDrawState state) const {
    // In a multi-select grid with an active link only the selection, by bookmark, decides; the
    // draw state is not consulted.
    if (options_.Has(dgMultiSelect) && dataLink_->Active())
        return selection_->DataCellSelected(dataCol, dataLink_->DataSet()->Bookmark());
    // In row select every cell of the current row counts as selected.
    const bool inCell = state.Has(gdSelected) || (titleOffset_ + dataRow == Row() && options_.Has(dgRowSelect));
    const bool showing = options_.Has(dgAlwaysShowSelection) || (Focused() && optionsX_.Has(dghHighlightFocus));
    // While updates are locked, only a row-select grid highlights.
    return inCell && showing && (updateLock_ == 0 || options_.Has(dgRowSelect));
}

void TCustomDBGridX::ClearSelection() {
    // Without dghClearSelection both the bookmarks and the selection are kept; the anchor is
    // always reset.
    if (options_.Has(dgMultiSelect) && optionsX_.Has(dghClearSelection)) selectedRows_->Clear();
    rowSelAnchor_ = -1;
    if (selection_->SelectionType() != gstNone && optionsX_.Has(dghClearSelection)) {
        selection_->Clear();
        InvalidateGrid();
    }
}

bool TCustomDBGridX::CanModifyRecord() const {
    // Insert state allows changes even without update permission.
    return dataLink_->Active() && (AllowedOperations.Has(alopUpdateX) || dataLink_->DataSet()->State() == dsInsert);
}

bool TCustomDBGridX::CanEditModify() const {
    const int i = SelectedIndex();
    if (i < 0 || i >= columns_->Count()) return false;
    TColumnX* c = columns_->Items(i);
    if (c->ColumnKind() == 3) return false;
    // The checks run grid, link, column, field, then the column's own CanModify.
    if (readOnly_ || !dataLink_->Active() || dataLink_->ReadOnly()) return false;
    TField* f = c->Field();
    if (c->ReadOnly() || !f || !f->CanModify()) return false;
    return c->CanModify(true);
}

bool TCustomDBGridX::DeletePrompt() {
    // Fewer than two selected rows, none included, give the single-record text.
    QString text =
        selectedRows_->Count() < 2 ? QStringLiteral("Delete record?") : QStringLiteral("Delete all selected records?");
    // The text handler runs even when no confirmation will be asked.
    if (OnGetConfirmText) OnGetConfirmText(text);
    if (!options_.Has(dgConfirmDelete)) return true;
    // Without a message service a confirming grid answers no, so nothing is deleted.
    if (!ui_) return false;
    return ui_->MessageDlg(text, DlgKind::Confirmation, DlgButtons::OkCancel) == DlgAnswer::Ok;
}

}  // namespace qm::grid

namespace qm::grid {

bool TCustomDBGridX::PointInLeafBand(int rawCol, int x, int y) const {
    // Without multi-level titles, or for a column with no leaf, the whole cell counts.
    if (!useMultiTitle_) return true;
    const THeadTreeNode* leaf = LeafOf(RawToDataColumn(rawCol));
    if (!leaf) return true;
    const QRect r = CellRect(rawCol, 0);
    // The leaf band is the title cell's lowest Height + 1 pixels; e.g. cell bottom 39 and leaf
    // Height 19 accept y from 20.
    return y >= r.bottom() + 1 - (leaf->Height + 1) && x >= r.left() && x <= r.right();
}

}  // namespace qm::grid
