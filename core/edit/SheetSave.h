#pragma once
// What a save of a sheet came to, one way for every sheet and list that stores rows (the batch
// sheet, a month's list, the wage sheet and the two error lists), and the one way a save tells
// the person why it stored nothing.

#include "core/base/UiService.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace qm {

class TSheetBook;

// NoData: the first row holds no name. BadNumbers: a cell that takes a number holds none.
// Cancelled: the person kept rows below an empty name rather than leave them out. Refused: the
// stored rows are no longer what the sheet was loaded from, or a number stands on two rows.
// GivenUp: refused as well, and the person gave the edits up: the sheet shows the stored rows
// again. Failed: the database refused a row. Each of these told the person why, and stored
// nothing. SavedInPart: stored, but rows that could not be were told and stay as typed;
// SavedWithErrors: stored, rows that fail a check among them (flagged); Saved: stored, every row
// passed.
enum class SheetSave { NoData, BadNumbers, Cancelled, Refused, GivenUp, Failed, SavedInPart, SavedWithErrors, Saved };
inline bool Stored(SheetSave r) {
    return r == SheetSave::SavedInPart || r == SheetSave::SavedWithErrors || r == SheetSave::Saved;
}

// A save refused before anything was written because of one row: the text told, and the cell
// the person is sent to (row 0: none).
class RowRefusal : public std::runtime_error {
public:
    RowRefusal(int row, int col, const QString& text);
    int Row() const { return row_; }
    int Col() const { return col_; }
    QString Text() const { return QString::fromUtf8(what()); }

private:
    int row_, col_;
};

// A save the database failed and rolled back: the message told, in a box of `kind`, and the sheet
// row being written (0: none, such as the commit).
class SaveFailed : public std::runtime_error {
public:
    SaveFailed(int row, const QString& message, DlgKind kind = DlgKind::Error);
    int row() const { return row_; }
    QString Message() const { return QString::fromUtf8(what()); }
    DlgKind Kind() const { return kind_; }

private:
    int row_;
    DlgKind kind_;
};

// Runs a save's `store` and, when it stored nothing, tells the person why and makes the row
// concerned the current cell (`what` names the rows: "期初名单", "3月名单", "3月工资"): the
// month changed since the sheet was loaded; a row written back changed since it was read, which
// asks whether to give the edits up (No the default; Yes runs `reload`, which shows the stored
// rows again); a RowRefusal; a SaveFailed. Answers Saved when `store` ran through (the caller
// knows better), else Refused, GivenUp or Failed.
SheetSave StoreOrTell(UiService& ui, TSheetBook& book, const QString& what, const std::function<void()>& store,
                      const std::function<void()>& reload = {});

}  // namespace qm
