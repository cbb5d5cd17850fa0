// A writer never undoes a change it did not see: another program commits between the writer's
// read and its write (or while the writer's question is open), and the write refuses naming the
// person, or asks with No the default; a change elsewhere does not stop it.
#include "core/app/MainCommands.h"
#include "core/db/Errors.h"
#include "core/staff/PerputLogic.h"
#include "core/unit/UnitInfo.h"
#include "tests/entry/staff/AllputTestSupport.h"

#include <functional>

namespace qm::test {
namespace {

using F = PerputField;

// Lets another program commit as the first question is asked.
class CommitWhileAsked : public ScriptedUiService {
public:
    std::function<void()> commit;
    DlgAnswer MessageDlg(const QString& text, DlgKind kind, DlgButtons buttons) override {
        if (auto c = std::exchange(commit, nullptr)) c();
        return ScriptedUiService::MessageDlg(text, kind, buttons);
    }
};

class SecondWriter : public AllputFixture {
protected:
    void SetUp() override {
        AllputFixture::SetUp();
        for (const char* n : {"甲", "乙"}) ASSERT_TRUE(list.Add(Person(QString::fromUtf8(n))).saved());
    }
    // A person every check passes, numbered after the name ("甲": 1, "乙": 2).
    static PersonInput Person(const QString& name) {
        const QStringList cells =
            GoodRow(name, name == QStringLiteral("甲") ? QStringLiteral("1") : QStringLiteral("2"));
        const F order[] = {F::Name, F::Number, F::Sex,  F::Nation, F::Party,  F::Year, F::Works,
                           F::Work, F::Edu,    F::Post, F::Grade,  F::JGrade, F::Role, F::FullTime};
        PersonInput in;
        for (size_t i = 0; i < std::size(order); ++i) in[order[i]] = cells[qsizetype(i)];
        in[F::Month] = in[F::Year].mid(5);
        in[F::Year] = in[F::Year].left(4);
        return in;
    }
    void Commit(const char* sql) {
        db::Connection other;
        other.Open(base.paths().Database());
        other.Exec(QString::fromUtf8(sql));
    }
    long long IdOf(const char* name) {
        return Scalar(QStringLiteral("select id from Staff_moninfo where sName=?"), {QString::fromUtf8(name)})
            .toLongLong();
    }

    PerputLogic list{db(), codes, state.DepClass, Month(2), &main};
    CommitWhileAsked askUi;
    AppContext askCtx{db(), askUi, base.paths(), state, pb, &main, nullptr, nullptr};
    MainCommands host{askCtx};
};

TEST_F(SecondWriter, NoWriterUndoesAStoredChangeItDidNotSee) {
    // Each writer reads, another program commits, the writer writes; it answers what it said.
    struct Writer {
        std::function<void()> read;
        std::function<QString()> write;
    };
    std::optional<PersonInput> typed;
    long long id = 0;
    const Writer modify{[&] { typed = list.Load(id = IdOf("甲")); },
                        [&] {
                            (*typed)[F::Works] = QStringLiteral("30");  // 甲's years of work typed over
                            return list.Modify(*typed, id).message;
                        }};
    std::optional<UnitRecord> opened;
    const Writer unitForm{[&] { opened = unit::Load(db()); },
                          [&] {
                              UnitChoice c;
                              c.name = QStringLiteral("窗口里的名称");
                              for (int i = 0; i < 9; ++i) c.codeBoxes[i] = QStringLiteral("12345678X").mid(i, 1);
                              Guarded(askUi, [&] { unit::Save(askCtx, host, c, opened); });
                              return askUi.Last() ? askUi.Last()->text : QString();
                          }};
    UnitRecord elsewhere;
    elsewhere.DepName = QStringLiteral("别处改的名称");
    elsewhere.DepNo = QStringLiteral("12345678X");
    const QString changed = unit::ChangedQuestion(elsewhere);
    const char* const rename = "update Dep_Info set DepName='别处改的名称'";
    const struct {
        const char* what;
        const Writer& writer;
        const char* change;  // what the other program commits; null: nothing
        bool whileAsked;     // it commits as the writer's first question is open
        std::deque<DlgAnswer> answers;
        QString said;
        const char* stored;            // 2月名册 and the unit as stored afterwards
        const char* before = nullptr;  // run before the writer reads
    } cases[] = {
        {"修改, nothing changed", modify, nullptr, false, {}, {}, "甲30,乙20|青石建设有限公司"},
        {"修改 of a person another program corrected",
         modify,
         "update Staff_moninfo set sName='甲正' where sNumber='1'",
         false,
         {},
         perput::ChangedText(QStringLiteral("甲"), QStringLiteral("1")),
         "甲正20,乙20|青石建设有限公司"},
        {"修改 of a person another program deleted",
         modify,
         "delete from Staff_moninfo where sNumber='1'",
         false,
         {},
         perput::GoneText(QStringLiteral("甲"), QStringLiteral("1")),
         "乙20|青石建设有限公司"},
        {"修改 after another person changed",
         modify,
         "update Staff_moninfo set sWorks=21 where sNumber='2'",
         false,
         {},
         {},
         "甲30,乙21|青石建设有限公司"},
        {"单位信息, nothing changed",
         unitForm,
         nullptr,
         false,
         {DlgAnswer::Yes},
         QStringLiteral("是否要进行修改?"),
         "甲20,乙20|窗口里的名称"},
        {"单位信息 over a name another program saved", unitForm, rename, false, {}, changed, "甲20,乙20|别处改的名称"},
        {"单位信息 over that name, Yes", unitForm, rename, false, {DlgAnswer::Yes}, changed, "甲20,乙20|窗口里的名称"},
        {"单位信息, the name saved while 是否要进行修改 is open",
         unitForm,
         rename,
         true,
         {DlgAnswer::Yes},
         changed,
         "甲20,乙20|别处改的名称"},
        {"单位信息 opened on no unit, another program registers one",
         unitForm,
         "insert into Dep_Info values ('别处改的名称', '12345678X', '企业', '否', '1', '99')",
         false,
         {},
         changed,
         "甲20,乙20|别处改的名称",
         "delete from Dep_Info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) db().Exec(QString::fromUtf8(c.before));
        c.writer.read();
        const auto commit = [&] {
            if (c.change) Commit(c.change);
        };
        c.whileAsked ? void(askUi.commit = commit) : commit();
        askUi.answers = c.answers;
        askUi.Clear();
        EXPECT_EQ(c.writer.write().toStdString(), c.said.toStdString());
        EXPECT_FALSE(db().InTransaction());
        // A question over another program's change keeps it on Enter and Esc.
        if (c.said == changed) {
            EXPECT_EQ(askUi.Last()->buttons, DlgButtons::YesNoDefaultNo);
        }
        EXPECT_EQ(Scalar(QStringLiteral("select (select group_concat(sName || sWorks, ',') from "
                                        "(select * from Staff_moninfo where sMon=2 order by id)) || '|' || "
                                        "(select group_concat(DepName) from Dep_Info)")),
                  QString::fromUtf8(c.stored));
        // The next case starts from the two persons and the unit as stored at first.
        db().Exec(QStringLiteral("delete from Staff_moninfo"));
        SetUnit(QStringLiteral("否"));
        for (const char* n : {"甲", "乙"}) ASSERT_TRUE(list.Add(Person(QString::fromUtf8(n))).saved());
    }
}

}  // namespace
}  // namespace qm::test
