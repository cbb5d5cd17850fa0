/*
 * Wraps libxlsxwriter in Workbook and Sheet. A Workbook first makes a files::ReplacingFile for the
 * target and points the library at that file's descriptor path. Its Sheets then write cells
 * through the library's 0-based calls. Workbook::Format turns each CellFormat into a library
 * format the first time it is used and keeps it, so equal formats share one. Library codes become
 * Errors in the person's words through FailureText. The target is touched only in Close: Commit
 * runs after workbook_close has written the temporary file.
 */
#include "core/files/XlsxWriter.h"

#include "core/base/SystemError.h"
#include "core/base/UiService.h"
#include "core/files/ReplacingFile.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>

namespace qm::xlsx {
namespace {

// Sheets count from 1 and the library from 0: row 1 becomes index 0, column 5 index 4.
lxw_row_t Row(int row) { return lxw_row_t(row - 1); }
lxw_col_t Col(int col) { return lxw_col_t(col - 1); }

QByteArray Utf8(const QString& s) { return s.toUtf8(); }

// Each enumerator has its own case; the return after the switch is reached only by a value outside
// the enumeration.
uint8_t AlignOf(Align a) {
    switch (a) {
    case Align::General: return LXW_ALIGN_NONE;
    case Align::Left: return LXW_ALIGN_LEFT;
    case Align::Center: return LXW_ALIGN_CENTER;
    case Align::Right: return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

// Format passes these vertical constants through the same format_set_align call as the horizontal
// ones, so one format can carry one of each.
uint8_t VAlignOf(VAlign a) {
    switch (a) {
    case VAlign::Default: return LXW_ALIGN_NONE;
    case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    }
    return LXW_ALIGN_NONE;
}

uint8_t BorderOf(Line l) {
    switch (l) {
    case Line::None: return LXW_BORDER_NONE;
    case Line::Thin: return LXW_BORDER_THIN;
    case Line::Thick: return LXW_BORDER_THICK;
    }
    return LXW_BORDER_NONE;
}

}  // namespace

// Only these five errno values are told by the system's own text. Any other err gives the writer's
// code instead, and that includes the 0 that Sheet::Check always passes. For example, code 3 with
// err 0 gives the message ending in 代码 3.
QString FailureText(int code, int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EIO: return SystemErrorText(err);
    default: return QStringLiteral("工作簿写入出错（代码 %1）").arg(code);
    }
}

StartError::StartError() : Error(QStringLiteral("无法打开Xls文件，请确认已经安装EXCEL.")) {}

// A StartError is told apart from other Errors by its dynamic type, so a caller passes whatever
// Error it caught by reference. The path is shown with the platform's separators.
void TellNotSaved(UiService& ui, const QString& path, const Error& e) {
    if (dynamic_cast<const StartError*>(&e))
        ui.Titled(e.Text(), QStringLiteral("警告"), DlgKind::Error);
    else
        ui.Titled(
            QStringLiteral("数据导出错误！\n工作簿“%1”未能保存：%2").arg(QDir::toNativeSeparators(path), e.Text()),
            QStringLiteral("消息"), DlgKind::Information);
}

// The temporary file is made before the library is started. A ReplaceError (the file cannot be
// made) therefore comes out as a plain Error, while a failing workbook_new comes out as
// StartError.
Workbook::Workbook(const QString& path) : path_(path) {
    try {
        file_ = std::make_unique<files::ReplacingFile>(path);
    } catch (const files::ReplaceError& e) {
        throw Error(e.Text());
    }
    // The writer takes a file name and opens it only when the workbook is closed: it gets one
    // that denotes the temporary file itself, which no name planted in the folder can redirect.
    wb_ = workbook_new(QFile::encodeName(file_->DescriptorPath()).constData());
    if (!wb_) throw StartError();
}

// Only a workbook never closed is freed here. Close clears wb_ before workbook_close frees it, so
// the free is not repeated.
Workbook::~Workbook() {
    if (wb_) lxw_workbook_free(wb_);
}

// The UTF-8 bytes live in utf8 for the whole call, since the library is given only a pointer to
// them. Each Sheet sits behind its own unique_ptr, so the reference handed back stays valid when
// sheets_ grows later.
Sheet& Workbook::AddSheet(const QString& name) {
    if (!wb_) throw Error(QStringLiteral("工作簿已关闭"));
    const QByteArray utf8 = Utf8(name);
    lxw_worksheet* ws = workbook_add_worksheet(wb_, name.isEmpty() ? nullptr : utf8.constData());
    if (!ws) throw Error(QStringLiteral("不能添加工作表“%1”").arg(name));
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*this, ws)));
    return *sheets_.back();
}

// A second Close, or a Close after a failed one, returns at once because wb_ is already null.
// Commit runs only after workbook_close reports success; on a library failure the Error is raised
// and the temporary file is never committed.
void Workbook::Close() {
    if (!wb_) return;
    lxw_workbook* wb = wb_;
    wb_ = nullptr;  // workbook_close frees it, written or not
    errno = 0;      // what the failure leaves is its own cause, not an earlier call's
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) throw Error(FailureText(e, errno));
    try {
        file_->Commit();
    } catch (const files::ReplaceError& r) {
        throw Error(r.Text());
    }
}

// A default CellFormat maps to no format, which the library takes as the default look. Any other
// format is found by a linear search of formats_ by equality, and only one not seen before is
// added to the workbook. Each of its properties is set only when it differs from its default.
lxw_format* Workbook::Format(const CellFormat& f) {
    if (f == CellFormat{}) return nullptr;
    for (const auto& [key, fmt] : formats_)
        if (key == f) return fmt;
    lxw_format* fmt = workbook_add_format(wb_);
    // "@" is the built-in text format; naming it by its index writes it as Excel itself does.
    if (f.numFormat == QLatin1String("@"))
        format_set_num_format_index(fmt, 49);
    else if (!f.numFormat.isEmpty())
        format_set_num_format(fmt, Utf8(f.numFormat).constData());
    if (f.fontSize > 0) format_set_font_size(fmt, f.fontSize);
    if (!f.fontName.isEmpty()) format_set_font_name(fmt, Utf8(f.fontName).constData());
    if (f.bold) format_set_bold(fmt);
    if (f.align != Align::General) format_set_align(fmt, AlignOf(f.align));
    if (f.valign != VAlign::Default) format_set_align(fmt, VAlignOf(f.valign));
    if (f.wrap) format_set_text_wrap(fmt);
    if (f.top != Line::None) format_set_top(fmt, BorderOf(f.top));
    if (f.bottom != Line::None) format_set_bottom(fmt, BorderOf(f.bottom));
    if (f.left != Line::None) format_set_left(fmt, BorderOf(f.left));
    if (f.right != Line::None) format_set_right(fmt, BorderOf(f.right));
    formats_.emplace_back(f, fmt);
    return fmt;
}

void Sheet::Check(int code) const {
    // Cells are kept in memory until the workbook is closed: no disk cause here.
    if (code != LXW_NO_ERROR) throw Error(FailureText(code, 0));
}

// The format is found or made before the write runs, so the first use of a CellFormat adds it to
// the workbook even when the write then fails.
void Sheet::Text(int row, int col, const QString& text, const CellFormat& fmt) {
    Check(worksheet_write_string(ws_, Row(row), Col(col), Utf8(text).constData(), book_.Format(fmt)));
}

void Sheet::Number(int row, int col, double value, const CellFormat& fmt) {
    Check(worksheet_write_number(ws_, Row(row), Col(col), value, book_.Format(fmt)));
}

void Sheet::Blank(int row, int col, const CellFormat& fmt) {
    Check(worksheet_write_blank(ws_, Row(row), Col(col), book_.Format(fmt)));
}

void Sheet::Merge(int row1, int col1, int row2, int col2, const QString& text, const CellFormat& fmt) {
    Check(worksheet_merge_range(ws_, Row(row1), Col(col1), Row(row2), Col(col2), Utf8(text).constData(),
                                book_.Format(fmt)));
}

void Sheet::Columns(int col1, int col2, double width, const CellFormat& fmt) {
    // A negative width gives the library's default width, so a call can set a column format
    // without a width.
    Check(worksheet_set_column(ws_, Col(col1), Col(col2), width < 0 ? LXW_DEF_COL_WIDTH : width, book_.Format(fmt)));
}

void Sheet::RowHeight(int row, double points) { Check(worksheet_set_row(ws_, Row(row), points, nullptr)); }

void Sheet::HideRow(int row) {
    // The options read hidden = 1, outline level 0, not collapsed. The height is the library's
    // default and no row format is set, so only visibility changes.
    lxw_row_col_options hidden = {1, 0, 0};
    Check(worksheet_set_row_opt(ws_, Row(row), LXW_DEF_ROW_HEIGHT, nullptr, &hidden));
}

// The page-setup calls return nothing, so Landscape and Margins never raise Error.
void Sheet::Landscape() { worksheet_set_landscape(ws_); }

void Sheet::Margins(double left, double right, double top, double bottom) {
    worksheet_set_margins(ws_, left, right, top, bottom);
}

// 72 points make an inch, so 36 pt becomes 0.5 in. A negative point value stays negative after the
// division, so it still keeps the default.
void Sheet::MarginsPt(double left, double right, double top, double bottom) {
    Margins(left / 72.0, right / 72.0, top / 72.0, bottom / 72.0);
}

}  // namespace qm::xlsx
