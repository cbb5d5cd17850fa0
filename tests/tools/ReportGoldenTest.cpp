// Each report form as qm-report prints it, on the data set its figures were worked out on by
// hand (tests/fixtures/), against its reference in tests/golden/: one test a form and run,
// labelled golden. A reference is read in the shape it was written in (the sheet's own cells,
// a line per Gid or per person, a figure per indicator code) and turned into the sheet cells
// it names; each cell that differs is listed with what was expected and what was printed.
//
// A missing reference fails. With QM_WRITE_GOLDEN=1 in the environment the test writes it
// from the output, as qm-report's own "row,col,text" lines, and passes with a note; every
// figure of a written file is to be checked against the data set before it is committed.
// An existing reference is never written.

#include "tests/support/TempBase.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

#include <iostream>
#include <map>
#include <stdexcept>
#include <vector>

namespace qm {
namespace {

using Cells = std::map<std::pair<int, int>, QString>;

// "row,col,text" lines as qm-report prints them, the text quoted as in CSV when it holds a
// comma, a quote or a line break.
Cells ReadCellLines(const QString& text) {
    Cells cells;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto number = [&] {
        const qsizetype at = i;
        while (i < n && text[i] != QLatin1Char(',')) ++i;
        bool ok = false;
        const int v = text.mid(at, i - at).toInt(&ok);
        if (!ok || i == n) throw std::runtime_error("not a row,col,text line: " + text.mid(at, 40).toStdString());
        ++i;
        return v;
    };
    while (i < n) {
        const int row = number();
        const int col = number();
        QString cell;
        if (i < n && text[i] == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (text[i] != QLatin1Char('"')) {
                    cell += text[i];
                } else if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    cell += text[++i];
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < n && text[i] != QLatin1Char('\n')) cell += text[i++];
        ++i;
        cells[{row, col}] = cell;
    }
    return cells;
}

// How a reference names its figures.
enum class Shape {
    Cells,  // "row,col,text": the sheet's own cells
    Gids,   // "Gid,c1,..": line Gid stands in sheet row Gid + 3, its figures from column `first` on
    Lines,  // a header, then one line per sheet row from row `first` on, its fields in columns 1..
    Codes,  // "code,<run>,..": an indicator's figure stands right of its code on the sheet
};

struct GoldenRun {
    const char* name;       // the test's: the form and its run
    const char* form;       // qm-report's FORM and ARGS
    const char* fixture;    // the data set, in tests/fixtures/
    const char* reference;  // in tests/golden/
    Shape shape;
    int first = 0, columns = 0;   // Gids, Lines: where the figures start, and how many are shown
    const char* run = nullptr;    // Codes: the reference's column of this run
    const char* gates = nullptr;  // what the form's gates ask beyond the data set (SQL), if anything
};

void PrintTo(const GoldenRun& r, std::ostream* os) { *os << r.name; }

struct Want {
    int row, col;  // row 0: not found on the sheet
    QString text;
    QString what;  // the figure as the reference names it
};

std::vector<QStringList> Lines(const QString& reference) {
    std::vector<QStringList> lines;
    for (const QString& l : reference.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.push_back(l.trimmed().split(QLatin1Char(',')));
    return lines;
}

// The figure of a code stands in the cell right of it, or in the next one when that holds
// "--", the mark of a figure the run does not give (the quarterly form's end-of-quarter and
// year-to-date columns).
Want CodeFigure(const Cells& out, const QString& code, const QString& figure) {
    for (const auto& [at, text] : out) {
        if (text != code) continue;
        const auto [row, col] = at;
        const auto right = out.find({row, col + 1});
        const bool dash = right != out.end() && right->second == QStringLiteral("--");
        return {row, dash ? col + 2 : col + 1, figure, code};
    }
    return {0, 0, figure, code};
}

// The cells a reference names. A "row,col,text" file (as the switch writes) is read as the
// sheet's own cells whatever shape the run's hand-derived reference would have.
std::vector<Want> Wanted(const GoldenRun& run, const QString& reference, const Cells& out) {
    std::vector<Want> want;
    const QString cellsHead = QStringLiteral("row,col,text\n");
    if (reference.startsWith(cellsHead)) {
        for (const auto& [at, text] : ReadCellLines(reference.mid(cellsHead.size())))
            want.push_back({at.first, at.second, text, QStringLiteral("cell")});
        return want;
    }
    if (run.shape == Shape::Cells) throw std::runtime_error("no row,col,text header");
    const std::vector<QStringList> lines = Lines(reference);
    const QStringList& head = lines.front();
    for (size_t k = 1; k < lines.size(); ++k) {
        const QStringList& l = lines[k];
        switch (run.shape) {
        case Shape::Gids:
            for (int c = 1; c <= run.columns; ++c)
                want.push_back({l[0].toInt() + 3, run.first + c - 1, l.value(c),
                                QStringLiteral("Gid %1 %2").arg(l[0], head.value(c))});
            break;
        case Shape::Lines:
            for (int c = 0; c < run.columns; ++c)
                want.push_back({run.first + int(k) - 1, c + 1, l.value(c),
                                QStringLiteral("line %1 (%2) %3").arg(k).arg(l.value(0), head.value(c))});
            break;
        case Shape::Codes: {
            const int column = int(head.indexOf(QString::fromLatin1(run.run)));
            if (column < 0) throw std::runtime_error(std::string("no column ") + run.run);
            want.push_back(CodeFigure(out, l[0], l.value(column)));
            break;
        }
        case Shape::Cells: break;  // read above
        }
    }
    return want;
}

// Every wanted cell against the output; the differences, one a line.
QString Diff(const std::vector<Want>& want, const Cells& out) {
    QString diff;
    for (const Want& w : want) {
        if (w.row == 0) {
            diff += QStringLiteral("%1: not on the sheet, expected %2\n").arg(w.what, w.text);
            continue;
        }
        const QString got = out.count({w.row, w.col}) ? out.at({w.row, w.col}) : QString();
        if (got != w.text)
            diff +=
                QStringLiteral("R%1C%2 (%3): expected '%4', got '%5'\n").arg(w.row).arg(w.col).arg(w.what, w.text, got);
    }
    return diff;
}

// What the payment list's chooser asks of the unit beyond the wage rows: a unit, and staff
// lists of the months it offers.
const char* const kPaymentGates =
    "insert into Dep_Info (DepName, DepNo, DepType, DepInfo, Flag, CreateMon) "
    "values ('测试单位', '12345678X', '企业事业单位', '规上', '1', '99');"
    "insert into Staff_moninfo (sMon, sNumber) values (3, '2'), (5, '2')";

const GoldenRun kRuns[] = {
    {"Form202_1_q1", "202-1 1", "report_quarter.sql", "jglabor_q1_cells.csv", Shape::Cells},
    {"Form102_1", "102-1", "report_annual.sql", "nglabor_cells.csv", Shape::Cells},
    {"I704_1_3", "I704 1 3", "wage_summaries.sql", "i704_1_3.csv", Shape::Gids, 3, 11},
    {"I705_1_3", "I705 1 3", "wage_summaries.sql", "i705_1_3.csv", Shape::Gids, 3, 11},
    {"X505", "X505", "talent_year_end.sql", "x505.csv", Shape::Gids, 4, 16},
    {"I303_1", "I303-1", "talent_start.sql", "i303_1.csv", Shape::Gids, 3, 9},
    {"I202_2_q1", "I202-2 1", "labour_quarter.sql", "jlabor_figures.csv", Shape::Codes, 0, 0, "q1"},
    {"I202_2_2_3", "I202-2 2 3", "labour_quarter.sql", "jlabor_figures.csv", Shape::Codes, 0, 0, "p2_3"},
    {"I102_2", "I102-2", "labour_annual.sql", "nlabor_figures.csv", Shape::Codes, 0, 0, "full"},
    {"payment_3_5", "payment 3 5", "payment_list.sql", "payment_3_5.csv", Shape::Lines, 2, 15, nullptr, kPaymentGates},
};

class ReportForm : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(ReportForm, PrintsTheFiguresOfItsReference) {
    const GoldenRun& run = GetParam();
    test::TempBase base;
    base.RunFixture(QString::fromLatin1(run.fixture));
    if (run.gates)
        for (const QString& sql : QString::fromUtf8(run.gates).split(QLatin1Char(';'))) base.db().Exec(sql);
    base.db().Close();  // qm-report takes the folder's lock and opens the database itself
    QProcess tool;
    tool.start(QStringLiteral(QM_REPORT_TOOL),
               QStringList{base.base()} + QString::fromUtf8(run.form).split(QLatin1Char(' ')));
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    const QByteArray out = tool.readAllStandardOutput();
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const Cells printed = ReadCellLines(QString::fromUtf8(out));

    const QString path = test::GoldenPath(QString::fromLatin1(run.reference));
    if (!QFile::exists(path)) {
        ASSERT_EQ(qEnvironmentVariable("QM_WRITE_GOLDEN"), QStringLiteral("1"))
            << "no reference " << path.toStdString() << ": QM_WRITE_GOLDEN=1 writes it from this output";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
        f.write("row,col,text\n" + out);
        std::cout << "note: wrote " << path.toStdString()
                  << " from this output; check every figure against the data set before committing it\n";
        return;
    }
    const std::vector<Want> want = Wanted(run, test::GoldenText(QString::fromLatin1(run.reference)), printed);
    ASSERT_FALSE(want.empty()) << run.reference << " names no figure";
    const QString diff = Diff(want, printed);
    EXPECT_TRUE(diff.isEmpty()) << "qm-report " << run.form << " on " << run.fixture << " against " << run.reference
                                << ":\n"
                                << diff.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Golden, ReportForm, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<GoldenRun>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qm
