/*
 * Builds the two refusal exceptions, each keeping its text as UTF-8 in what() beside the row to
 * show, and turns a save's exceptions into a SheetSave result. StoreOrTell catches four kinds,
 * tells each one its own way, and sends the person to the row concerned when one is given. Any
 * other exception passes through it untouched.
 */
#include "core/edit/SheetSave.h"

#include "core/db/MonthFingerprint.h"
#include "core/sheet/SheetBook.h"

namespace qm {

RowRefusal::RowRefusal(int row, int col, const QString& text)
    : std::runtime_error(text.toStdString()), row_(row), col_(col) {}

SaveFailed::SaveFailed(int row, const QString& message, DlgKind kind)
    : std::runtime_error(message.toStdString()), row_(row), kind_(kind) {}

SheetSave StoreOrTell(UiService& ui, TSheetBook& book, const QString& what, const std::function<void()>& store,
                      const std::function<void()>& reload) {
    try {
        store();
        return SheetSave::Saved;
    } catch (const db::MonthNotLoaded& e) {
        ui.RefuseSave(e.Message(what));
        return SheetSave::Refused;
    } catch (const db::RowNotLoaded& e) {
        if (e.Row() > 0) book.GoTo(e.Row(), 1);
        // Yes gives the typed corrections up: No is the default.
        if (!ui.AskYesNoDefaultNo(e.Question(what), kRefusedSaveKind) || !reload) return SheetSave::Refused;
        reload();
        return SheetSave::GivenUp;
    } catch (const RowRefusal& e) {
        if (e.Row() > 0) book.GoTo(e.Row(), e.Col());
        ui.RefuseSave(e.Text());
        return SheetSave::Refused;
    } catch (const SaveFailed& f) {
        if (f.row() > 0) book.GoTo(f.row(), 1);
        ui.MessageDlg(f.Message(), f.Kind(), DlgButtons::Ok);
        return SheetSave::Failed;
    }
}

}  // namespace qm
