// The sheet's list objects: a list widget for each, shown over its cells while the sheet
// shows the object, written back to its linked cell when the person picks an item.
#include "sheet/SheetGrid.h"
#include "sheet/SheetView.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace qm {

QListWidget* SheetView::ObjectWidget(int id) const {
    auto it = lists_.find(id);
    if (it == lists_.end() || !it->second->isVisible()) return nullptr;
    return it->second;
}

void SheetView::SyncAllObjects() {
    for (auto& [id, w] : lists_) w->deleteLater();
    lists_.clear();
    for (int id = 0; id < book_.ObjectCount(); ++id) SyncObject(id);
}

void SheetView::SyncObject(int id) {
    if (id < 0 || id >= book_.ObjectCount()) return;
    const SheetObject& o = book_.Object(id);
    QListWidget*& w = lists_[id];
    if (!w) {
        w = new QListWidget(this);
        w->setObjectName(o.name);
        w->hide();
        // A pick writes the linked cell and closes the list; the sheet takes the keys again.
        auto pick = [this, id](QListWidgetItem* item) {
            QListWidget* lw = lists_[id];
            const bool focused = lw->hasFocus();
            const TSheetBook::UserChange picked(book_);
            book_.PickObjectItem(id, lw->row(item));
            CloseList(id, focused);
        };
        connect(w, &QListWidget::itemClicked, this, pick);
        connect(w, &QListWidget::itemActivated, this, pick);
        w->installEventFilter(this);
    }
    const QSignalBlocker block(w);
    QStringList shown;
    for (int i = 0; i < w->count(); ++i) shown << w->item(i)->text();
    if (shown != o.items) {
        w->clear();
        w->addItems(o.items);
    }
    if (o.visible) {
        PlaceObject(id);
        w->show();
        w->raise();
        w->setFocus();  // Up, Down and Enter pick from it
        qApp->installEventFilter(this);
    } else {
        w->hide();
    }
    // After the focus, which would make the first item current: no item is chosen until picked.
    w->setCurrentRow(o.selected);
    if (o.selected < 0) w->clearSelection();
}

void SheetView::CloseList(int id, bool refocus) {
    if (id >= 0 && id < book_.ObjectCount() && book_.Object(id).visible) book_.ObjectVisible(id, false);
    if (refocus) ReturnFromEditor(std::nullopt);
}

bool SheetView::AnyListOpen() const {
    for (const auto& [id, w] : lists_)
        if (w->isVisible()) return true;
    return false;
}

void SheetView::PlaceObjects() {
    for (auto& [id, w] : lists_)
        if (w->isVisible()) PlaceObject(id);
    emit CellsMoved();
}

void SheetView::PlaceObject(int id) {
    const SheetObject& o = book_.Object(id);
    QListWidget* w = lists_[id];
    // Grid coordinates: from the boundary after column x1 / row y1 to the one after x2 / y2.
    auto colEdge = [this](int c) {  // right edge of column c (c = 0: left edge of column 1)
        if (c <= 0) return grid_->columnViewportPosition(0);
        const int cc = std::min(c, model_->columnCount()) - 1;
        return grid_->columnViewportPosition(cc) + grid_->columnWidth(cc);
    };
    auto rowEdge = [this](int r) {
        if (r <= 0) return grid_->rowViewportPosition(0);
        const int rr = std::min(r, model_->rowCount()) - 1;
        return grid_->rowViewportPosition(rr) + grid_->rowHeight(rr);
    };
    const QPoint origin = grid_->viewport()->mapTo(this, QPoint(0, 0));
    const int x1 = colEdge(o.x1), x2 = colEdge(o.x2), y1 = rowEdge(o.y1), y2 = rowEdge(o.y2);
    // At least as wide as its longest item, and inside the sheet, so no item is cut.
    const int items = w->sizeHintForColumn(0) + 2 * w->frameWidth() + w->verticalScrollBar()->sizeHint().width() + 4;
    const int width = std::max({40, x2 - x1, items});
    const int left = std::max(0, std::min(origin.x() + x1, this->width() - width));
    w->setGeometry(left, origin.y() + y1, width, std::max(20, y2 - y1));
}

}  // namespace qm
