/*
 * Provides clipboard and delete operations for TCustomDBGridX. Copy exports either the selection
 * or all rows into one QMimeData as plain text, CSV, RTF under two types and the grid's GRIDBIF
 * format. Paste imports GRIDBIF when present and otherwise plain text. Delete works by selection
 * kind: it removes the selected records, empties the cells of a rectangle or of whole columns, or
 * deletes every record. It asks first when dgConfirmDelete is set, and holds a view position and a
 * TControlsDisabled while it works. The Can* checks decide both what ExecuteAction will run and
 * what UpdateAction reports as enabled.
 */
#include "grid/Clipboard.h"

#include "core/base/UiService.h"
#include "grid/Export.h"
#include "grid/Import.h"
#include "grid/ViewPosition.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>

namespace qm::grid {

namespace {

template <class E>
QByteArray ExportBytes(TCustomDBGridX& g, bool all) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    ExportGridToStream<E>(g, buf, all);
    return b;
}

// A record's cells of the given columns emptied and the record posted at once, so that no
// edit is left waiting for a move that may never come.
void ClearRecordCells(TDataSet* ds, const TColumnsXList& cols) {
    for (TColumnX* c : cols) {
        // Columns that cannot be modified, or that have no modified field, are skipped, as is
        // everything when the dataset refuses changes.
        if (!c->CanModify(false)) continue;
        TField* f = c->ModifiedField();  // a lookup's key field
        if (!f || !ds->CanModify()) continue;
        ds->Edit();
        // The field is cleared only if Edit actually put the dataset into edit or insert state.
        if (ds->State() == dsEdit || ds->State() == dsInsert) f->Clear();
    }
    // Post runs once per record after all its columns, even when no column was cleared.
    ds->Post();
}

}  // namespace

std::unique_ptr<QMimeData> GridMimeData(TCustomDBGridX& g, bool all) {
    auto m = std::make_unique<QMimeData>();
    // The text export is decoded as UTF-8.
    m->setText(QString::fromUtf8(ExportBytes<TDBGridXExportAsText>(g, all)));
    m->setData(kMimeCsv, ExportBytes<TDBGridXExportAsCSV>(g, all));
    const QByteArray rtf = ExportBytes<TDBGridXExportAsRTF>(g, all);
    // The same RTF bytes are stored under both RTF types.
    m->setData(kMimeRtf, rtf);
    m->setData(kMimeRtfApp, rtf);
    m->setData(kMimeGridbif, ExportBytes<TDBGridXExportAsGRIDBIF>(g, all));
    return m;
}

void GridCopy(TCustomDBGridX& g, bool all) {
    std::unique_ptr<QMimeData> m = GridMimeData(g, all);
    // release hands ownership of the data to the clipboard.
    QApplication::clipboard()->setMimeData(m.release());
}

void GridPaste(TCustomDBGridX& g, bool all) {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m) return;
    // GRIDBIF is preferred; plain text is used only when it is absent.
    if (m->hasFormat(kMimeGridbif)) {
        QByteArray b = m->data(kMimeGridbif);
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        ImportGridFromStream<TDBGridXImportAsGRIDBIF>(g, buf, all);
    } else if (m->hasText()) {
        // The clipboard text is encoded back to UTF-8 for the text importer.
        QByteArray b = m->text().toUtf8();
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        ImportGridFromStream<TDBGridXImportAsText>(g, buf, all);
    }
}

void GridCut(TCustomDBGridX& g, bool all) {
    // The copy happens even if the delete is then refused at its confirmation.
    GridCopy(g, all);
    GridDelete(g, all);
}

namespace {

// The question before a delete of the selection kind; clearing whole columns or deleting
// everything is never done without asking.
QString DeleteQuestion(TCustomDBGridX& g, int kind) {
    switch (kind) {
    case gstRecordBookmarks:
        // One selected record, or none, gets the singular question.
        return g.SelectedRows().Count() < 2 ? QStringLiteral("Delete record?")
                                            : QStringLiteral("Delete all selected records?");
    case gstRectangle: return QStringLiteral("Clear selected cells?");
    case gstColumns: return QStringLiteral("Clear selected columns?");
    // Any other kind, in practice gstAll, asks about every record.
    default: return QStringLiteral("Delete all records?");
    }
}

// Whether the delete goes ahead: asked first when the grid says so.
bool DeleteConfirmed(TCustomDBGridX& g, int kind) {
    if (!g.Options().Has(dgConfirmDelete)) return true;
    UiService* ui = g.UiServiceOf();
    // With no UI service the answer counts as no, so the delete does not happen.
    return ui && ui->MessageDlg(DeleteQuestion(g, kind), DlgKind::Confirmation, DlgButtons::OkCancel) == DlgAnswer::Ok;
}

// The cells of the selected rectangle emptied, record by record.
void ClearRectangle(TCustomDBGridX& g, TDataSet* ds) {
    TColumnsXList cols;
    const int l = g.Selection().Rect().GetLeftCol(), r = g.Selection().Rect().GetRightCol();
    // The rectangle's columns are clipped to the column count, and hidden columns are left
    // untouched.
    for (int i = l; i <= r && i < g.Columns().Count(); ++i)
        if (g.Columns()[i]->Visible()) cols.push_back(g.Columns()[i]);
    const TBookmark bottom = g.Selection().Rect().GetBottomRow();
    ds->GotoBookmark(g.Selection().Rect().GetTopRow());
    // The loop clears the current record before comparing, so the top row is always cleared; when
    // top equals bottom, exactly one record is cleared. It also stops at Eof if the bottom row is
    // never reached.
    for (;;) {
        ClearRecordCells(ds, cols);
        if (ds->CompareBookmarks(ds->Bookmark(), bottom) == 0) break;
        ds->Next();
        if (ds->Eof()) break;
    }
}

// The selected columns emptied in every record.
void ClearColumns(TCustomDBGridX& g, TDataSet* ds) {
    TColumnsXList cols;
    // The selected columns are used as given, with no visibility check.
    for (int i = 0; i < g.Selection().Columns().Count(); ++i) cols.push_back(g.Selection().Columns().Items(i));
    ds->First();
    while (!ds->Eof()) {
        ClearRecordCells(ds, cols);
        ds->Next();
    }
}

}  // namespace

void GridDelete(TCustomDBGridX& g, bool all) {
    const int kind = all ? gstAll : g.Selection().SelectionType();
    TDataSet* ds = g.DataLink()->DataSet();
    // With no selection or no dataset, nothing is asked or changed.
    if (kind == gstNone || !ds) return;
    if (!DeleteConfirmed(g, kind)) return;
    // The view position is taken before any change; only the clearing kinds restore it, since they
    // keep the records.
    TGridViewPosition view(g);
    // Held until GridDelete returns, across every branch.
    TControlsDisabled still(*ds);
    switch (kind) {
    case gstRecordBookmarks:
        g.SelectedRows().Delete();  // the deleted records leave the selection too
        g.Selection().UpdateState();
        break;
    case gstRectangle:
        ClearRectangle(g, ds);
        view.Restore();
        break;
    case gstColumns:
        ClearColumns(g, ds);
        view.Restore();
        break;
    default:
        ds->First();
        while (!ds->IsEmpty()) ds->Delete();
        g.Selection().Clear();
        break;
    }
}

// ---------------------------------------------------------------- availability and actions

bool TCustomDBGridX::CanCopy() const { return dataLink_->Active() && selection_->SelectionType() != gstNone; }

bool TCustomDBGridX::CanPaste() const {
    if (!dataLink_->Active() || readOnly_) return false;
    TDataSet* ds = dataLink_->DataSet();
    if (!ds->CanModify()) return false;
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m || !(m->hasFormat(kMimeGridbif) || m->hasText())) return false;
    // Pasting is allowed into a record being inserted, or otherwise only when updates are
    // permitted.
    return ds->State() == dsInsert || AllowedOperations.Has(alopUpdateX);
}

bool TCustomDBGridX::CanDelete() const {
    if (!dataLink_->Active() || readOnly_) return false;
    TDataSet* ds = dataLink_->DataSet();
    if (ds->IsEmpty() || !ds->CanModify()) return false;
    const int k = selection_->SelectionType();
    // Removing records needs delete permission; the rectangle and column kinds only clear cells,
    // so they need update permission.
    if ((k == gstRecordBookmarks || k == gstAll) && AllowedOperations.Has(alopDeleteX)) return true;
    return (k == gstRectangle || k == gstColumns) && AllowedOperations.Has(alopUpdateX);
}

bool TCustomDBGridX::CanCut() const { return CanCopy() && CanDelete(); }

bool TCustomDBGridX::CanSelectAll() const { return dataLink_->Active() && !dataLink_->DataSet()->IsEmpty(); }

bool TCustomDBGridX::ExecuteAction(TDBGridXEditAction a) {
    // Only while the grid itself has the focus: in its editor the actions are the editor's.
    if (!EditActions.Has(a) || !dataLink_->Active() || !Focused()) return false;
    switch (a) {
    case geaCopyX:
        if (!CanCopy()) return false;
        GridCopy(*this, false);
        return true;
    case geaPasteX:
        if (!CanPaste()) return false;
        GridPaste(*this, false);
        return true;
    case geaCutX:
        if (!CanCut()) return false;
        GridCut(*this, false);
        return true;
    case geaSelectAllX:
        if (!CanSelectAll()) return false;
        selection_->SelectAll();
        return true;
    case geaDeleteX:
        if (!CanDelete()) return false;
        GridDelete(*this, false);
        return true;
    }
    return false;
}

bool TCustomDBGridX::UpdateAction(TDBGridXEditAction a, bool& enabled) const {
    // False tells the caller that the grid does not handle the action, and enabled is left
    // unchanged.
    if (!EditActions.Has(a) || !Focused()) return false;
    switch (a) {
    case geaCopyX: enabled = CanCopy(); break;
    case geaPasteX: enabled = CanPaste(); break;
    case geaCutX: enabled = CanCut(); break;
    case geaSelectAllX: enabled = CanSelectAll(); break;
    case geaDeleteX: enabled = CanDelete(); break;
    }
    return true;
}

}  // namespace qm::grid
