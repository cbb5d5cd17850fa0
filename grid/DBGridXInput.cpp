// The mouse of the data grid: presses, moves and releases, the wheel, automatic scrolling while
// a press is dragged out of the data, and the focus.
#include "grid/DBGridX.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace qm::grid {

// ---------------------------------------------------------------- mouse

TGridState TCustomDBGridX::CalcSizingState(int x, int y, int& index, int& sizingPos, int& sizingOfs) const {
    // The base grid works out the sizing state and fills index, sizingPos and sizingOfs; only its
    // row-sizing answer is narrowed here.
    const TGridState st = TCustomGrid::CalcSizingState(x, y, index, sizingPos, sizingOfs);
    // Rows are sized in the indicator column only, not over frozen data columns.
    if (st == gsRowSizing && (indicatorOffset_ == 0 || x >= ColWidths(0))) return gsNormal;
    return st;
}

void TCustomDBGridX::CheckTitleButton(int col, bool& enabled) {
    // A column outside the column list starts disabled, but OnCheckButton is still called with the
    // flag and may set it either way.
    if (col < 0 || col >= columns_->Count()) enabled = false;
    if (OnCheckButton) OnCheckButton(col, enabled);
}

QRect TCustomDBGridX::DataBox() const {
    // With footer rows, those rows and the one row above them are left out of the box. For
    // example, with RowCount 20 and two footer rows, lastRow is 16; without footers it is 19.
    const int lastRow = footerRowCount_ > 0 ? RowCount() - footerRowCount_ - 2 : RowCount() - 1;
    return BoxRect(indicatorOffset_, titleOffset_, ColCount() - 1, lastRow);
}

void TCustomDBGridX::mouseDoubleClickEvent(QMouseEvent* e) {
    // The flag is set before the press handler runs, so that handler treats this event as the
    // second press of a double click.
    dblClick_ = true;
    mousePressEvent(e);
}

void TCustomDBGridX::mousePressEvent(QMouseEvent* e) {
    HideEditor(true);
    // The flag counts for one press only, so it is cleared at once; dblPress_ keeps it until the
    // release.
    const bool dbl = dblClick_;
    dblClick_ = false;
    const QPoint pt = e->position().toPoint();
    pressPoint_ = pt;
    lastPoint_ = pt;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Per-press state is reset here, so nothing from an earlier press leaks into this one.
    pressedCheckCell_ = TGridCoord();
    dblPress_ = dbl;
    dataDrag_ = false;
    setFocus(Qt::MouseFocusReason);
    // A left double click only steps the cell's value; it does no selecting, editing or title
    // handling.
    if (dbl && e->button() == Qt::LeftButton) {
        DoubleClickStep(pt, mods & Qt::ShiftModifier);
        return;
    }
    if (e->button() == Qt::LeftButton && FrozenSizingPress(pt)) return;
    int idx, pos, ofs;
    // Before the base grid starts sizing, the record being edited is posted.
    if (CalcSizingState(pt.x(), pt.y(), idx, pos, ofs) != gsNormal) {
        dataLink_->UpdateRecord();
        BaseMouseDown(e);
        return;
    }
    const TGridCoord c = MouseCoord(pt.x(), pt.y());
    // A press outside every cell does nothing more.
    if (c.X < 0 || c.Y < 0) return;
    if (ColumnSelectPress(pt, mods)) return;
    if (c.Y < titleOffset_)
        TitlePress(e, c);
    else
        DataPress(e, c);
}

void TCustomDBGridX::DoubleClickStep(const QPoint& pt, bool shift) {
    // A double click steps an image or check-box data cell whose column asks for it.
    const TGridCoord c = MouseCoord(pt.x(), pt.y());
    const int dc = RawToDataColumn(c.X);
    // Stepping needs an open data set, a real data column and a row that holds a record, so filler
    // and footer rows below the records are skipped.
    if (dataLink_->Active() && c.X >= 0 && dc >= 0 && dc < columns_->Count() && c.Y >= titleOffset_ &&
        c.Y - titleOffset_ < dataLink_->RecordCount()) {
        TColumnX* col = columns_->Items(dc);
        const int kind = col->ColumnKind();
        // Kinds 4 and 5 step on a double click only when DblClickNextVal is set; otherwise
        // StepClickedCell steps them on a single click. Shift steps by -1 instead of +1.
        if ((kind == 4 || kind == 5) && col->DblClickNextVal) col->SetNextFieldValue(shift ? -1 : 1);
    }
}

void TCustomDBGridX::TitlePress(QMouseEvent* e, const TGridCoord& c) {
    // Title cells: title buttons, else the base grid's column moving.
    const QPoint pt = e->position().toPoint();
    const int dataCol = RawToDataColumn(c.X);
    if (dataCol >= 0 && dataCol < columns_->Count() && e->button() == Qt::LeftButton &&
        columns_->Items(dataCol)->Title()->TitleButton()) {
        bool enabled = true;
        CheckTitleButton(dataCol, enabled);
        if (enabled) {
            pressedCol_ = c.X;
            titlePressed_ = PointInLeafBand(c.X, pt.x(), pt.y());
            titleTracking_ = true;
            InvalidateCell(c.X, c.Y);
            return;
        }
    }
    // With multi-select, a press on the indicator's title cell toggles between selecting every
    // record and clearing the selection.
    if (c.X == 0 && options_.Has(dgIndicator) && options_.Has(dgMultiSelect) && dataLink_->Active()) {
        if (selection_->SelectionType() == gstAll)
            selection_->Clear();
        else
            selection_->SelectAll();
        return;
    }
    // Any other title press reaches the base grid only when columns may be resized or moved.
    if (options_.Has(dgColumnResize)) {
        dataLink_->UpdateRecord();
        BaseMouseDown(e);
    }
}

void TCustomDBGridX::DataPress(QMouseEvent* e, const TGridCoord& c) {
    if (!dataLink_->Active()) return;
    const int dataRow = c.Y - titleOffset_;
    if (dataRow >= dataLink_->RecordCount()) return;  // filler and footer rows
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const int dataCol = RawToDataColumn(c.X);
    TDataSet* ds = dataLink_->DataSet();
    // A Shift press that extends a cell rectangle leaves the record where it is here.
    // PressSelectsCells first anchors the rectangle at the old record and only then moves.
    const bool shiftRect = shift && options_.Has(dgMultiSelect) && !options_.Has(dgRowSelect) && dataCol >= 0;
    // The old record, row and cell are captured before any move, because the Shift anchors and the
    // second-press test need them.
    const TBookmark before = ds->Bookmark();
    const int oldRow = Row();
    const bool onCurrentCell = c.X == Col() && c.Y == Row();
    // The data set moves by the difference in grid rows. For example, with Row 5 and a press on
    // row 8, it calls MoveBy(3).
    if (c.Y != Row() && !shiftRect) ds->MoveBy(c.Y - Row());
    if (dataCol >= 0) MoveCol(c.X, 0, false);
    // A press on the selection of a grid that drags automatically waits for the first move.
    if (dataCol >= 0 && ArmAutoDrag(e->button(), mods, dataCol)) return;
    // Cell selection runs unless the grid selects whole rows with multi-select. Row selection runs
    // for row-select grids or for a press in the indicator column.
    if (!options_.Has(dgMultiSelect) || !options_.Has(dgRowSelect)) PressSelectsCells(e, c, dataCol, before);
    if (options_.Has(dgMultiSelect) && (options_.Has(dgRowSelect) || c.X < indicatorOffset_))
        PressSelectsRows(e, c, before, oldRow);
    if (dataCol >= 0 && dataCol < columns_->Count()) PressOnDataCell(e, c, dataCol, onCurrentCell);
}

void TCustomDBGridX::PressSelectsCells(QMouseEvent* e, const TGridCoord& c, int dataCol, TBookmark before) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    TDataSet* ds = dataLink_->DataSet();
    // A plain press clears the old selection only when dghClearSelection is set.
    if (!ctrl && !shift && optionsX_.Has(dghClearSelection)) ClearSelection();
    if (options_.Has(dgMultiSelect) && !options_.Has(dgRowSelect) && e->button() == Qt::LeftButton && dataCol >= 0 &&
        !ds->IsEmpty()) {
        if (!shift)
            selection_->Rect().Select(dataCol, ds->Bookmark(), false);
        else {
            // When no rectangle exists yet, the anchor is the old current cell at the record
            // captured before the move.
            if (selection_->SelectionType() != gstRectangle)
                selection_->Rect().Select(RawToDataColumn(Col()), before, false);
            if (c.Y != Row()) ds->MoveBy(c.Y - Row());
            selection_->Rect().Select(dataCol, ds->Bookmark(), true);
        }
        // State 3 makes later moves and the auto-scroll timer extend this rectangle.
        mouseSelState_ = 3;
    }
    if (c.X >= indicatorOffset_) dataDrag_ = true;  // the current cell follows the mouse
}

void TCustomDBGridX::PressSelectsRows(QMouseEvent* e, const TGridCoord& c, TBookmark before, int oldRow) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    TDataSet* ds = dataLink_->DataSet();
    // When Shift was held and the record has already moved, the data set goes back to the old
    // record. MoveBy then walks to the pressed row with selection, so the rows in between are
    // covered.
    if (shift && before != ds->Bookmark()) {
        keepSelection_ = true;
        ds->GotoBookmark(before);
        MoveBy(true, c.Y - oldRow, true, false);
    } else if (e->button() == Qt::LeftButton) {
        if (!ctrl && optionsX_.Has(dghClearSelection)) {
            ClearSelection();
            selectedRows_->SetCurrentRowSelected(true);
        } else {
            selectedRows_->SetCurrentRowSelected(!selectedRows_->CurrentRowSelected());
        }
    }
    // The anchor record, the pressed row's selected state and the keep flag are stored for the
    // drag that may follow. State 1 sends later moves to the row-selecting MoveBy.
    rowSelAnchor_ = ds->Bookmark();
    selectRowsMode_ = selectedRows_->CurrentRowSelected();
    keepSelection_ = ctrl || !optionsX_.Has(dghClearSelection);
    mouseSelState_ = 1;
}

void TCustomDBGridX::PressOnDataCell(QMouseEvent* e, const TGridCoord& c, int dataCol, bool onCurrentCell) {
    TColumnX* column = columns_->Items(dataCol);
    const int kind = column->ColumnKind();
    // The pressed check cell is remembered so that the release can step it, but only if the
    // release lands on the same cell.
    if (kind == 4 || kind == 5) pressedCheckCell_ = c;
    // A press on the edit button a column always shows (the cell is current by now).
    const bool onButton = e->button() == Qt::LeftButton && c.X == Col() && c.Y == Row() &&
                          EditButtonRect(column, CellRect(c.X, c.Y)).contains(e->position().toPoint());
    // A second press on the current cell edits it (at once in a grid that always shows its
    // editor); image and check-box cells change by clicks instead.
    if (e->button() == Qt::LeftButton && kind != 4 && kind != 5 &&
        (onCurrentCell || options_.Has(dgAlwaysShowEditor) || onButton))
        ShowEditor();
    // The press only goes to the editor if ShowEditor actually opened it.
    if (onButton && EditorMode()) {
        // The press goes on to the editor's own button, and the mouse follows it there.
        QWidget* editor = reinterpret_cast<QWidget*>(editor_);
        const QPoint at = editor->mapFromGlobal(e->globalPosition().toPoint());
        QWidget* child = editor->childAt(at);
        auto* step = qobject_cast<QToolButton*>(child);  // an up-down button
        // A visible up-down button under the point receives the press and the following moves.
        // Otherwise the editor receives them.
        editorPress_ = step && step->isVisible() ? static_cast<QWidget*>(step) : editor;
        // Dragging and selection are switched off, so this press's moves and release are not
        // treated as grid selection.
        dataDrag_ = false;
        mouseSelState_ = 0;
        ForwardToEditor(e);
    }
}

void TCustomDBGridX::mouseMoveEvent(QMouseEvent* e) {
    // While an editor press is held, every move goes to the editor.
    if (editorPress_) return ForwardToEditor(e);
    const QPoint pt = e->position().toPoint();
    lastPoint_ = pt;
    // The first move after an armed press starts the drag and nothing else.
    if (autoDragArmed_) {
        autoDragArmed_ = false;
        BeginDrag();
        return;
    }
    // The order matters: frozen sizing, then column selection, then title tracking, then data
    // dragging. Only a move that none of these claims reaches the base grid.
    if (mouseSelState_ == 6) return FrozenSizingMove(pt);
    if (mouseSelState_ == 2) return ColumnSelectMove(pt);
    if (titleTracking_) return TitleTrackingMove(e, pt);
    if (mouseSelState_ == 1 || mouseSelState_ == 3 || dataDrag_) return DataDragMove(pt);
    BaseMouseMove(e);
    // The cursor shape is updated only while hovering with no button held.
    if (GridState() == gsNormal && e->buttons() == Qt::NoButton) UpdateCursor(pt);
}

void TCustomDBGridX::TitleTrackingMove(QMouseEvent* e, const QPoint& pt) {
    const TGridCoord c = MouseCoord(pt.x(), pt.y());
    const bool over = c.X == pressedCol_ && c.Y >= 0 && c.Y < titleOffset_ && PointInLeafBand(c.X, pt.x(), pt.y());
    if (over != titlePressed_) {
        titlePressed_ = over;
        InvalidateCell(pressedCol_, 0);
    }
    // The press becomes a column move once it has gone more than 3 pixels sideways. For example,
    // with a press at x 100, a move to x 103 keeps the title press, while a move to x 104 starts
    // the column move.
    if (std::abs(pt.x() - pressPoint_.x()) <= 3 || !options_.Has(dgColumnResize)) return;
    // A title press dragged sideways becomes a column move.
    titleTracking_ = titlePressed_ = false;
    InvalidateCell(pressedCol_, 0);
    pressedCol_ = -1;
    // A left press with no modifiers is replayed at the original point, so the base grid starts
    // the column move from where the mouse went down.
    QMouseEvent replay(QEvent::MouseButtonPress, QPointF(pressPoint_), QPointF(pressPoint_), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    BaseMouseDown(&replay);
    BaseMouseMove(e);
}

void TCustomDBGridX::DataDragMove(const QPoint& pt) {
    const QRect box = DataBox();
    if (box.isEmpty() || !dataLink_->Active()) return;
    // The point is clamped into the data box, so a mouse outside the data still picks the nearest
    // edge cell. DoAutoScroll uses the unclamped lastPoint_.
    const int y = std::clamp(pt.y(), box.top(), box.bottom());
    const TGridCoord c = MouseCoord(std::clamp(pt.x(), box.left(), box.right()), y);
    if (c.Y >= titleOffset_ && c.Y != Row()) {
        // State 3 extends the rectangle to the new record, state 1 moves with row selection, and a
        // plain drag only moves the record.
        if (mouseSelState_ == 3) {
            dataLink_->DataSet()->MoveBy(c.Y - Row());
            selection_->Rect().Select(SelectedIndex(), dataLink_->DataSet()->Bookmark(), true);
        } else if (mouseSelState_ == 1) {
            MoveBy(true, c.Y - Row(), true, false);
        } else {
            dataLink_->DataSet()->MoveBy(c.Y - Row());
        }
    }
    // (With row select the column never changes; the move would only repeat its events.)
    if (mouseSelState_ != 1 && !options_.Has(dgRowSelect) && c.X >= indicatorOffset_ && c.X != Col())
        MoveCol(c.X, 0, mouseSelState_ == 3);
    // This call starts the scroll timer when the point lies outside the data box and stops it when
    // the point is inside.
    DoAutoScroll();
}

void TCustomDBGridX::mouseReleaseEvent(QMouseEvent* e) {
    // An editor press ends when its release has been passed on to the editor.
    if (editorPress_) {
        ForwardToEditor(e);
        editorPress_ = nullptr;
        return;
    }
    const QPoint pt = e->position().toPoint();
    // The grid state is read before StopTimer and the base grid's mouse-up can change it.
    const TGridState was = GridState();
    StopTimer();
    // The selection state is cleared before the handlers below run, so none of them sees a drag
    // still in progress.
    const int selState = mouseSelState_;
    mouseSelState_ = 0;
    dataDrag_ = false;
    if (selState == 6) {
        FrozenSizingRelease();
        return;  // after sizing nothing more happens
    }
    if (autoDragArmed_) {
        autoDragArmed_ = false;
        // When an armed press ends without a move, AutoDragNotStarted is told which modifiers were
        // held.
        AutoDragNotStarted(e->modifiers());
    }
    if (titleTracking_) TitleButtonRelease(e);
    if (was == gsColSizing || was == gsColMoving) BaseMouseUp(e);
    if (was == gsRowSizing) {
        // The row-heights hook turns the new height into the grid's row height.
        rowSized_ = true;
        BaseMouseUp(e);
        rowSized_ = false;  // also when the height did not change
    }
    if (was == gsColSizing || was == gsRowSizing) return;  // after sizing nothing more happens
    const TGridCoord c = MouseCoord(pt.x(), pt.y());
    // Only a left release outside the indicator column reports a cell or title click.
    if (e->button() == Qt::LeftButton && c.X >= indicatorOffset_ && c.Y >= 0) ClickRelease(c);
    // A click on an image or check-box cell steps its value (Shift: backwards).
    const TGridCoord pressed = pressedCheckCell_;
    pressedCheckCell_ = TGridCoord();
    // A step happens only when press and release are on the same check cell and the press was not
    // part of a double click, which DoubleClickStep has already handled.
    if (pressed.X >= 0 && c == pressed && !dblPress_ && dataLink_->Active())
        StepClickedCell(c, e->modifiers() & Qt::ShiftModifier);
}

void TCustomDBGridX::TitleButtonRelease(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    titleTracking_ = false;
    const TGridCoord c = MouseCoord(pt.x(), pt.y());
    const int col = pressedCol_;
    const bool over =
        titlePressed_ && c.X == col && c.Y >= 0 && c.Y < titleOffset_ && PointInLeafBand(col, pt.x(), pt.y());
    titlePressed_ = false;
    pressedCol_ = -1;
    InvalidateCell(col, 0);
    if (!over) return;
    // The raw grid column is turned into its data column, both for the handler and for the marker.
    TColumnX* column = columns_->Items(RawToDataColumn(col));
    TitleBtnClick(RawToDataColumn(col), column);
    // The Ctrl state is kept in multiSortFlag_, so code called after this click can tell a
    // multi-column sort click from a single-column one.
    multiSortFlag_ = e->modifiers() & Qt::ControlModifier;
    if (optionsX_.Has(dghAutoSortMarking)) {
        // Ctrl keeps the other columns' markers (and lets this one cycle back to none).
        column->Title()->SetNextSortMarker(multiSortFlag_);
        if (!multiSortFlag_) SortMarkingChanged();
    }
}

void TCustomDBGridX::ClickRelease(const TGridCoord& c) {
    const int dataCol = RawToDataColumn(c.X);
    if (dataCol >= columns_->Count()) return;
    if (c.Y >= titleOffset_) {
        // A cell click reports the current selected column, which the press already moved to the
        // clicked cell.
        const int sel = SelectedIndex();
        if (sel >= 0 && sel < columns_->Count()) CellClick(columns_->Items(sel));
    } else {
        TitleClick(columns_->Items(dataCol));
    }
}

void TCustomDBGridX::StepClickedCell(const TGridCoord& c, bool shift) {
    const int dataCol = RawToDataColumn(c.X);
    if (dataCol < 0 || dataCol >= columns_->Count()) return;
    TColumnX* col = columns_->Items(dataCol);
    const int kind = col->ColumnKind();
    if ((kind == 4 || kind == 5) && !col->DblClickNextVal) col->SetNextFieldValue(shift ? -1 : 1);
}

void TCustomDBGridX::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (!dataLink_->Active()) return;
    // One record per wheel step of 120 units.
    wheelAccum_ += e->angleDelta().y();
    while (wheelAccum_ >= 120) {
        dataLink_->DataSet()->MoveBy(-1);
        wheelAccum_ -= 120;
    }
    while (wheelAccum_ <= -120) {
        dataLink_->DataSet()->MoveBy(1);
        wheelAccum_ += 120;
    }
}

void TCustomDBGridX::StartTimer(int interval) {
    // A call with an unchanged interval is skipped, so repeated DoAutoScroll calls do not keep
    // restarting the countdown.
    if (interval == timerInterval_ && timer_.isActive()) return;
    timerInterval_ = interval;
    timer_.start(interval, this);
}

void TCustomDBGridX::StopTimer() {
    timer_.stop();
    // An interval of -1 makes the next StartTimer call always start the timer.
    timerInterval_ = -1;
}

void TCustomDBGridX::timerEvent(QTimerEvent* e) {
    // Only the grid's own timer is handled here; any other timer goes to the base grid.
    if (e->timerId() == timer_.timerId()) {
        if (mouseSelState_ == 1 || mouseSelState_ == 3 || dataDrag_)
            DoAutoScroll();
        else if (mouseSelState_ == 2)
            DoColumnAutoScroll();
        else
            StopTimer();
        return;
    }
    TCustomGrid::timerEvent(e);
}

void TCustomDBGridX::DoAutoScroll() {
    const QRect box = DataBox();
    if (box.isEmpty() || !dataLink_->Active()) return StopTimer();
    const QPoint pt = lastPoint_;
    int vdir = 0, hdir = 0, vd = 0, hd = 0;
    // The direction and distance are found separately for each axis. For example, with
    // box.bottom() 199 and the mouse at y 205, vdir is 1 and vd is 6.
    if (pt.y() < box.top()) {
        vdir = -1;
        vd = box.top() - pt.y();
    } else if (pt.y() >= box.bottom() + 1) {
        vdir = 1;
        vd = pt.y() - box.bottom();
    }
    if (pt.x() < box.left()) {
        hdir = -1;
        hd = box.left() - pt.x();
    } else if (pt.x() >= box.right() + 1) {
        hdir = 1;
        hd = pt.x() - box.right() - 1;
    }
    if (vdir == 0 && hdir == 0) return StopTimer();
    // AutoScrollRows turns the larger of the two distances into a number of rows and a timer
    // interval.
    const TAutoScrollStep step = AutoScrollRows(std::max(vd, hd));
    TDataSet* ds = dataLink_->DataSet();
    // In state 3 the rows are moved below instead, so the end of the rectangle follows the record
    // directly.
    if (vdir != 0 && step.Rows > 0 && mouseSelState_ != 3) MoveBy(mouseSelState_ == 1, step.Rows * vdir, true, false);
    // The left column scrolls only while the current cell follows the mouse, and never past the
    // fixed columns or the last column.
    if (hdir != 0 && dataDrag_) {
        if (hdir < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        if (hdir > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    }
    // The current column steps one place toward the mouse, except for row selection, where the
    // column stays put.
    if (hdir != 0 && mouseSelState_ != 1 && !options_.Has(dgRowSelect))
        MoveCol(Col() + hdir, hdir, mouseSelState_ == 3);
    if (mouseSelState_ == 3) {
        if (vdir != 0 && step.Rows > 0) ds->MoveBy(step.Rows * vdir);
        selection_->Rect().Select(SelectedIndex(), ds->Bookmark(), true);
    }
    // The timer is restarted with the step's interval, so scrolling repeats until the point is
    // back inside or the press ends.
    StartTimer(step.Interval);
}

void TCustomDBGridX::focusInEvent(QFocusEvent* e) {
    TCustomGrid::focusInEvent(e);
    // In row-select grids the current row is repainted, because its look depends on focus.
    if (options_.Has(dgRowSelect)) InvalidateRow(Row());
}

void TCustomDBGridX::focusOutEvent(QFocusEvent* e) {
    TCustomGrid::focusOutEvent(e);
    // Losing focus ends every press in progress: the timer, sizing, arming, dragging and title
    // tracking.
    StopTimer();
    if (mouseSelState_ == 6) viewport()->update();  // a sizing line goes
    mouseSelState_ = 0;
    frozenIndex_ = -1;
    autoDragArmed_ = false;
    dataDrag_ = false;
    titleTracking_ = titlePressed_ = false;
    if (options_.Has(dgRowSelect)) InvalidateRow(Row());
}

void TCustomDBGridX::changeEvent(QEvent* e) {
    TCustomGrid::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // What the grid's fonts inherit from the widget may have changed while the fonts
        // themselves compare equal: the kept texts are no longer what would be painted.
        textCache_.Clear();
        // The layout is redone at once only when no update or layout lock is held.
        if (updateLock_ == 0 && layoutLock_ == 0) LayoutChanged();
    }
}

}  // namespace qm::grid
