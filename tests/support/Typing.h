#pragma once
// What the person types into a sheet's cell, as its in-place editor writes it: a change of
// theirs, which makes the sheet hold unsaved edits. The program's own writes are plain
// SetCellText calls.

#include "core/sheet/SheetBook.h"

namespace qm::test {

inline void TypeInto(TSheetBook& book, int row, int col, const QString& text) {
    const TSheetBook::UserChange typed(book);
    book.SetCellText(row, col, text);
}

}  // namespace qm::test
