#pragma once
// The sheet view's own parts: the table model, a window onto the sheet with no data of its own;
// the delegate that paints cells from the view's pixel cache and opens the in-place editor; and
// the table of each of the four panes (the scrolling body and the frozen top rows, left columns
// and corner drawn over it).

#include "sheet/SheetView.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <vector>

namespace qm {

class SheetCellCache;

// ---- the table model: a window onto the sheet, no data of its own ----

class SheetTableModel : public QAbstractTableModel {
public:
    explicit SheetTableModel(TSheetBook& book, QObject* parent)
        : QAbstractTableModel(parent), book_(book), rows_(book.MaxRow()), cols_(book.MaxCol()) {}

    // The sheet's rows as the views were last told them: the sheet grows and shrinks first.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : cols_; }

    // What a cell shows, read once for all its roles; painting keys its pixels on it.
    struct Look {
        QString text;
        bool marked, title, bold;
        int fontSize;
        quint32 Bits() const {
            return quint32(marked) | quint32(title) << 1 | quint32(bold) << 2 |
                   quint32(std::clamp(fontSize, 0, 255)) << 8;
        }
    };
    Look CellLook(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role) const override;
    // The delegate asks for all roles of a cell at once: the cell is read once.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roles) const override;
    QVariant Data(const Look& look, int role) const;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void CellsChanged(int r1, int c1, int r2, int c2);
    // The sheet grew or shrank: rows come or go at its end, the current cell and the
    // selection above them stay.
    void FollowRows();
    // Answers whether the column count changed (the views then reset).
    bool Reset();
    bool ColumnsDiffer() const { return cols_ != book_.MaxCol(); }
    void SetBaseFont(const QFont& f) { baseFont_ = f; }

private:
    TSheetBook& book_;
    int rows_, cols_;
    QFont baseFont_;
};

// Paints cells from the view's pixel cache and opens the in-place editor, remembering it so a
// handler can commit it first.
class SheetDelegate : public QStyledItemDelegate {
public:
    SheetDelegate(SheetCellCache* cache, QObject* parent) : QStyledItemDelegate(parent), cache_(cache) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    mutable QPointer<QWidget> open_;
    std::function<void(SheetView::Step)> onStep;  // after a key wrote the cell and closed the editor

protected:
    // Enter and Tab write the cell and move the current cell; the table's own Tab would open
    // the next cell's editor as well.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    SheetCellCache* cache_;
};

// One of the four panes: the scrolling body, and the frozen top rows, left columns and corner
// drawn over it. All share the model and the selection.
class SheetGrid : public QTableView {
public:
    SheetGrid(SheetCellCache* cache, QWidget* parent);

    bool CommitEditor();
    bool IsEditing() const { return state() == EditingState; }
    // Moves the current cell as an arrow key does, the selection with it.
    void Move(SheetView::Step step);
    // Opens the cell's editor on its text with the caret at the end (the table selects it all).
    void EditAtEnd(const QModelIndex& index);
    SheetDelegate* Delegate() const { return delegate_; }
    void SetFrozenArea(int height, int width) {
        frozenHeight_ = height;
        frozenWidth_ = width;
    }

    std::function<void(QMouseEvent*, bool)> onMouse;  // bool: double-click
    std::function<void(QKeyEvent*)> onKeyRelease;
    std::function<bool(QKeyEvent*)> onKeyPress;  // true: handled

protected:
    void mousePressEvent(QMouseEvent* e) override;
    // No in-place editor on a double-click: the forms open their lists there.
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // The body leaves out what the frozen panes cover: they are opaque and stacked above it,
    // so those cells would be drawn only to be hidden.
    void paintEvent(QPaintEvent* e) override;
    // The wheel over a frozen pane scrolls the sheet, as over the body.
    void wheelEvent(QWheelEvent* e) override;

public:
    // Keeps the current cell out from under the frozen panes. A frozen pane never scrolls by
    // itself: it asks the body, whose scroll bars it follows.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override;

    int frozenRows_ = 0, frozenCols_ = 0;
    SheetGrid* body_ = nullptr;     // set on the frozen panes
    std::vector<QWidget*> covers_;  // set on the body: the panes over it

private:
    SheetDelegate* delegate_;
    int frozenHeight_ = 0, frozenWidth_ = 0;
};

}  // namespace qm
