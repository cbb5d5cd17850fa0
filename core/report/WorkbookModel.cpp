/*
 * Holds a sparse map of workbook cells keyed by (row, column), a list of merged blocks, and row
 * heights and column widths, and it parses A1-style references into ranges. At creates a cell on
 * first use, while Find never does, so readers can tell untouched cells apart. Merge and ClearText
 * only empty the texts of cells that already exist. Merges never overlap, because a new one drops
 * every earlier block it touches.
 */
#include "core/report/WorkbookModel.h"

#include <QRegularExpression>

#include <stdexcept>

namespace qm::report {

namespace {

int ColumnOf(const QString& letters) {
    int c = 0;
    // Letters are read as base 26 without a zero digit: "A" is 1, "Z" is 26 and "AA" is 1 * 26 + 1
    // = 27; lower case counts the same.
    for (QChar ch : letters) c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    return c;
}

}  // namespace

XRange A1(const QString& ref) {
    // Accepts one to three column letters and a row number, optionally followed by a colon and a
    // second corner of the same form; surrounding spaces are trimmed.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})([0-9]+)(?::([A-Za-z]{1,3})([0-9]+))?$"));
    const auto m = re.match(ref.trimmed());
    if (!m.hasMatch()) throw std::invalid_argument("not a cell reference: " + ref.toStdString());
    XRange r;
    r.c1 = ColumnOf(m.captured(1));
    r.r1 = m.captured(2).toInt();
    // A single cell such as "E3" gives a range whose two corners are equal.
    r.c2 = m.captured(3).isEmpty() ? r.c1 : ColumnOf(m.captured(3));
    r.r2 = m.captured(4).isEmpty() ? r.r1 : m.captured(4).toInt();
    // Row 0 and reversed corners such as "B2:A1" are refused; a column cannot be 0 because at
    // least one letter is required.
    if (r.r1 < 1 || r.r2 < r.r1 || r.c2 < r.c1) throw std::invalid_argument("not a cell block: " + ref.toStdString());
    return r;
}

void WorkbookModel::SetText(int r, int c, const QString& text) {
    XCell& x = At(r, c);
    x.text = text;
    x.hasText = true;
}

QString WorkbookModel::Text(int r, int c) const {
    const XCell* x = Find(r, c);
    return x ? x->text : QString();
}

bool WorkbookModel::HasText(int r, int c) const {
    const XCell* x = Find(r, c);
    // A cell whose text was set to empty counts as having no text.
    return x && x->hasText && !x->text.isEmpty();
}

// operator[] inserts a default cell when the key is missing, so even a read through At grows the
// map.
XCell& WorkbookModel::At(int r, int c) { return cells_[{r, c}]; }

const XCell* WorkbookModel::Find(int r, int c) const {
    auto it = cells_.find({r, c});
    return it == cells_.end() ? nullptr : &it->second;
}

void WorkbookModel::ClearText(const XRange& b) {
    for (int r = b.r1; r <= b.r2; ++r)
        for (int c = b.c1; c <= b.c2; ++c) {
            auto it = cells_.find({r, c});
            if (it == cells_.end()) continue;
            it->second.text.clear();
            it->second.hasText = false;
        }
}

void WorkbookModel::Merge(const XRange& b) {
    for (int r = b.r1; r <= b.r2; ++r)
        for (int c = b.c1; c <= b.c2; ++c) {
            // The top-left cell keeps its text, since it carries the merged block's content.
            if (r == b.r1 && c == b.c1) continue;
            auto it = cells_.find({r, c});
            if (it == cells_.end()) continue;
            it->second.text.clear();
            it->second.hasText = false;
        }
    // A block merged again, or overlapping an earlier one, replaces it: a sheet holds no
    // two merges over one cell.
    std::erase_if(merges_,
                  [&](const XRange& m) { return !(m.r2 < b.r1 || m.r1 > b.r2 || m.c2 < b.c1 || m.c1 > b.c2); });
    // Example: A1:B2 and a new B2:C3 share B2, so A1:B2 is removed before B2:C3 is added.
    merges_.push_back(b);
}

const XRange* WorkbookModel::MergeAt(int r, int c) const {
    for (const XRange& m : merges_)
        if (m.Contains(r, c)) return &m;
    return nullptr;
}

void WorkbookModel::AllLines(const XRange& b) {
    for (int r = b.r1; r <= b.r2; ++r)
        for (int c = b.c1; c <= b.c2; ++c) {
            XCell& x = At(r, c);
            // std::max keeps any thicker edge already set, so AllLines never thins a thick line.
            x.top = std::max(x.top, kThin);
            x.bottom = std::max(x.bottom, kThin);
            x.left = std::max(x.left, kThin);
            x.right = std::max(x.right, kThin);
        }
}

void WorkbookModel::BottomEdge(const XRange& b, int weight) {
    for (int r = b.r1; r <= b.r2; ++r)
        for (int c = b.c1; c <= b.c2; ++c) {
            // The weight replaces the old one, so this can thin a line as well as thicken it; the
            // cell below changes only if it exists and already has a top line, so no cell is
            // created there.
            At(r, c).bottom = weight;
            // The same line is the top edge of the cell below; keep the two alike.
            if (XCell* below = cells_.count({r + 1, c}) ? &cells_[{r + 1, c}] : nullptr; below && below->top)
                below->top = weight;
        }
}

std::optional<double> WorkbookModel::ColumnWidth(int c) const {
    auto it = widths_.find(c);
    return it == widths_.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<double> WorkbookModel::RowHeight(int r) const {
    auto it = heights_.find(r);
    return it == heights_.end() ? std::nullopt : std::optional<double>(it->second);
}

bool WorkbookModel::RowHidden(int r) const {
    auto h = RowHeight(r);
    // A height of zero means hidden, the same rule WriteSizes uses.
    return h && *h == 0;
}

WorkbookModel::Inches WorkbookModel::MarginInches() const {
    // Converts points to inches at 72 points per inch, so 36 pt gives 0.5; an unset margin gives
    // -1.
    auto in = [](const std::optional<double>& pt) { return pt ? *pt / 72.0 : -1.0; };
    return {in(margins.left), in(margins.right), in(margins.top), in(margins.bottom)};
}

}  // namespace qm::report
