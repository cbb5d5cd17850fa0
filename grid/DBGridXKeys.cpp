// The record moves and the keyboard of the data grid.
#include "grid/Clipboard.h"
#include "grid/DBGridX.h"
#include "grid/InplaceEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

namespace qm::grid {

// ---------------------------------------------------------------- record moves

void TCustomDBGridX::MoveBy(bool select, int distance, bool rowMode, bool toEnd) {
    // Leaves the move to MoveCellBy, which works on a rectangle of cells, when neither the caller
    // asks for whole rows nor dgRowSelect is on.
    TDataSet* ds = dataLink_->DataSet();
    if (!dataLink_->Active()) return;
    if (!rowMode && !options_.Has(dgRowSelect)) {
        MoveCellBy(select, distance, toEnd);
        return;
    }
    // Paired with End's destructor, so EndUpdate and a full repaint run on every way out,
    // including the break at the edge of the data.
    BeginUpdate();
    struct End {
        TCustomDBGridX* g;
        ~End() {
            g->EndUpdate();
            g->InvalidateGrid();
        }
    } end{this};
    const int step = distance < 0 ? -1 : 1;
    // toEnd makes the step count unbounded, so the loop runs until the data set refuses to move.
    // For example, distance -1 with toEnd steps back one record at a time until the first record.
    const int steps = toEnd ? INT_MAX : std::abs(distance);
    for (int i = 0; i < steps; ++i) {
        // With multi-select, a selecting step sets the anchor (only the first call sets it), and a
        // plain step drops the selection.
        if (options_.Has(dgMultiSelect)) {
            if (select)
                AnchorRowSelection();
            else
                ClearSelection();
        }
        // The row being left is kept, so SelectRowsMovedOver can change its mark after the step.
        const TBookmark before = ds->Bookmark();
        // A result of 0 means the data set did not move because it is at an edge, so further steps
        // cannot move either.
        if (ds->MoveBy(step) == 0) break;
        if (options_.Has(dgMultiSelect) && select) SelectRowsMovedOver(before, step);
    }
}

// Before the move, when there is no rectangle yet, the current cell goes to the rectangle with
// false. After the move, the new current cell goes with true, so both ends of the move reach it.
void TCustomDBGridX::MoveCellBy(bool select, int distance, bool toEnd) {
    TDataSet* ds = dataLink_->DataSet();
    if (select && selection_->SelectionType() != gstRectangle)
        selection_->Rect().Select(SelectedIndex(), ds->Bookmark(), false);
    // Only the sign of distance counts here: positive jumps to the last record, zero or negative
    // to the first.
    if (toEnd)
        distance > 0 ? ds->Last() : ds->First();
    else
        ds->MoveBy(distance);
    if (select) selection_->Rect().Select(SelectedIndex(), ds->Bookmark(), true);
}

void TCustomDBGridX::AnchorRowSelection() {
    // A non-negative anchor means one is already set, so later steps of the same run keep the
    // first one.
    if (rowSelAnchor_ >= 0) return;
    rowSelAnchor_ = dataLink_->DataSet()->Bookmark();
    // The anchor row's earlier mark is kept before the row is forced to selectRowsMode_.
    rowSelAnchorWasSelected_ = selectedRows_->CurrentRowSelected();
    selectedRows_->SetCurrentRowSelected(selectRowsMode_);
}

void TCustomDBGridX::SelectRowsMovedOver(TBookmark before, int step) {
    // Moving away from the anchor selects; moving back towards it deselects the row left.
    TDataSet* ds = dataLink_->DataSet();
    // The signs of these comparisons tell on which side of the anchor the new row and the row left
    // lie.
    const int dirFromAnchor = ds->CompareBookmarks(ds->Bookmark(), rowSelAnchor_);
    const int beforeFromAnchor = ds->CompareBookmarks(before, rowSelAnchor_);
    // This is moving away: the new row lies beyond the anchor in the direction of the step, and
    // the row left was the anchor or on that same side. For example, with the anchor at row 5, a
    // step of +1 from 6 to 7 marks row 7. A step of -1 from 7 back to 6 takes the other branch.
    if (std::abs(dirFromAnchor) >= 1 && (dirFromAnchor > 0) == (step > 0) &&
        (beforeFromAnchor == 0 || (beforeFromAnchor > 0) == (step > 0))) {
        selectedRows_->SetCurrentRowSelected(selectRowsMode_);
    } else if (before != rowSelAnchor_) {
        const TBookmark now = ds->Bookmark();
        // The data set visits the row left only to change its mark, then returns to now, so the
        // current record stays where the step put it.
        ds->GotoBookmark(before);
        selectedRows_->SetCurrentRowSelected(!selectRowsMode_);
        ds->GotoBookmark(now);
    }
}

void TCustomDBGridX::NextRow(bool shift) {
    TDataSet* ds = dataLink_->DataSet();
    // An inserted record that neither the data set nor the link has changed is cancelled instead
    // of being posted. At Eof nothing is done, so the blank appended row stays.
    if (ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified()) {
        if (ds->Eof()) return;
        ds->Cancel();
    } else {
        // rowMode is !shift: a plain Down moves a whole row, while Shift+Down extends a cell
        // rectangle unless dgRowSelect is set.
        MoveBy(shift, 1, !shift, false);
    }
    // When the move ends at Eof, a new record is appended, but only if the data set, the grid, the
    // editing option and the allowed operations all permit it.
    if (ds->Eof() && ds->CanModify() && !readOnly_ && options_.Has(dgEditing) && AllowedOperations.Has(alopAppendX))
        ds->Append();
}

void TCustomDBGridX::PriorRow(bool shift) {
    TDataSet* ds = dataLink_->DataSet();
    // An untouched inserted record at Eof is cancelled instead of moving up past it.
    if (ds->State() == dsInsert && ds->Eof() && !ds->Modified() && !dataLink_->Modified())
        ds->Cancel();
    else
        MoveBy(shift, -1, !shift, false);
}

void TCustomDBGridX::Tab(bool goForward) {
    // The selection is dropped before tabbing. The End guard closes the update even when the loop
    // returns early.
    ClearSelection();
    BeginUpdate();
    struct End {
        TCustomDBGridX* g;
        ~End() { g->EndUpdate(); }
    } end{this};
    const int start = Col();
    int c = start;
    for (;;) {
        if (goForward) {
            ++c;
            if (c >= ColCount()) {
                // Past the last column, the walk wraps to the first data column and goes on to the
                // next row, which may append a record.
                c = indicatorOffset_;
                NextRow(false);
            }
        } else {
            --c;
            if (c < indicatorOffset_) {
                // Before the first data column, the walk wraps to the last column of the prior
                // row.
                c = ColCount() - 1;
                PriorRow(false);
            }
        }
        // Coming back to the start column means no column has a tab stop. The row may still have
        // changed.
        if (c == start) return;
        if (TabStops(c)) {
            MoveCol(c, 0, false);
            return;
        }
    }
}

void TCustomDBGridX::MoveCol(int rawCol, int direction, bool select) {
    if (select && !options_.Has(dgRowSelect) && selection_->SelectionType() != gstRectangle && dataLink_->Active()) {
        selection_->Rect().Clear();
        selection_->Rect().Select(SelectedIndex(), dataLink_->DataSet()->Bookmark(), false);
    }
    // Pending edits of the current column go through the data link before the column changes.
    dataLink_->UpdateRecord();
    // The target is kept inside the data columns. For example, Col()+1 past the last column
    // becomes the last column.
    rawCol = std::clamp(rawCol, indicatorOffset_, ColCount() - 1);
    if (direction != 0) {
        while (rawCol >= indicatorOffset_ && rawCol < ColCount() && ColWidths(rawCol) <= 0) rawCol += direction;
        if (rawCol < indicatorOffset_ || rawCol >= ColCount()) return;
    }
    if (rawCol != Col()) {
        const int before = Col();
        ColExit();
        // ColExit may itself move the column. If it did, this move is given up.
        if (Col() != before) return;
        // In row-select mode the cell is not moved, but ColEnter still runs.
        if (!options_.Has(dgRowSelect)) MoveColRow(rawCol, Row(), true, true);
        ColEnter();
    }
    if (select && !options_.Has(dgRowSelect) && dataLink_->Active())
        selection_->Rect().Select(SelectedIndex(), dataLink_->DataSet()->Bookmark(), true);
}

// ---------------------------------------------------------------- keyboard

void TCustomDBGridX::keyPressEvent(QKeyEvent* e) {
    HideCellTip();
    int key = e->key();
    // Shift+Tab arrives as Backtab with Shift held, so it is mapped to Tab and Tab(!shiftHeld)
    // then goes backwards.
    if (key == Qt::Key_Backtab) key = Qt::Key_Tab;
    // Space on an image or check-box cell steps its value (Shift: backwards).
    const int sel = SelectedIndex();
    // Only when the selected index is a real column and the link is active.
    if (key == Qt::Key_Space && !options_.Has(dgRowSelect) && dataLink_->Active() && sel >= 0 &&
        sel < columns_->Count() &&
        (columns_->Items(sel)->ColumnKind() == 4 || columns_->Items(sel)->ColumnKind() == 5)) {
        columns_->Items(sel)->SetNextFieldValue((e->modifiers() & Qt::ShiftModifier) ? -1 : 1);
        e->accept();
        return;
    }
    // F2 or a typed character starts editing the current cell. Only a printable character is
    // typing: on X11 Delete carries DEL ("\x7f"), which belongs to the key table below.
    const QString t = e->text();
    // Keys with Ctrl are never typing, so shortcuts such as Ctrl+C still reach KeyDown.
    if (options_.Has(dgEditing) && !options_.Has(dgRowSelect) && dataLink_->Active() &&
        (key == Qt::Key_F2 || (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier)))) {
        ShowEditor();
        // If the editor did not open, the key falls through to KeyDown below.
        if (EditorMode()) {
            // A character the field cannot take is not typed, and the cell keeps its text.
            if (key != Qt::Key_F2 && !CanEditAcceptKey(t[0])) {
                QApplication::beep();
            } else if (key != Qt::Key_F2) {
                // The editor is emptied and gets a copy of the key, so the typed character
                // replaces the cell's text.
                editor_->clear();
                QKeyEvent copy(e->type(), key, e->modifiers(), t);
                QApplication::sendEvent(reinterpret_cast<QWidget*>(editor_), &copy);
            }
            e->accept();
            return;
        }
    }
    KeyDown(key, e->modifiers());
    e->accept();
}

void TCustomDBGridX::keyReleaseEvent(QKeyEvent* e) {
    // Releasing Ctrl ends multi-column sort marking: the flag is reset and SortMarkingChanged is
    // called once.
    if (e->key() == Qt::Key_Control && multiSortFlag_) {
        multiSortFlag_ = false;
        SortMarkingChanged();
    }
    TCustomGrid::keyReleaseEvent(e);
}

void TCustomDBGridX::KeyDown(int key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift & Qt::ControlModifier;
    const bool shiftHeld = shift & Qt::ShiftModifier;
    // Set before the active check, so it follows every key: the selection is kept when Ctrl is
    // held or dghClearSelection is off.
    keepSelection_ = ctrl || !optionsX_.Has(dghClearSelection);
    if (!dataLink_->Active()) return;
    // Shift extends the selection only under multi-select.
    const bool extending = shiftHeld && options_.Has(dgMultiSelect);
    // Enter either becomes Tab (dghEnterAsTab), or only writes pending edits (unless
    // dgAlwaysShowEditor) and is then consumed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (optionsX_.Has(dghEnterAsTab))
            key = Qt::Key_Tab;
        else {
            if (!options_.Has(dgAlwaysShowEditor)) dataLink_->UpdateRecord();
            return;
        }
    }
    if (ctrl)
        CtrlKeyDown(key, shiftHeld, extending);
    else
        PlainKeyDown(key, shift, extending);
}

void TCustomDBGridX::PlainKeyDown(int key, Qt::KeyboardModifiers shift, bool extending) {
    TDataSet* ds = dataLink_->DataSet();
    const bool shiftHeld = shift & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: SideKey(key == Qt::Key_Left ? -1 : 1, extending); break;
    case Qt::Key_Up: PriorRow(shiftHeld); break;
    case Qt::Key_Down: NextRow(shiftHeld); break;
    case Qt::Key_Tab:
        // Alt+Tab is left alone.
        if (!(shift & Qt::AltModifier)) Tab(!shiftHeld);
        break;
    case Qt::Key_Escape:
        // If the link reports no changes, the record's edit or insert is cancelled. Otherwise only
        // the link is reset, and the record stays.
        if (!dataLink_->Modified())
            ds->Cancel();
        else
            dataLink_->Reset();
        ClearSelection();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A page is the number of visible data rows, negative for PageUp.
        PageKey(key == Qt::Key_PageUp ? -VisibleDataRowCount() : VisibleDataRowCount(), extending);
        break;
    case Qt::Key_Home:
    case Qt::Key_End: HomeEndKey(key == Qt::Key_Home, extending); break;
    case Qt::Key_Insert: InsertKey(shiftHeld); break;
    case Qt::Key_Delete: DeleteKey(shiftHeld); break;
    default: break;
    }
}

void TCustomDBGridX::SideKey(int d, bool extending) {
    // In row-select mode, Left and Right scroll one column instead of moving. Left stops at
    // FixedCols. Right stops once the last column shows: with ColCount 10, LeftCol 6 and
    // VisibleColCount 4, 6+4 is not below 10, so there is no scroll.
    if (options_.Has(dgRowSelect)) {
        if (d < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        if (d > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    } else {
        if (!extending) ClearSelection();
        // d doubles as the direction, so hidden columns are skipped.
        MoveCol(Col() + d, d, extending);
    }
}

void TCustomDBGridX::PageKey(int n, bool extending) {
    if (!extending) {
        ClearSelection();
        dataLink_->DataSet()->MoveBy(n);
    } else {
        // Extending goes through MoveBy in row mode, so each row passed is marked.
        MoveBy(true, n, true, false);
    }
}

void TCustomDBGridX::HomeEndKey(bool home, bool extending) {
    TDataSet* ds = dataLink_->DataSet();
    // With one column or row select, Home and End go to the first or last record. Otherwise they
    // go to the first or last column, searching inwards past hidden columns.
    if (columns_->Count() == 1 || options_.Has(dgRowSelect)) {
        if (!extending) {
            ClearSelection();
            home ? ds->First() : ds->Last();
        } else {
            MoveBy(true, home ? -1 : 1, true, true);
        }
    } else {
        MoveCol(home ? indicatorOffset_ : ColCount() - 1, home ? 1 : -1, extending);
    }
}

void TCustomDBGridX::InsertKey(bool shiftHeld) {
    TDataSet* ds = dataLink_->DataSet();
    if (shiftHeld) {
        // Shift+Insert pastes, as Ctrl+V does.
        if (EditActions.Has(geaPasteX) && CanPaste()) GridPaste(*this, false);
    } else if (ds->CanModify() && !readOnly_ && options_.Has(dgEditing)) {
        ClearSelection();
        // Insert is preferred, and Append is used only when insert is not allowed.
        if (AllowedOperations.Has(alopInsertX))
            ds->Insert();
        else if (AllowedOperations.Has(alopAppendX))
            ds->Append();
    }
}

void TCustomDBGridX::DeleteKey(bool shiftHeld) {
    // Shift+Delete cuts, as Ctrl+X does.
    if (shiftHeld && EditActions.Has(geaCutX) && CanCut()) {
        GridCut(*this, false);
        return;
    }
    // Delete empties an image or check-box cell. Not after a cut: that key has acted on the
    // selection already, and the record now current may be another one.
    if (options_.Has(dgRowSelect)) return;
    const int sel = SelectedIndex();
    // No data column is selected, so there is nothing to clear.
    if (sel < 0 || sel >= columns_->Count()) return;
    TColumnX* c = columns_->Items(sel);
    const int kind = c->ColumnKind();
    TField* f = c->Field();
    if ((kind == 4 || kind == 5) && f && !f->ReadOnly() && c->CanModify(true)) f->Clear();
}

void TCustomDBGridX::CtrlKeyDown(int key, bool shiftHeld, bool extending) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Without Shift, Ctrl with a vertical key drops the selection first.
        if (!shiftHeld) ClearSelection();
        CtrlVerticalKey(key, extending);
        break;
    // Ctrl+Left and Ctrl+Right go to the first and last visible column.
    case Qt::Key_Left: MoveCol(indicatorOffset_, 1, false); break;
    case Qt::Key_Right: MoveCol(ColCount() - 1, -1, false); break;
    case Qt::Key_A:
        if (EditActions.Has(geaSelectAllX) && CanSelectAll()) selection_->SelectAll();
        break;
    case Qt::Key_Insert:
    case Qt::Key_C:
        if (EditActions.Has(geaCopyX) && CanCopy()) GridCopy(*this, false);
        break;
    case Qt::Key_V:
        if (EditActions.Has(geaPasteX) && CanPaste()) GridPaste(*this, false);
        break;
    case Qt::Key_X:
        if (EditActions.Has(geaCutX) && CanCut()) GridCut(*this, false);
        break;
    case Qt::Key_Delete: CtrlDelete(); break;
    default: break;
    }
}

void TCustomDBGridX::CtrlVerticalKey(int key, bool extending) {
    TDataSet* ds = dataLink_->DataSet();
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        // ActiveRecord is the current record's place in the link's buffer, so moving back by it
        // reaches the top buffered record. For example, ActiveRecord 3 moves by -3.
        if (extending)
            MoveBy(true, -dataLink_->ActiveRecord(), true, false);
        else
            ds->MoveBy(-dataLink_->ActiveRecord());
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Down: {
        // Counts the buffered records below the current one. With RecordCount 10 and ActiveRecord
        // 3, n is 6, which reaches the last buffered record.
        const int n = dataLink_->RecordCount() - dataLink_->ActiveRecord() - 1;
        if (extending)
            MoveBy(true, n, true, false);
        else
            ds->MoveBy(n);
        break;
    }
    case Qt::Key_Home:
        if (extending)
            MoveBy(true, -1, true, true);
        else
            ds->First();
        break;
    case Qt::Key_End:
        if (extending)
            MoveBy(true, 1, true, true);
        else
            ds->Last();
        break;
    default: break;
    }
}

void TCustomDBGridX::CtrlDelete() {
    // With the delete action and a selection, the key belongs to the clipboard-style delete.
    if (EditActions.Has(geaDeleteX) && selection_->SelectionType() != gstNone) {
        if (CanDelete()) GridDelete(*this, false);
        return;
    }
    // Otherwise a record is deleted only after the prompt.
    TDataSet* ds = dataLink_->DataSet();
    // The prompt is asked last, so it shows only when the delete could really happen.
    if (!readOnly_ && !ds->IsEmpty() && ds->CanModify() && AllowedOperations.Has(alopDeleteX) && DeletePrompt()) {
        // Without selected rows the current record is deleted; otherwise the selected rows are.
        if (selectedRows_->Count() == 0)
            ds->Delete();
        else
            selectedRows_->Delete();
    }
}

}  // namespace qm::grid
