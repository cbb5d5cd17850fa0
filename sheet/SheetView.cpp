#include "sheet/SheetView.h"

#include "core/base/UiService.h"
#include "sheet/SheetCellCache.h"
#include "sheet/SheetGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include <optional>

namespace qm {

namespace {

class SystemClipboard : public SheetClipboard {
public:
    QString Text() const override { return QGuiApplication::clipboard()->text(); }
    void SetText(const QString& t) override { QGuiApplication::clipboard()->setText(t); }
};

// The clipboard operation a key asks for: the platform's keys for copy, paste and cut
// (on X11 also Ctrl+Insert, Shift+Insert and Shift+Delete), and Ctrl with C, V or X whatever
// else is held.
std::optional<SheetView::EditOp> ClipboardKeyOp(const QKeyEvent& e) {
    if (e.matches(QKeySequence::Copy)) return SheetView::EditOp::Copy;
    if (e.matches(QKeySequence::Paste)) return SheetView::EditOp::Paste;
    if (e.matches(QKeySequence::Cut)) return SheetView::EditOp::Cut;
    if (!(e.modifiers() & Qt::ControlModifier)) return std::nullopt;
    switch (e.key()) {
    case Qt::Key_C: return SheetView::EditOp::Copy;
    case Qt::Key_V: return SheetView::EditOp::Paste;
    case Qt::Key_X: return SheetView::EditOp::Cut;
    default: return std::nullopt;
    }
}

}  // namespace

// ---- the view ----

SheetView::SheetView(TSheetBook& book, QWidget* parent) : QWidget(parent), book_(book) {
    model_ = new SheetTableModel(book_, this);
    // A paste never loses rows without a word.
    connect(&book_, &TSheetBook::pasteClipped, this, [this](int rows, int dropped) {
        if (ui_) ui_->Info(TSheetBook::PasteClippedText(rows, dropped));
    });
    cellCache_ = std::make_unique<SheetCellCache>();
    grid_ = new SheetGrid(cellCache_.get(), this);
    grid_->setModel(model_);
    model_->SetBaseFont(grid_->font());
    MakePanes();
    LinkScrollBars();
    // The cell's editor opens in the pane that shows it, so keyboard moves hand the focus on.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) { FocusPaneOf(cur); });
    for (SheetGrid* g : AllGrids()) WireGrid(g);
    FollowBook();

    // The body lays out its viewport only once it is shown or resized, after this widget
    // placed the panes: they follow the viewport's own size changes.
    grid_->viewport()->installEventFilter(this);

    SyncLayout();
    SyncAllObjects();
    StartAtSelection();
    setFocusProxy(grid_);
}

void SheetView::MakePanes() {
    // The frozen panes sit over the body and never scroll the frozen direction. They are the
    // body's siblings, not its children: a key a pane leaves unhandled (the one that opened its
    // in-place editor, a key release) then goes on to the form, never to the body, which
    // would act on the same current cell a second time.
    for (SheetGrid*& pane : panes_) {
        pane = new SheetGrid(cellCache_.get(), this);
        pane->setModel(model_);
        pane->setSelectionModel(grid_->selectionModel());
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setFrameShape(QFrame::NoFrame);
        pane->body_ = grid_;
        pane->hide();
        grid_->covers_.push_back(pane);
    }
}

void SheetView::LinkScrollBars() {
    SheetGrid* top = panes_[0];
    SheetGrid* left = panes_[1];
    SheetGrid* corner = panes_[2];
    // The panes scroll with the body in the free direction, whoever moves first (a drag that
    // runs past a pane's edge moves the pane); in the frozen direction they never move.
    auto follow = [](QScrollBar* a, QScrollBar* b) {
        connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
        connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    };
    auto pin = [](QScrollBar* bar) {
        connect(bar, &QScrollBar::valueChanged, bar, [bar](int v) {
            if (v != 0) bar->setValue(0);
        });
    };
    follow(grid_->horizontalScrollBar(), top->horizontalScrollBar());
    follow(grid_->verticalScrollBar(), left->verticalScrollBar());
    pin(top->verticalScrollBar());
    pin(left->horizontalScrollBar());
    pin(corner->horizontalScrollBar());
    pin(corner->verticalScrollBar());
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceObjects(); });
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceObjects(); });
}

void SheetView::FocusPaneOf(const QModelIndex& cur) {
    if (!cur.isValid()) return;
    SheetGrid* owner = GridShowing(cur.row() + 1, cur.column() + 1);
    bool focused = false;
    for (SheetGrid* g : AllGrids()) focused = focused || g->hasFocus();
    if (focused && !owner->hasFocus()) owner->setFocus();
}

void SheetView::WireGrid(SheetGrid* g) {
    g->onMouse = [this, g](QMouseEvent* e, bool dbl) { MouseOnGrid(g, e, dbl); };
    g->Delegate()->onStep = [this](Step step) { StepCurrent(step); };
    g->onKeyPress = [this](QKeyEvent* e) { return KeyOnGrid(e); };
    g->onKeyRelease = [this, g](QKeyEvent* e) {
        // The release of the key that opened an in-place editor belongs to that editor.
        if (g->IsEditing()) return;
        emit KeyUp(e->key(), e->modifiers());
    };
}

void SheetView::MouseOnGrid(SheetGrid* g, QMouseEvent* e, bool dbl) {
    const QModelIndex i = g->indexAt(e->position().toPoint());
    if (!i.isValid()) return;
    CommitPendingEdit();
    const int r = i.row() + 1, c = i.column() + 1;
    if (dbl) g->setCurrentIndex(i);  // the editor the click opens moves on from there
    SyncSelectionToBook();
    if (dbl) {
        emit DblClick(r, c);
        // A form's own editor or list takes the focus from the sheet; else the cell's opens.
        if (!AnyListOpen() && FocusInSheet()) OpenEditorAtEnd(GridShowing(r, c), r, c);
    } else if (e->button() == Qt::RightButton)
        emit RClick(r, c);
    else if (e->button() == Qt::LeftButton)
        emit Click(r, c);
}

bool SheetView::KeyOnGrid(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete && !(e->modifiers() & ~Qt::KeypadModifier)) {
        ClearSelection();
        return true;
    }
    if (MoveKey(*e)) return true;
    // The clipboard keys run on the model when pressed, in place of the table's own copy:
    // a key's release may come after its modifier's (Ctrl let go first), so the release
    // cannot tell Ctrl+X from X.
    const std::optional<EditOp> op = ClipboardKeyOp(*e);
    if (!op) return false;
    SyncSelectionToBook();
    const TSheetBook::UserChange keyed(book_);
    if (*op == EditOp::Copy)
        book_.EditCopy();
    else if (*op == EditOp::Paste)
        book_.EditPaste();
    else
        book_.EditCut();
    if (*op == EditOp::Paste) emit KeyPasted();
    return true;
}

void SheetView::FollowBook() {
    connect(&book_, &TSheetBook::cellsChanged, this,
            [this](int r1, int c1, int r2, int c2) { model_->CellsChanged(r1, c1, r2, c2); });
    connect(&book_, &TSheetBook::maxRowChanged, this, [this] { model_->FollowRows(); });
    connect(&book_, &TSheetBook::layoutChanged, this, [this] {
        if (model_->ColumnsDiffer()) model_->Reset();
        SyncLayout();
    });
    connect(&book_, &TSheetBook::sheetReset, this, [this] {
        model_->Reset();
        SyncLayout();
        SyncAllObjects();
        StartAtSelection();
    });
    connect(&book_, &TSheetBook::objectChanged, this, [this](int id) { SyncObject(id); });
    // Where a refused save sends the person: the cell becomes current and comes into sight.
    connect(&book_, &TSheetBook::goToRequested, this, [this](int row, int col) { GoToCell(row, col); });
}

void SheetView::StartAtSelection() {
    // The current cell starts where the sheet's selection is (the first data row after a
    // template), not on a title cell.
    const SheetRange s = book_.Selection();
    if (s.c1 <= book_.MaxCol())
        grid_->selectionModel()->setCurrentIndex(model_->index(s.r1 - 1, s.c1 - 1), QItemSelectionModel::NoUpdate);
}

SheetView::~SheetView() = default;

std::vector<SheetGrid*> SheetView::AllGrids() const { return {grid_, panes_[0], panes_[1], panes_[2]}; }

QTableView* SheetView::Table() const { return grid_; }

SheetGrid* SheetView::GridShowing(int row, int col) const {
    const bool inRows = row <= book_.FrozenRows() && frozenHeight_ > 0;
    const bool inCols = col <= book_.FrozenCols() && frozenWidth_ > 0;
    if (inRows && inCols) return panes_[2];
    if (inRows) return panes_[0];
    if (inCols) return panes_[1];
    return grid_;
}

QTableView* SheetView::TableAt(int row, int col) const { return GridShowing(row, col); }

void SheetView::Edit(EditOp op) {
    CommitPendingEdit();
    const TSheetBook::UserChange command(book_);  // the pop-up menus' commands are the person's
    switch (op) {
    case EditOp::InsertRows: book_.EditInsert(3); break;
    case EditOp::DeleteRows: book_.EditDelete(3); break;
    case EditOp::Copy: book_.EditCopy(); break;
    case EditOp::Paste: book_.EditPaste(); break;
    case EditOp::Cut: book_.EditCut(); break;
    }
}

void SheetView::ClearSelection() {
    // What 剪切 leaves, without the clipboard; the title rows are not the person's to clear.
    SyncSelectionToBook();
    const SheetRange s = book_.Selection();
    const int first = std::max(s.r1, book_.FrozenRows() + 1);
    const TSheetBook::UserChange cleared(book_);
    if (first <= s.r2) book_.ClearRange(first, s.c1, s.r2, s.c2, TSheetBook::ClearContents);
}

void SheetView::CommitPendingEdit() {
    for (SheetGrid* g : AllGrids()) g->CommitEditor();
}

void SheetView::SyncSelectionToBook() {
    const QModelIndexList sel = grid_->selectionModel()->selectedIndexes();
    if (sel.isEmpty()) {
        const QModelIndex cur = grid_->currentIndex();
        if (cur.isValid()) book_.SetSelection(cur.row() + 1, cur.column() + 1, cur.row() + 1, cur.column() + 1);
        return;
    }
    int r1 = INT_MAX, c1 = INT_MAX, r2 = 0, c2 = 0;
    for (const QModelIndex& i : sel) {
        r1 = std::min(r1, i.row() + 1);
        c1 = std::min(c1, i.column() + 1);
        r2 = std::max(r2, i.row() + 1);
        c2 = std::max(c2, i.column() + 1);
    }
    book_.SetSelection(r1, c1, r2, c2);
}

QRect SheetView::CellRect(int row, int col) const {
    const QRect r = grid_->visualRect(model_->index(row - 1, col - 1));
    return QRect(grid_->viewport()->mapTo(this, r.topLeft()), r.size());
}

std::optional<QRect> SheetView::ShownCellRect(int row, int col) const {
    if (row < 1 || col < 1 || row > model_->rowCount() || col > model_->columnCount()) return std::nullopt;
    const SheetGrid* g = GridShowing(row, col);
    const QRect r = g->visualRect(model_->index(row - 1, col - 1));
    if (r.isEmpty()) return std::nullopt;
    const QRect shown(g->viewport()->mapTo(this, r.topLeft()), r.size());
    // The part of the body the frozen panes leave open, in the directions the cell scrolls.
    const QWidget* port = grid_->viewport();
    QRect open(port->mapTo(this, QPoint(0, 0)), port->size());
    if (g == grid_ || g == panes_[1]) open.setTop(open.top() + frozenHeight_);
    if (g == grid_ || g == panes_[0]) open.setLeft(open.left() + frozenWidth_);
    if (!open.contains(shown.center())) return std::nullopt;
    return shown;
}

void SheetView::GoToCell(int row, int col) {
    const QModelIndex i = model_->index(row - 1, col - 1);
    // The cell alone, whatever modifier is held (the view's own call would add it to the
    // selection under Ctrl, as Ctrl+Home is pressed).
    grid_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(i, QAbstractItemView::EnsureVisible);
    book_.SetSelection(row, col, row, col);
}

std::optional<SheetView::Step> SheetView::StepOf(const QKeyEvent& e) {
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods == Qt::ShiftModifier;
    if (mods != Qt::NoModifier && !shift) return std::nullopt;
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return shift ? Step::Up : Step::Down;
    case Qt::Key_Tab: return shift ? Step::Left : Step::Right;
    case Qt::Key_Backtab: return Step::Left;
    default: return std::nullopt;
    }
}

bool SheetView::MoveKey(const QKeyEvent& e) {
    if (const std::optional<Step> step = StepOf(e)) {
        StepCurrent(*step);
        return true;
    }
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    if (e.key() == Qt::Key_F2 && mods == Qt::NoModifier) {
        const QModelIndex cur = grid_->currentIndex();
        if (cur.isValid())
            OpenEditorAtEnd(GridShowing(cur.row() + 1, cur.column() + 1), cur.row() + 1, cur.column() + 1);
        return true;
    }
    if (mods != Qt::ControlModifier) return false;
    if (e.key() == Qt::Key_Home)
        GoToFirstCell();
    else if (e.key() == Qt::Key_End)
        GoToLastCell();
    else
        return false;
    return true;
}

void SheetView::StepCurrent(Step step) {
    const QModelIndex cur = grid_->currentIndex();
    (cur.isValid() ? GridShowing(cur.row() + 1, cur.column() + 1) : grid_)->Move(step);
}

void SheetView::ReturnFromEditor(std::optional<Step> step) {
    const QModelIndex cur = grid_->currentIndex();
    (cur.isValid() ? GridShowing(cur.row() + 1, cur.column() + 1) : grid_)->setFocus();
    if (step) StepCurrent(*step);
}

void SheetView::OpenEditorAtEnd(SheetGrid* g, int row, int col) {
    const QModelIndex i = model_->index(row - 1, col - 1);
    g->setFocus();
    g->EditAtEnd(i);
}

bool SheetView::FocusInSheet() const {
    const QWidget* f = window()->focusWidget();
    for (SheetGrid* g : AllGrids())
        if (f == g || g->isAncestorOf(f)) return true;
    return false;
}

int SheetView::FirstShownCol() const {
    int col = 1;
    while (col < book_.MaxCol() && !book_.IsColShown(col)) ++col;
    return col;
}

void SheetView::GoToFirstCell() {
    // The frozen titles stay in view; the data starts below them, at the sheet's left edge.
    grid_->horizontalScrollBar()->setValue(0);
    grid_->verticalScrollBar()->setValue(0);
    GoToCell(std::min(book_.FrozenRows() + 1, book_.MaxRow()), FirstShownCol());
}

void SheetView::GoToLastCell() {
    const int first = std::min(book_.FrozenRows() + 1, book_.MaxRow());
    int col = book_.LastUsedCol(first, book_.MaxCol());
    while (col > 0 && !book_.IsColShown(col)) --col;
    GoToCell(std::max(book_.LastUsedRow(), first), col > 0 ? col : FirstShownCol());
}

void SheetView::UseSystemClipboard() { book_.SetClipboard(std::make_shared<SystemClipboard>()); }

void SheetView::SyncLayout() {
    const int fr = book_.FrozenRows(), fc = book_.FrozenCols();
    for (SheetGrid* g : AllGrids()) {
        g->setUpdatesEnabled(false);
        auto* vh = g->verticalHeader();
        vh->setDefaultSectionSize((book_.DefaultRowHeight() + 14) / 15);
        for (const auto& [range, twips] : book_.RowHeightRanges())
            for (int r = range.r1; r <= std::min(range.r2, model_->rowCount()); ++r)
                vh->resizeSection(r - 1, (twips + 14) / 15);
        for (int c = 1; c <= book_.MaxCol(); ++c) {
            g->setColumnHidden(c - 1, !book_.IsColShown(c));
            g->setColumnWidth(c - 1, book_.ColWidth(c));
        }
        g->clearSpans();
        for (const SheetRange& m : book_.Merges())
            if (m.c1 <= book_.MaxCol())
                g->setSpan(m.r1 - 1, m.c1 - 1, m.r2 - m.r1 + 1, std::min(m.c2, book_.MaxCol()) - m.c1 + 1);
        g->frozenRows_ = fr;
        g->frozenCols_ = fc;
        g->setUpdatesEnabled(true);
    }
    int fh = 0, fw = 0;
    for (int r = 1; r <= fr; ++r) fh += grid_->rowHeight(r - 1);
    for (int c = 1; c <= std::min(fc, book_.MaxCol()); ++c)
        if (!grid_->isColumnHidden(c - 1)) fw += grid_->columnWidth(c - 1);
    frozenHeight_ = fh;
    frozenWidth_ = fw;
    grid_->SetFrozenArea(fh, fw);
    PlacePanes();
    PlaceObjects();
}

void SheetView::PlacePanes() {
    const QWidget* port = grid_->viewport();
    const QRect vp(port->mapTo(this, QPoint(0, 0)), port->size());
    SheetGrid* top = panes_[0];
    SheetGrid* left = panes_[1];
    SheetGrid* corner = panes_[2];
    top->setVisible(frozenHeight_ > 0);
    left->setVisible(frozenWidth_ > 0);
    corner->setVisible(frozenHeight_ > 0 && frozenWidth_ > 0);
    top->setGeometry(vp.x(), vp.y(), vp.width(), frozenHeight_);
    left->setGeometry(vp.x(), vp.y(), frozenWidth_, vp.height());
    corner->setGeometry(vp.x(), vp.y(), frozenWidth_, frozenHeight_);
    top->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
    left->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
    // Stacking is the order of creation: body, top, left, corner, then the list objects and
    // the forms' editors, which stay above the panes.
}

void SheetView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    grid_->setGeometry(rect());
    PlacePanes();
    PlaceObjects();
}

bool SheetView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_->viewport() && e->type() == QEvent::Resize) {
        PlacePanes();
        PlaceObjects();
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        // An open list closes when the person presses anywhere else.
        if (!AnyListOpen()) {
            qApp->removeEventFilter(this);
            return false;
        }
        // The press reaches the window first, then the widget under the pointer: judge by that.
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target) return false;
        for (auto& [id, w] : lists_)
            if (w->isVisible() && target != w && !w->isAncestorOf(target)) CloseList(id, false);
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        // Enter or Tab writes the chosen item and moves on as in the sheet; with no item chosen,
        // as Esc, it closes the list without writing.
        for (auto& [id, w] : lists_) {
            if (watched != w) continue;
            const auto* key = static_cast<QKeyEvent*>(e);
            const std::optional<Step> step = StepOf(*key);
            if (key->key() == Qt::Key_Escape || (step && w->selectedItems().isEmpty())) {
                CloseList(id, true);
                return true;
            }
            if (step) {
                const TSheetBook::UserChange picked(book_);
                book_.PickObjectItem(id, w->currentRow());
                CloseList(id, false);
                ReturnFromEditor(step);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace qm
