/*
 * Implements the sheet's table model, cell delegate and pane views. The model keeps no cell data:
 * each request turns a zero-based index into the book's one-based row and column, reads a Look
 * once and maps it to roles. After construction, rows_ and cols_ change only in FollowRows and
 * Reset, inside the matching begin/end notifications. The delegate paints through the cell cache
 * keyed on Look::Bits and remembers its open editor, which CommitEditor and EditAtEnd use. Frozen
 * panes pass wheel and scrollTo to the body, and the body skips painting the regions that visible
 * panes cover.
 */
#include "sheet/SheetGrid.h"

#include "sheet/SheetCellCache.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

namespace qm {

// ---- the table model ----

SheetTableModel::Look SheetTableModel::CellLook(const QModelIndex& index) const {
    // Book rows and columns start at 1, so index (0,0) reads book cell (1,1); with FrozenRows 2,
    // book rows 1 and 2 are title rows.
    const int r = index.row() + 1, c = index.column() + 1;
    return {book_.GetCellText(r, c), book_.IsMarked(r, c), r <= book_.FrozenRows(), book_.CellFontBold(r, c),
            book_.CellFontSize(r, c)};
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
    // All six roles are built from one Look, so data and multiData give the same answers.
    case Qt::TextAlignmentRole: return Data(CellLook(index), role);
    default: return {};
    }
}

void SheetTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roles) const {
    const Look look = CellLook(index);
    for (QModelRoleData& d : roles) d.setData(Data(look, d.role()));
}

QVariant SheetTableModel::Data(const Look& look, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    // An empty cell gives a null QVariant, not an empty string.
    case Qt::EditRole: return look.text.isEmpty() ? QVariant() : QVariant(look.text);
    case Qt::BackgroundRole:
        if (look.marked) return QColor(226, 52, 52);  // the red error mark
        if (look.title) return QColor(236, 240, 246);
        return {};
    case Qt::ForegroundRole:
        if (look.marked) return QColor(Qt::white);
        return {};
    case Qt::FontRole: {
        // A null font leaves the view's own font; a cell that is bold or has a positive size
        // starts from baseFont_, so SetBaseFont must have been called first.
        if (look.fontSize <= 0 && !look.bold) return {};
        QFont f = baseFont_;
        if (look.fontSize > 0) f.setPointSize(look.fontSize);
        f.setBold(look.bold);
        return f;
    }
    case Qt::TextAlignmentRole:
        if (look.title) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

bool SheetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    // The guard object stays alive for the whole write to the book.
    const TSheetBook::UserChange typed(book_);  // only the person's in-place editor writes here
    book_.SetCellText(index.row() + 1, index.column() + 1, value.toString());
    return true;
}

Qt::ItemFlags SheetTableModel::flags(const QModelIndex& index) const {
    // The root is no cell: nothing selects, enables or edits it.
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The title rows come from the template; only data rows are typed into.
    if (index.row() + 1 > book_.FrozenRows()) f |= Qt::ItemIsEditable;
    return f;
}

void SheetTableModel::CellsChanged(int r1, int c1, int r2, int c2) {
    // A range that starts past the model's current size is dropped, and its end is clamped: with
    // rows_ 10, a change to rows 8..15 signals model rows 7..9.
    if (c1 > cols_ || r1 > rows_) return;
    emit dataChanged(index(r1 - 1, c1 - 1), index(std::min(r2, rows_) - 1, std::min(c2, cols_) - 1));
}

void SheetTableModel::FollowRows() {
    const int rows = book_.MaxRow();
    if (rows > rows_) {
        // New rows are numbered rows_ to rows-1 in the model; growing from 5 to 8 inserts rows 5,
        // 6 and 7.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        // Shrinking from 8 to 5 removes model rows 5 to 7, so rows above them and any selection
        // there stay.
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

bool SheetTableModel::Reset() {
    beginResetModel();
    rows_ = book_.MaxRow();
    cols_ = book_.MaxCol();
    endResetModel();
    return true;
}

// ---- the delegate ----

void SheetDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const auto* model = dynamic_cast<const SheetTableModel*>(index.model());
    // Without a cache, a view or a SheetTableModel, the cell is painted the ordinary way.
    if (!cache_ || !view || !model) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    const SheetTableModel::Look look = model->CellLook(index);
    const QWidget* port = view->viewport();
    // The cache gets the text and Bits, which identify the cell's pixels, plus two callbacks: one
    // draws the row background, the other draws the cell with the standard delegate.
    cache_->Paint(
        *p, option, look.text, look.Bits(), port->palette().brush(port->backgroundRole()),
        [&](QPainter& q) { view->style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &q, view); },
        [&](QPainter& q) { QStyledItemDelegate::paint(&q, option, index); });
}

QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
    // open_ is a QPointer, so it reads null once the editor is destroyed.
    open_ = w;
    return w;
}

bool SheetDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && onStep && event->type() == QEvent::KeyPress)
        if (const std::optional<SheetView::Step> step = SheetView::StepOf(*static_cast<QKeyEvent*>(event))) {
            // The commit comes before the close so the text reaches setData before the editor
            // goes, and only then does onStep move the current cell.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            onStep(*step);
            return true;
        }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- the panes ----

SheetGrid::SheetGrid(SheetCellCache* cache, QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setEditTriggers(AnyKeyPressed | EditKeyPressed);
    setWordWrap(true);
    setTabKeyNavigation(true);
    delegate_ = new SheetDelegate(cache, this);
    setItemDelegate(delegate_);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
}

bool SheetGrid::CommitEditor() {
    QWidget* ed = delegate_->open_;
    // open_ can still hold an editor while the view has left editing state; committing is done
    // only while editing.
    if (!ed || state() != EditingState) return false;
    commitData(ed);
    closeEditor(ed, QAbstractItemDelegate::NoHint);
    return true;
}

void SheetGrid::Move(SheetView::Step step) {
    // The array is indexed by the Step value, so its order must match the order of
    // SheetView::Step's values.
    static constexpr CursorAction kActions[] = {MoveDown, MoveUp, MoveNext, MovePrevious};
    const QModelIndex next = moveCursor(kActions[int(step)], Qt::NoModifier);
    if (!next.isValid()) return;
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    scrollTo(next, EnsureVisible);
}

void SheetGrid::EditAtEnd(const QModelIndex& index) {
    edit(index);
    // edit may not open an editor, for example on a title row, which is not editable; the
    // IsEditing check keeps a stale editor from being moved.
    if (auto* line = qobject_cast<QLineEdit*>(delegate_->open_.data()); line && IsEditing()) {
        line->deselect();
        line->end(false);
    }
}

void SheetGrid::mousePressEvent(QMouseEvent* e) {
    QTableView::mousePressEvent(e);
    if (onMouse) onMouse(e, false);
}

// The base class is not called, so a double-click opens no editor and only the handler acts on it.
void SheetGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (onMouse) onMouse(e, true);
}

void SheetGrid::keyPressEvent(QKeyEvent* e) {
    // A key the handler takes never reaches the table's own navigation or editing.
    if (onKeyPress && onKeyPress(e)) {
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void SheetGrid::keyReleaseEvent(QKeyEvent* e) {
    QTableView::keyReleaseEvent(e);
    if (onKeyRelease) onKeyRelease(e);
}

void SheetGrid::paintEvent(QPaintEvent* e) {
    QRegion region = e->region();
    // Each visible pane's geometry is mapped from the parent's coordinates into the viewport's
    // before it is subtracted.
    for (const QWidget* pane : covers_)
        if (pane->isVisible())
            region -= QRect(viewport()->mapFrom(parentWidget(), pane->geometry().topLeft()), pane->size());
    if (region.isEmpty()) return;
    // When no pane overlaps, the original event goes through unchanged; otherwise a paint event
    // limited to the region left over is used.
    if (region == e->region()) {
        QTableView::paintEvent(e);
        return;
    }
    QPaintEvent covered(region);
    QTableView::paintEvent(&covered);
}

void SheetGrid::wheelEvent(QWheelEvent* e) {
    if (body_) {
        body_->wheelEvent(e);
        return;
    }
    QTableView::wheelEvent(e);
}

void SheetGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (body_) {
        body_->scrollTo(index, hint);
        return;
    }
    if (frozenHeight_ == 0 && frozenWidth_ == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // This runs only on the body when it has a frozen area. A data row under the frozen band
    // scrolls back by the covered amount: with frozenHeight_ 40 and y 25, the value drops by 15.
    // Frozen rows and columns never scroll.
    const int y = rowViewportPosition(index.row());
    const int x = columnViewportPosition(index.column());
    const int h = rowHeight(index.row()), w = columnWidth(index.column());
    auto* vs = verticalScrollBar();
    auto* hs = horizontalScrollBar();
    if (index.row() >= frozenRows_) {
        if (y < frozenHeight_)
            vs->setValue(vs->value() - (frozenHeight_ - y));
        else if (y + h > viewport()->height())
            vs->setValue(vs->value() + (y + h - viewport()->height()));
    }
    if (index.column() >= frozenCols_) {
        if (x < frozenWidth_)
            hs->setValue(hs->value() - (frozenWidth_ - x));
        else if (x + w > viewport()->width())
            hs->setValue(hs->value() + (x + w - viewport()->width()));
    }
}

}  // namespace qm
