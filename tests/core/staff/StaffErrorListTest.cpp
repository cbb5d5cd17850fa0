// The staff error list's work without widgets, on a real database: its save of the rows in error.
#include "core/sheet/SheetTemplate.h"
#include "core/staff/StaffErrorList.h"
#include "tests/entry/staff/MonputTestSupport.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::MonputEnv;

// Work years that are no number refuse the save as on every staff sheet (SecondWriterTest's table).
TEST(StaffErrorList, RowsInsertedInTheListAreSkippedWithANote) {
    MonputEnv env("否", "4");
    const long long a = env.Store(4, "错一", "1", "0", "大专");
    const long long b2 = env.Store(4, "错二", "2", "0", "大专");
    TSheetBook b;
    ApplySheetTemplate(b, QStringLiteral("staffwrong"));
    StaffErrorList list(env.ctx, b, ProgramCodeLists(), Month(4));
    list.Load();
    b.InsertRows(4, 1);  // a row inserted between the two: it has no id
    MonputEnv::Type(b, 4, MonputEnv::ValidTexts("新来的", "9"));
    b.SetCellText(3, 9, "大学本科");
    b.SetCellText(5, 9, "大学本科");
    env.ui.Clear();
    EXPECT_EQ(list.Save(), SheetSave::SavedInPart);
    ASSERT_EQ(env.ui.Texts().size(), 1);
    EXPECT_TRUE(env.ui.Texts()[0].contains("第2行（新来的）")) << env.ui.Texts()[0].toStdString();
    EXPECT_EQ(env.tb.Scalar("select group_concat(sIsok) from Staff_moninfo where id in (?, ?)", {a, b2}), "1,1");
    EXPECT_EQ(env.tb.Scalar("select count(*) from Staff_moninfo"), "2");
}

}  // namespace
}  // namespace qm
