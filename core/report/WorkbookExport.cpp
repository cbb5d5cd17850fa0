/*
 * Builds an in-memory workbook model from an export layout and a report sheet, then writes that
 * model as an .xlsx file and tells the user where it went. BuildWorkbook fills the model in a
 * fixed order: sizes, copied cells, title, fixed blocks, then borders. Later steps therefore
 * overwrite the text or looks set by earlier ones. WriteXlsx walks the finished model in three
 * passes: sizes, cells outside merges, then merged blocks. ExportWorkbook runs both and turns an
 * xlsx::Error into a not-saved message. PrintWorkbook only opens a file that an earlier export
 * left.
 */
#include "core/report/WorkbookExport.h"

#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/files/XlsxWriter.h"
#include "core/sheet/SheetBook.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qm::report {

namespace {

const QString kHeiti = QStringLiteral("黑体");
const QString kSongti = QStringLiteral("宋体");

// Maps a border weight onto a line style: kThick or more is thick, any other positive weight is
// thin, and zero or less is none.
xlsx::Line LineOf(int weight) {
    if (weight >= kThick) return xlsx::Line::Thick;
    return weight > 0 ? xlsx::Line::Thin : xlsx::Line::None;
}

// How a cell of the model looks in the file: every value text, in 宋体 unless it names a font.
xlsx::CellFormat FormatOf(const XCell& x) {
    // Every cell starts as a text cell, so numbers copied from the sheet are stored as text; only
    // centred alignment is carried over, and any other alignment keeps the writer's default.
    xlsx::CellFormat f = xlsx::CellFormat::Text();
    f.fontSize = x.fontSize;
    f.fontName = x.fontName.isEmpty() ? kSongti : x.fontName;
    if (x.align == HAlign::Center) f.align = xlsx::Align::Center;
    f.wrap = x.wrap;
    f.top = LineOf(x.top);
    f.bottom = LineOf(x.bottom);
    f.left = LineOf(x.left);
    f.right = LineOf(x.right);
    return f;
}

void WriteSizes(xlsx::Sheet& s, const WorkbookModel& m) {
    for (const auto& [c, w] : m.ColumnWidths()) s.Columns(c, c, w);
    for (const auto& [r, h] : m.RowHeights()) {
        // A height of exactly 0 hides the row instead of setting a zero height; RowHidden in the
        // model follows the same rule.
        if (h == 0)
            s.HideRow(r);
        else
            s.RowHeight(r, h);
    }
}

void WriteCells(xlsx::Sheet& s, const WorkbookModel& m) {
    for (const auto& [rc, x] : m.Cells()) {
        // Every cell inside a merged block, top-left included, is skipped here and written by
        // WriteMerges, so this pass writes no merged cell.
        if (m.MergeAt(rc.first, rc.second)) continue;  // written with their block
        if (x.hasText && !x.text.isEmpty())
            s.Text(rc.first, rc.second, x.text, FormatOf(x));
        else
            s.Blank(rc.first, rc.second, FormatOf(x));
    }
}

void WriteMerges(xlsx::Sheet& s, const WorkbookModel& m) {
    for (const XRange& b : m.Merges()) {
        const XCell* tl = m.Find(b.r1, b.c1);
        // The top-left cell may have no entry when the merge covers only untouched cells; the
        // block then gets empty text and a default cell's format.
        s.Merge(b.r1, b.c1, b.r2, b.c2, tl ? tl->text : QString(), FormatOf(tl ? *tl : XCell()));
        // The other cells of the block keep their own borders.
        for (int r = b.r1; r <= b.r2; ++r)
            for (int c = b.c1; c <= b.c2; ++c) {
                if (r == b.r1 && c == b.c1) continue;
                // Cells with no entry in the model stay unwritten.
                if (const XCell* x = m.Find(r, c)) s.Blank(r, c, FormatOf(*x));
            }
    }
}

QString Native(const QString& p) { return QDir::toNativeSeparators(p); }

// The copied block, cell by cell, as text.
void CopyBlock(WorkbookModel& m, const ExportLayout& l, const TSheetBook& sheet, Progress* pb) {
    for (int r = l.firstRow; r <= l.lastRow; ++r) {
        for (int c = l.firstCol; c <= l.lastCol; ++c) {
            // Only rows shift; a column keeps its number in both the sheet and the workbook.
            const int xr = r + l.rowOffset;
            const QString text = sheet.GetCellText(r, c);
            // cellText receives the sheet row, not the shifted workbook row.
            m.SetText(xr, c, l.cellText ? l.cellText(r, c, text) : text);
            XCell& x = m.At(xr, c);
            x.wrap = true;
            if (l.copiedFontSize > 0) x.fontSize = l.copiedFontSize;
            if (std::find(l.centredColumns.begin(), l.centredColumns.end(), c) != l.centredColumns.end())
                x.align = HAlign::Center;
        }
        // Example: r = 25 with divisor 50 gives 25 * 100 / 50 = 50; a divisor of zero or less
        // counts as 1, so the position becomes r * 100.
        if (pb) pb->SetPosition(r * 100 / (l.progressDivisor > 0 ? l.progressDivisor : 1));
    }
    // Runs after the copy, so these cells are centred even outside centredColumns; only the
    // top-left cell of a given range is changed.
    for (const QString& ref : l.centredCells) {
        const XRange b = A1(ref);
        m.At(b.r1, b.c1).align = HAlign::Center;
    }
}

// The title, merged over its range in the heading font.
void PutTitle(WorkbookModel& m, const ExportLayout& l) {
    if (l.titleRange.isEmpty()) return;
    const XRange t = A1(l.titleRange);
    // Merging before SetText clears every other cell of the range, so copied text under the title
    // is dropped while the top-left cell takes the title.
    m.Merge(t);
    m.SetText(t.r1, t.c1, l.titleText);
    XCell& x = m.At(t.r1, t.c1);
    x.align = HAlign::Center;
    x.fontSize = l.titleSize;
    x.fontName = kHeiti;
    if (l.titleRowHeight > 0) m.SetRowHeight(t.r1, l.titleRowHeight);
}

// One head line, merge or fixed text; a block that sets no looks touches no cell's looks.
void PutBlock(WorkbookModel& m, const FixedBlock& b) {
    const XRange r = A1(b.range);
    if (b.clear) m.ClearText(r);
    if (b.merge) m.Merge(r);
    if (b.text) m.SetText(r.r1, r.c1, *b.text);
    // With no look set the loop is skipped, because At would otherwise create empty cells that
    // WriteCells then writes as blanks.
    if (b.fontSize <= 0 && b.fontName.isEmpty() && !b.align && !b.wrap) return;
    for (int rr = r.r1; rr <= r.r2; ++rr)
        for (int cc = r.c1; cc <= r.c2; ++cc) {
            XCell& x = m.At(rr, cc);
            if (b.fontSize > 0) x.fontSize = b.fontSize;
            if (!b.fontName.isEmpty()) x.fontName = b.fontName;
            if (b.align) x.align = *b.align;
            if (b.wrap) x.wrap = true;
        }
}

}  // namespace

FixedBlock TextBlock(const QString& range, std::optional<QString> text, double size, bool merge,
                     std::optional<HAlign> align, bool wrap) {
    FixedBlock b;
    b.range = range;
    b.text = std::move(text);
    b.merge = merge;
    b.fontSize = size;
    b.align = align;
    b.wrap = wrap;
    return b;
}

void AddUnitLines(ExportLayout& l, int row, const QString& depName, const QString& depNo, double size) {
    l.blocks.push_back(TextBlock(QStringLiteral("A%1").arg(row), QStringLiteral("单位名称：") + depName, size, false));
    l.blocks.push_back(
        TextBlock(QStringLiteral("A%1").arg(row + 1), QStringLiteral("法人单位代码：") + depNo, size, false));
}

void AddTextLines(ExportLayout& l, const QString& rangePattern, int firstRow, const QStringList& lines, double size,
                  bool merge, std::optional<HAlign> align) {
    // An empty line becomes an unset text, so its block leaves the cell's existing text in place
    // instead of blanking it.
    for (int i = 0; i < lines.size(); ++i)
        l.blocks.push_back(TextBlock(rangePattern.arg(firstRow + i),
                                     lines[i].isEmpty() ? std::nullopt : std::optional<QString>(lines[i]), size, merge,
                                     align));
}

QString WorkbookFileName(const QString& stem) { return stem + QStringLiteral(".xlsx"); }

QString WorkbookPath(const AppPaths& paths, const QString& stem) {
    return paths.Xls() + QLatin1Char('/') + WorkbookFileName(stem);
}

WorkbookModel BuildWorkbook(const ExportLayout& l, const TSheetBook& sheet, Progress* pb) {
    WorkbookModel m;
    m.sheetName = l.sheetName;
    if (pb) pb->SetPosition(0);
    // columnWidths[0] belongs to column A, which is column 1.
    for (size_t i = 0; i < l.columnWidths.size(); ++i) m.SetColumnWidth(int(i) + 1, l.columnWidths[i]);
    for (const auto& h : l.rowHeights)
        for (int r = h.r1; r <= h.r2; ++r) m.SetRowHeight(r, h.points);
    // The title and blocks come after the copy so they win over copied text and looks; borders
    // come last so they reach every cell, and BottomEdge can override the thin lines that AllLines
    // sets.
    CopyBlock(m, l, sheet, pb);
    PutTitle(m, l);
    for (const FixedBlock& b : l.blocks) PutBlock(m, b);
    for (const QString& ref : l.allLines) m.AllLines(A1(ref));
    for (const auto& [ref, weight] : l.bottomEdges) m.BottomEdge(A1(ref), weight);
    m.margins = l.margins;
    m.landscape = l.landscape;
    return m;
}

void WriteXlsx(const WorkbookModel& m, const QString& path) {
    xlsx::Workbook book(path);
    // The sheet is named as it is created, so the saved file carries the name.
    xlsx::Sheet& s = book.AddSheet(m.sheetName);
    WriteSizes(s, m);
    WriteCells(s, m);
    WriteMerges(s, m);
    const auto in = m.MarginInches();
    // MarginInches gives -1 for any margin the layout left unset.
    s.Margins(in.left, in.right, in.top, in.bottom);
    if (m.landscape) s.Landscape();
    book.Close();
}

bool ExportWorkbook(UiService& ui, Progress& pb, const AppPaths& paths, const ExportLayout& layout,
                    const TSheetBook& sheet) {
    // The folder is shown with native separators in the message and handed to OpenFolder, while
    // the file path keeps forward slashes.
    const QString folder = Native(paths.Xls() + QLatin1Char('/'));
    const QString path = WorkbookPath(paths, layout.stem);
    // Built before the try, so the catch only sees xlsx::Error from writing the file.
    const WorkbookModel model = BuildWorkbook(layout, sheet, &pb);
    try {
        // A missing folder is made; one that cannot be made fails the save below.
        QDir().mkpath(paths.Xls());
        WriteXlsx(model, path);
    } catch (const xlsx::Error& e) {
        xlsx::TellNotSaved(ui, path, e);
        return false;
    }
    const QString name = WorkbookFileName(layout.stem);
    if (layout.exportedToMessage)
        ui.Info(QStringLiteral("你导出到'") + folder + QStringLiteral("'里,文件名为:") + name);
    else
        ui.Info(QStringLiteral("文件所在路径:'") + folder + QStringLiteral("';\n文件名为:") + name);
    ui.OpenFolder(folder);
    // The bar is shown full and then reset to 0.
    pb.SetPosition(100);
    pb.SetPosition(0);
    return true;
}

void PrintWorkbook(UiService& ui, const AppPaths& paths, const QString& stem) {
    const QString path = WorkbookPath(paths, stem);
    // Only an existing regular file is opened; a folder of that name counts as not exported.
    if (QFileInfo(path).isFile())
        ui.OpenDocument(path);
    else
        ui.Info(QStringLiteral("必须导成EXCEL才支持打印。"));
}

}  // namespace qm::report
