// The workbook writer, read back from the written file.
#include "core/base/ScriptedUiService.h"
#include "core/files/XlsxWriter.h"
#include "tests/core/files/FullDisk.h"
#include "tests/core/files/XlsxZipTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::xlsx {
namespace {

using test::ReadXlsxSheet;

TEST(XlsxWriter, WritesSheetCellsMergesAndFormats) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("书.xlsx"));
    CellFormat data = CellFormat::Text();
    data.fontSize = 10;
    data.align = Align::Center;
    CellFormat title;
    title.align = Align::Center;
    {
        Workbook wb(path);
        Sheet& s = wb.AddSheet(QStringLiteral("错误人员基本信息"));
        // Gives columns A and B the text format; colStyleA below must point at a style with number
        // format "@".
        s.Columns(1, 2, -1, CellFormat::Text());
        // The title format sets no font size, so A1 must not share the data cells' size 10.
        s.Merge(1, 1, 1, 2, QStringLiteral("未输入名单"), title);
        s.Text(2, 1, QStringLiteral("007"), data);
        s.Text(2, 2, QStringLiteral("张三"), data);
        s.Number(3, 1, 3100.5);
        s.RowHeight(3, 20);
        s.Landscape();
        s.MarginsPt(72, 72, 36, 36);
        wb.Close();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is a zip package, which begins with "PK".
    EXPECT_EQ(f.read(2), QByteArray("PK"));

    const auto sheet = ReadXlsxSheet(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.name, QStringLiteral("错误人员基本信息"));
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:B1")});
    EXPECT_EQ(sheet.cells.value("A1"), QStringLiteral("未输入名单"));
    EXPECT_EQ(sheet.cells.value("A2"), QStringLiteral("007"));  // leading zeros kept: a text cell
    EXPECT_EQ(sheet.cells.value("B2"), QStringLiteral("张三"));
    EXPECT_EQ(sheet.cells.value("A3"), QStringLiteral("3100.5"));

    const auto a2 = sheet.StyleOf("A2");
    EXPECT_EQ(a2.numFmt, QStringLiteral("@"));
    EXPECT_EQ(a2.fontSize, 10);
    EXPECT_EQ(a2.align, QStringLiteral("center"));
    EXPECT_EQ(sheet.styleOf.value("A2"), sheet.styleOf.value("B2"));  // equal formats shared
    EXPECT_EQ(sheet.StyleOf("A1").align, QStringLiteral("center"));
    EXPECT_NE(sheet.StyleOf("A1").fontSize, 10);
    ASSERT_GE(sheet.colStyleA, 0);
    EXPECT_EQ(sheet.styles.at(size_t(sheet.colStyleA)).numFmt, QStringLiteral("@"));
}

TEST(XlsxWriter, ReplacesAnExistingFileSilently) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    for (const char* text : {"first", "second"}) {
        Workbook wb(path);
        // Each pass writes its own word; reading back "second" shows the old file was replaced
        // with no question asked.
        wb.AddSheet(QStringLiteral("S")).Text(1, 1, QString::fromLatin1(text));
        wb.Close();
    }
    EXPECT_EQ(ReadXlsxSheet(path).cells.value("A1"), QStringLiteral("second"));
}

TEST(XlsxWriter, AWorkbookThatFailsHalfwayLeavesTheEarlierFileAndNoOther) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工资错误.xlsx"));
    auto write = [&](int rows) {
        Workbook wb(path);
        Sheet& s = wb.AddSheet(QStringLiteral("S"));
        for (int r = 1; r <= rows; ++r) s.Text(r, 1, QStringLiteral("第%1行的内容").arg(r));
        wb.Close();
    };
    write(3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray earlier = f.readAll();
    f.close();
    {
        // While the full disk is in scope the 2000-row workbook must throw Error; after it the
        // 3-row file must be unchanged byte for byte and be the only file in the folder, so a
        // failed write touches neither the target nor leaves a partial file.
        const test::FullDisk full(4096);
        EXPECT_THROW(write(2000), Error);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("工资错误.xlsx")});
}

TEST(XlsxWriter, FailureToWriteRaisesAndUnclosedWritesNothing) {
    QTemporaryDir dir;
    // A folder where the file should go cannot be replaced by the file, whoever runs the test.
    const QString blocked = dir.filePath(QStringLiteral("blocked.xlsx"));
    // A folder at the target path makes Close fail whatever rights the runner has.
    ASSERT_TRUE(QDir().mkpath(blocked));
    Workbook wb(blocked);
    wb.AddSheet(QStringLiteral("S")).Text(1, 1, QStringLiteral("x"));
    EXPECT_THROW(wb.Close(), Error);
    EXPECT_NO_THROW(wb.Close());  // already closed: nothing more happens

    const QString unclosed = dir.filePath(QStringLiteral("unclosed.xlsx"));
    {
        // Destroyed without Close, so the checks expect no file at all.
        Workbook w2(unclosed);
        w2.AddSheet(QStringLiteral("S")).Text(1, 1, QStringLiteral("x"));
    }
    EXPECT_FALSE(QFile::exists(unclosed));
}

// What only the report workbooks use: hidden rows, cells that carry a look and no value, and
// each edge of a cell in its own weight.
TEST(XlsxWriter, HiddenRowsBlankCellsAndEdgeWeightsReachTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    CellFormat edged = CellFormat::Text();
    edged.top = Line::Thick;
    edged.left = Line::Thin;
    {
        Workbook wb(path);
        Sheet& s = wb.AddSheet(QStringLiteral("S"));
        // Row 2 holds no cells, so it is written as an empty row element carrying only hidden="1".
        s.HideRow(2);
        // The cell gets a style index and no value element, so its edges reach the file though it
        // has nothing in it.
        s.Blank(3, 2, edged);
        wb.Close();
    }
    const auto zip = test::ReadZip(path);
    const QByteArray sheet = zip.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(R"(<row r="2" hidden="1"/>)")) << sheet.constData();
    EXPECT_TRUE(sheet.contains(R"(<c r="B3" s="1"/>)")) << sheet.constData();
    const QByteArray styles = zip.at(QStringLiteral("xl/styles.xml"));
    // The edges are written in the order left, right, top, bottom, each with its own weight, and
    // an edge left unset is an empty element.
    EXPECT_TRUE(styles.contains(R"(<border><left style="thin"><color auto="1"/></left><right/>)"
                                R"(<top style="thick"><color auto="1"/></top><bottom/>)"))
        << styles.constData();
}

// Both exports tell a failure through one function; a writer that could not start is a warning
// of its own, not a file that failed.
TEST(XlsxWriter, AWriterThatCannotStartIsToldAsSuch) {
    ScriptedUiService ui;
    // StartError stands for a writer that could not start; the single message shown is the install
    // warning, not a failed-file text.
    TellNotSaved(ui, QStringLiteral("/base/XLS/表.xlsx"), StartError());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("无法打开Xls文件，请确认已经安装EXCEL."));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("警告"));
    EXPECT_EQ(ui.shown[0].kind, DlgKind::Error);
}

}  // namespace
}  // namespace qm::xlsx
