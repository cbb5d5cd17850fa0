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
    TDataSet* ds = dataLink_->DataSet();
    if (!dataLink_->Active()) return;
    if (!rowMode && !options_.Has(dgRowSelect)) {
        if (select) {
            if (selection_->SelectionType() != gstRectangle)
                selection_->Rect().Select(SelectedIndex(), ds->Bookmark(), false);
            if (toEnd)
                distance > 0 ? ds->Last() : ds->First();
            else
                ds->MoveBy(distance);
            selection_->Rect().Select(SelectedIndex(), ds->Bookmark(), true);
        } else {
            if (toEnd)
                distance > 0 ? ds->Last() : ds->First();
            else
                ds->MoveBy(distance);
        }
        return;
    }
    BeginUpdate();
    struct End {
        TCustomDBGridX* g;
        ~End() {
            g->EndUpdate();
            g->InvalidateGrid();
        }
    } end{this};
    const int step = distance < 0 ? -1 : 1;
    const int steps = toEnd ? INT_MAX : std::abs(distance);
    for (int i = 0; i < steps; ++i) {
        if (options_.Has(dgMultiSelect)) {
            if (select) {
                const TBookmark here = ds->Bookmark();
                if (rowSelAnchor_ < 0) {
                    rowSelAnchor_ = here;
                    rowSelAnchorWasSelected_ = selectedRows_->CurrentRowSelected();
                    selectedRows_->SetCurrentRowSelected(selectRowsMode_);
                }
            } else {
                ClearSelection();
            }
        }
        const TBookmark before = ds->Bookmark();
        if (ds->MoveBy(step) == 0) break;
        if (options_.Has(dgMultiSelect) && select) {
            // Moving away from the anchor selects; moving back towards it deselects the row left.
            const int dirFromAnchor = ds->CompareBookmarks(ds->Bookmark(), rowSelAnchor_);
            const int beforeFromAnchor = ds->CompareBookmarks(before, rowSelAnchor_);
            if (std::abs(dirFromAnchor) >= 1 && (dirFromAnchor > 0) == (step > 0) &&
                (beforeFromAnchor == 0 || (beforeFromAnchor > 0) == (step > 0))) {
                selectedRows_->SetCurrentRowSelected(selectRowsMode_);
            } else if (before != rowSelAnchor_) {
                const TBookmark now = ds->Bookmark();
                ds->GotoBookmark(before);
                selectedRows_->SetCurrentRowSelected(!selectRowsMode_);
                ds->GotoBookmark(now);
            }
        }
    }
}

void TCustomDBGridX::NextRow(bool shift) {
    TDataSet* ds = dataLink_->DataSet();
    if (ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified()) {
        if (ds->Eof()) return;
        ds->Cancel();
    } else {
        MoveBy(shift, 1, !shift, false);
    }
    if (ds->Eof() && ds->CanModify() && !readOnly_ && options_.Has(dgEditing) && AllowedOperations.Has(alopAppendX))
        ds->Append();
}

void TCustomDBGridX::PriorRow(bool shift) {
    TDataSet* ds = dataLink_->DataSet();
    if (ds->State() == dsInsert && ds->Eof() && !ds->Modified() && !dataLink_->Modified())
        ds->Cancel();
    else
        MoveBy(shift, -1, !shift, false);
}

void TCustomDBGridX::Tab(bool goForward) {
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
                c = indicatorOffset_;
                NextRow(false);
            }
        } else {
            --c;
            if (c < indicatorOffset_) {
                c = ColCount() - 1;
                PriorRow(false);
            }
        }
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
    dataLink_->UpdateRecord();
    rawCol = std::clamp(rawCol, indicatorOffset_, ColCount() - 1);
    if (direction != 0) {
        while (rawCol >= indicatorOffset_ && rawCol < ColCount() && ColWidths(rawCol) <= 0) rawCol += direction;
        if (rawCol < indicatorOffset_ || rawCol >= ColCount()) return;
    }
    if (rawCol != Col()) {
        const int before = Col();
        ColExit();
        if (Col() != before) return;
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
    if (key == Qt::Key_Backtab) key = Qt::Key_Tab;
    // Space on an image or check-box cell steps its value (Shift: backwards).
    const int sel = SelectedIndex();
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
    if (options_.Has(dgEditing) && !options_.Has(dgRowSelect) && dataLink_->Active() &&
        (key == Qt::Key_F2 || (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier)))) {
        ShowEditor();
        if (EditorMode()) {
            // A character the field cannot take is not typed, and the cell keeps its text.
            if (key != Qt::Key_F2 && !CanEditAcceptKey(t[0])) {
                QApplication::beep();
            } else if (key != Qt::Key_F2) {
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
    if (e->key() == Qt::Key_Control && multiSortFlag_) {
        multiSortFlag_ = false;
        SortMarkingChanged();
    }
    TCustomGrid::keyReleaseEvent(e);
}

void TCustomDBGridX::KeyDown(int key, Qt::KeyboardModifiers shift) {
    const bool ctrl = shift & Qt::ControlModifier;
    const bool shiftHeld = shift & Qt::ShiftModifier;
    keepSelection_ = ctrl || !optionsX_.Has(dghClearSelection);
    if (!dataLink_->Active()) return;
    TDataSet* ds = dataLink_->DataSet();
    const bool extending = shiftHeld && options_.Has(dgMultiSelect);
    bool cut = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (optionsX_.Has(dghEnterAsTab))
            key = Qt::Key_Tab;
        else {
            if (!options_.Has(dgAlwaysShowEditor)) dataLink_->UpdateRecord();
            return;
        }
    }
    if (!ctrl) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int d = key == Qt::Key_Left ? -1 : 1;
            if (options_.Has(dgRowSelect)) {
                if (d < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
                if (d > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
            } else {
                if (!extending) ClearSelection();
                MoveCol(Col() + d, d, extending);
            }
            break;
        }
        case Qt::Key_Up: PriorRow(shiftHeld); break;
        case Qt::Key_Down: NextRow(shiftHeld); break;
        case Qt::Key_Tab:
            if (!(shift & Qt::AltModifier)) Tab(!shiftHeld);
            break;
        case Qt::Key_Escape:
            if (!dataLink_->Modified())
                ds->Cancel();
            else
                dataLink_->Reset();
            ClearSelection();
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int n = key == Qt::Key_PageUp ? -VisibleDataRowCount() : VisibleDataRowCount();
            if (!extending) {
                ClearSelection();
                ds->MoveBy(n);
            } else {
                MoveBy(true, n, true, false);
            }
            break;
        }
        case Qt::Key_Home:
        case Qt::Key_End: {
            const bool home = key == Qt::Key_Home;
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
            break;
        }
        case Qt::Key_Insert:
            if (shiftHeld) {
                // Shift+Insert pastes, as Ctrl+V does.
                if (EditActions.Has(geaPasteX) && CanPaste()) GridPaste(*this, false);
            } else if (ds->CanModify() && !readOnly_ && options_.Has(dgEditing)) {
                ClearSelection();
                if (AllowedOperations.Has(alopInsertX))
                    ds->Insert();
                else if (AllowedOperations.Has(alopAppendX))
                    ds->Append();
            }
            break;
        case Qt::Key_Delete:
            // Shift+Delete cuts, as Ctrl+X does.
            if (shiftHeld && EditActions.Has(geaCutX) && CanCut()) {
                GridCut(*this, false);
                cut = true;
            }
            break;
        default: break;
        }
    } else {
        if (!shiftHeld && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home ||
                           key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down))
            ClearSelection();
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_Up:
            if (extending)
                MoveBy(true, -dataLink_->ActiveRecord(), true, false);
            else
                ds->MoveBy(-dataLink_->ActiveRecord());
            break;
        case Qt::Key_PageDown:
        case Qt::Key_Down: {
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
        case Qt::Key_Delete:
            // With the delete action and a selection, the key belongs to the clipboard-style delete.
            if (EditActions.Has(geaDeleteX) && selection_->SelectionType() != gstNone) {
                if (CanDelete()) GridDelete(*this, false);
                break;
            }
            // Otherwise a record is deleted only after the prompt.
            if (!readOnly_ && !ds->IsEmpty() && ds->CanModify() && AllowedOperations.Has(alopDeleteX) &&
                DeletePrompt()) {
                if (selectedRows_->Count() == 0)
                    ds->Delete();
                else
                    selectedRows_->Delete();
            }
            break;
        default: break;
        }
    }
    // Delete empties an image or check-box cell. Not after Ctrl+Delete or a cut: that key has
    // acted on the selection already, and the record now current may be another one.
    if (key == Qt::Key_Delete && !ctrl && !cut && !options_.Has(dgRowSelect)) {
        const int sel = SelectedIndex();
        if (sel >= 0 && sel < columns_->Count()) {
            TColumnX* c = columns_->Items(sel);
            const int kind = c->ColumnKind();
            TField* f = c->Field();
            if ((kind == 4 || kind == 5) && f && !f->ReadOnly() && c->CanModify(true)) f->Clear();
        }
    }
}

}  // namespace qm::grid
