// A writer never undoes a change it did not see: another program commits between the writer's
// read and its write, and the write refuses naming the person, or asks with No the default.
#include "core/app/MainCommands.h"
#include "core/db/Errors.h"
#include "core/staff/PerputLogic.h"
#include "tests/entry/staff/AllputTestSupport.h"

namespace qm::test {
namespace {

using OneRecordWriter = AllputFixture;  // the single person and the unit, beside the lists' table

TEST_F(OneRecordWriter, NoWriterUndoesAStoredChangeItDidNotSee) {
    MainCommands host(ctx);
    PerputLogic list(db(), codes, state.DepClass, Month(2), &main);
    PersonInput typed;
    std::optional<UnitRecord> opened;
    long long id = 0;
    // Each writer reads, then writes 甲's years of work typed over or the unit's name; answers what it said.
    using Writer = std::pair<std::function<void()>, std::function<QString()>>;
    const Writer modify{
        [&] { typed = *list.Load(id = Scalar("select id from Staff_moninfo where sName='甲'").toLongLong()); },
        [&] { return (typed[PerputField::Works] = "30", list.Modify(typed, id).message); }};
    UnitChoice typedUnit;
    typedUnit.name = QStringLiteral("窗口里的名称");
    for (int i = 0; i < 9; ++i) typedUnit.codeBoxes[i] = QStringLiteral("12345678X").mid(i, 1);
    const Writer unitForm{
        [&] { opened = unit::Load(db()); },
        [&] { return Guarded(ui, [&] { unit::Save(ctx, host, typedUnit, opened); }), ui.Texts().join(" | "); }};
    const UnitRecord elsewhere{QStringLiteral("别处"), QStringLiteral("12345678X"), {}, {}, {}, {}};
    const QString asked = "是否要进行修改? | " + unit::ChangedQuestion(elsewhere), jia = "甲", one = "1";
    const struct {
        const char* what;
        const Writer& writer;
        const char* change;  // what the other program commits
        QString said;
        const char* stored;  // 2月名册 and the unit afterwards
    } cases[] = {
        {"修改 of a person corrected", modify, "update Staff_moninfo set sName='甲正' where sName='甲'",
         perput::ChangedText(jia, one), "甲正20,乙20|青石建设有限公司"},
        {"修改 of a person deleted", modify, "delete from Staff_moninfo where sName='甲'", perput::GoneText(jia, one),
         "乙20|青石建设有限公司"},
        {"修改 after another person changed", modify, "update Staff_moninfo set sWorks=7 where sName='乙'", QString(),
         "甲30,乙7|青石建设有限公司"},
        {"单位信息 over a name saved", unitForm, "update Dep_Info set DepName='别处'", asked, "甲20,乙20|别处"},
        {"单位信息 over a unit unchanged", unitForm, "update Staff_moninfo set sWorks=7", "是否要进行修改?",
         "甲7,乙7|窗口里的名称"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().Exec("delete from Staff_moninfo");
        SetUnit(QStringLiteral("否"));
        db().Exec(
            "insert into Staff_moninfo (sMon, sName, sNumber, sTsex, sBirth, sTEdu, sTPost, sTnation, sTparty, "
            "sWorks, sWork, sTsf, sTqrz) select 2, n, k, '男', '1970-05', '大学本科', '管理人员', '否', '是', 20, "
            "5, '在岗职工', '是' from (select '甲' n, '1' k union all select '乙', '2')");
        c.writer.first();
        db::Connection other;
        other.Open(base.paths().Database());
        other.Exec(QString::fromUtf8(c.change));
        ui.answers = {DlgAnswer::Yes};  // to 是否要进行修改?; the question over another program's change then says No
        ui.Clear();
        EXPECT_EQ(c.writer.second().toStdString(), c.said.toStdString());
        EXPECT_TRUE(c.said != asked || ui.Last()->buttons == DlgButtons::YesNoDefaultNo) << "Enter and Esc keep";
        EXPECT_FALSE(db().InTransaction());
        EXPECT_EQ(Scalar("select (select group_concat(sName || sWorks) from (select * from Staff_moninfo order by id)) "
                         "|| '|' || (select group_concat(DepName) from Dep_Info)"),
                  QString::fromUtf8(c.stored));
    }
}

}  // namespace
}  // namespace qm::test
