// The data grid over a month of the synthetic unit: opening the data set and showing the
// grid, and paging from the first record to the last one page at a time. Also writes a
// screenshot of the staff browser's look (grid-demo.png in the base folder) and pictures of a
// few pages (grid-page-N.png), to compare between builds.
#include "bench/Bench.h"
#include "core/db/Db.h"
#include "core/db/Schema.h"
#include "grid/DBGridX.h"
#include "tools/SyntheticUnit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace qm::bench {
namespace {

struct Col {
    const char* title;
    int width;
    const char* field;
};
// The staff browser's columns: column 0 names no field and is hidden, as is column 10.
constexpr Col kCols[] = {{"编号", 64, ""},
                         {"姓名编号", 54, "sNumber"},
                         {"姓名", 49, "sName"},
                         {"出生年月", 61, "sBirth"},
                         {"性别", 26, "sTsex"},
                         {"是否少数民族", 32, "sTnation"},
                         {"是否中国党员", 34, "sTparty"},
                         {"参加工作年限", 35, "sWorks"},
                         {"现岗位年限", 38, "sWork"},
                         {"学  历", 59, "sTEdu"},
                         {"    现任职务     （岗位）", 78, "sgw"},
                         {"岗位名称", 86, "sTPost"},
                         {"具有国家评定专业技术职称", 110, "sTGrade"},
                         {"具有国家评定的专业技能等级", 100, "sTJGrade"},
                         {"用工身份", 60, "sTsf"},
                         {"是否全日制用工", 40, "sTqrz"},
                         {"是否工程技术人员", 50, "sTgc"},
                         {"是否一级建筑师", 50, "sTjzs"},
                         {"是否现场施工人员", 50, "sTsg"},
                         {"本职工作与建筑施工活动有关", 70, "sTyg"}};

// The synthetic unit's start-of-period list, written when the base holds none.
void EnsureUnit(Context& ctx, db::Connection& c) {
    AppPaths::Ensure(ctx.paths.DatabaseDir());
    const QString path = ctx.paths.Database();
    if (!QFile::exists(path)) CreateEmptyDatabase(path);
    c.Open(path);
    db::Query count(c);
    count.Open(QStringLiteral("select count(*) from Staff_moninfo where sMon=0"));
    if (count.Fields(0).AsInteger() == 0) synth::WriteStaffMonth(c, synth::MakePersons(ctx.persons), 0);
}

// The staff browser's grid in `window`, its columns laid out, shown.
grid::TDBGridX* BrowserGrid(QWidget& window) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(12);
    window.setFont(f);
    window.resize(1000, 600);
    auto* grid = new grid::TDBGridX(&window);
    grid->setGeometry(0, 0, 1000, 600);
    grid->SetOptions(grid->Options().Without(grid::dgEditing).With(grid::dgRowSelect));
    grid->SetReadOnly(true);
    grid->SetTitleLines(3);
    grid->SetVTitleMargin(23);
    grid->BeginLayout();
    for (const Col& k : kCols) {
        grid::TColumnX* col = grid->Columns().Add();
        col->Title()->SetCaption(QString::fromUtf8(k.title));
        col->Title()->SetAlignment(grid::taCenter);
        col->SetWidth(k.width);
    }
    grid->Columns()[0]->SetVisible(false);
    grid->Columns()[10]->SetVisible(false);
    grid->EndLayout();
    window.show();
    QApplication::processEvents();
    return grid;
}

// One pass through the list, a page at a time.
struct Pass {
    int pages = 0, worstPage = 0;
    double total = 0, worst = 0;
    qsizetype copied = 0, kept = 0;
    std::vector<double> times;  // of each page
};

// Totals: the best pass. Pages: each page's best of its passes, and the slowest of those (one
// page that the machine happened to interrupt in every pass is still there to see).
void KeepBest(Pass& best, const Pass& p, bool first) {
    if (first || p.total < best.total)
        best.total = p.total, best.pages = p.pages, best.copied = p.copied, best.kept = p.kept;
    if (first) best.times = p.times;
    for (size_t n = 0; n < best.times.size() && n < p.times.size(); ++n)
        best.times[n] = std::min(best.times[n], p.times[n]);
    best.worst = 0;
    for (size_t n = 0; n < best.times.size(); ++n)
        if (best.times[n] > best.worst) best.worst = best.times[n], best.worstPage = int(n) + 1;
}

// Paging: one page per step, each step moved and painted into one reused image, as the
// screen's backing store is reused. Every pass starts as the grid opened: the text cache
// empty, the first page painted on showing and again for the screenshot.
class Pager {
public:
    Pager(grid::TDBGridX& grid, grid::TQueryDataSet& q)
        : grid_(grid),
          q_(q),
          canvas_(grid.viewport()->size(), QImage::Format_RGB32),
          page_(grid.VisibleDataRowCount()) {}
    int Page() const { return page_; }
    const QImage& Canvas() const { return canvas_; }

    // `shoot` is called after each page is painted, with the page's number (1 the first page
    // after the opening one).
    Pass Through(bool cached, const std::function<void(int)>& shoot = {}) {
        Open(cached);
        Pass r;
        const qsizetype hitsBefore = grid_.TextCache().Hits();
        r.total = TimeMs([&] {
            while (!q_.Eof()) {
                const double ms = TimeMs([&] {
                    q_.MoveBy(page_);
                    Paint();
                });
                ++r.pages;
                r.times.push_back(ms);
                if (ms > r.worst) r.worst = ms, r.worstPage = r.pages;
                if (shoot) shoot(r.pages);
                if (q_.RecNo() == q_.RecordCount()) break;
            }
        });
        r.copied = grid_.TextCache().Hits() - hitsBefore;
        r.kept = grid_.TextCache().ImageCount();
        return r;
    }

private:
    void Paint() {
        QPainter p(&canvas_);
        grid_.PaintGrid(p, canvas_.rect());
    }
    void Open(bool cached) {
        grid_.TextCache().SetEnabled(cached);
        grid_.TextCache().Clear();
        q_.First();
        Paint();
        q_.SetRecNo(5);
        Paint();
        q_.First();
    }

    grid::TDBGridX& grid_;
    grid::TQueryDataSet& q_;
    QImage canvas_;
    int page_;
};

void PrintPaging(const Pass& cached, const Pass& direct, const Pass& firstCached, int page) {
    const QString base = QStringLiteral("without the text cache");
    PrintRatio(QStringLiteral("page first to last: %1 pages of %2 rows").arg(cached.pages).arg(page), cached.total,
               base, direct.total);
    PrintRatio(QStringLiteral("  mean per page"), cached.pages ? cached.total / cached.pages : 0, base,
               direct.pages ? direct.total / direct.pages : 0);
    PrintRatio(QStringLiteral("  slowest page, each page's best of five (page %1)").arg(cached.worstPage), cached.worst,
               base, direct.worst);
    // The first pass is what a person sees paging through the first time: the fonts' glyphs
    // drawn for the first time, each page once.
    Note(QStringLiteral("  slowest page of the first pass: %1 ms (page %2); its pages 1-3 %3, %4, %5 ms")
             .arg(firstCached.worst, 0, 'f', 1)
             .arg(firstCached.worstPage)
             .arg(firstCached.times.at(0), 0, 'f', 1)
             .arg(firstCached.times.at(1), 0, 'f', 1)
             .arg(firstCached.times.at(2), 0, 'f', 1));
    Note(QStringLiteral("  text cache: %1 cell texts kept as pixels; %2 cells a page copied from it")
             .arg(cached.kept)
             .arg(cached.pages ? double(cached.copied) / cached.pages : 0.0, 0, 'f', 1));
}

void Run(Context& ctx) {
    db::Connection c;
    EnsureUnit(ctx, c);
    QWidget window;
    grid::TDBGridX* grid = BrowserGrid(window);

    grid::TDataSource src;
    grid::TQueryDataSet q(c);
    const double openMs = TimeMs([&] {
        q.Open(QStringLiteral("select * from Staff_moninfo where sMon=? order by id"), {db::Value(0)});
        src.SetDataSet(&q);
        grid->SetDataSource(&src);
        grid->BeginLayout();
        for (int i = 1; i < 20; ++i) grid->Columns()[i]->SetField(q.FieldByName(QString::fromUtf8(kCols[i].field)));
        grid->EndLayout();
        (void)grid->RenderImage();
    });
    db::Query raw(c);
    const double rawMs =
        TimeMs([&] { raw.Open(QStringLiteral("select * from Staff_moninfo where sMon=0 order by id")); });
    PrintRatio(QStringLiteral("open %1 rows x 20 columns and show the grid").arg(q.RecordCount()), openMs,
               QStringLiteral("query alone"), rawMs);

    const QString png = ctx.paths.Base() + QStringLiteral("/grid-demo.png");
    grid->setFocus();
    q.SetRecNo(5);
    grid->RenderImage().save(png);
    std::printf("grid screenshot: %s\n", png.toUtf8().constData());

    // Passes with and without the text cache alternate, five of each.
    Pager pager(*grid, q);
    Pass cached, direct, firstCached;
    for (int i = 0; i < kRuns; ++i) {
        const Pass withCache = pager.Through(true), without = pager.Through(false);
        if (i == 0) firstCached = withCache;
        KeepBest(cached, withCache, i == 0);
        KeepBest(direct, without, i == 0);
    }
    grid->TextCache().SetEnabled(true);
    PrintPaging(cached, direct, firstCached, pager.Page());

    // Pictures of a few pages, with and without the text cache, to compare between builds.
    for (const bool withCache : {true, false})
        pager.Through(withCache, [&](int n) {
            if (n == 1 || n == 2 || n == 3 || n == 50 || n == 400 || n == 681)
                pager.Canvas().save(ctx.paths.Base() + QStringLiteral("/grid-page-%1%2.png")
                                                           .arg(n)
                                                           .arg(withCache ? QString() : QStringLiteral("-direct")));
        });
    grid->TextCache().SetEnabled(true);
    grid->SetDataSource(nullptr);
}

QM_BENCH(40, "grid", Run);

}  // namespace
}  // namespace qm::bench
