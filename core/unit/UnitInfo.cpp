#include "core/unit/UnitInfo.h"

#include "core/base/AppContext.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/Db.h"
#include "core/db/Errors.h"
#include "core/files/Gbk.h"

namespace qm::unit {

namespace {
UnitClass::Kind KindOf(int rg2, const QString& cb1Text) {
    switch (rg2) {
    case 1: return cb1Text == kGeneralContract ? UnitClass::Kind::GeneralContract : UnitClass::Kind::LabourSubcontract;
    case 2: return UnitClass::Kind::AboveSize;
    default: return UnitClass::Kind::Other;
    }
}
}  // namespace

UnitClass ClassOf(int rg, int rg2, const QString& cb1Text) { return UnitClass(rg == 0, KindOf(rg2, cb1Text)); }

FoundingMonth CreateMonOf(int rg3, int dateIndex) {
    if (rg3 == 0) return FoundingMonth::NotThisYear();
    return FoundingMonth::Before(Month(dateIndex));
}

QString ClassTextOf(int rg, int rg2, const QString& cb1Text) {
    // The class of the second group names itself even under 机关单位; the form does not let
    // that pair be chosen.
    return UnitClass(rg == 0 && rg2 == 0, KindOf(rg2, cb1Text)).StatusText();
}

bool IsCodeChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsValidCode(const QString& code) {
    if (code.size() != 9) return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))) return false;
    }
    return true;
}

QString NameProblem(const QString& name) {
    const QString t = name.trimmed();
    if (HasUnsafeChars(t))
        return QStringLiteral(
                   "单位名称%1含有控制字符（制表符、换行等）或无效的字符，上报文件不能容纳。请改正后再保存。")
            .arg(QuotedText(t));
    gbk::Encoder gbk;
    std::string bytes;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const qsizetype n = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        const QStringView c = QStringView(t).mid(i, n);
        if (!gbk.Encode(c, bytes))
            return QStringLiteral("单位名称中的%1不是上报文件（GBK编码）能容纳的字，请改用其他写法后再保存。")
                .arg(QuotedText(c));
        i += n - 1;
    }
    if (int(bytes.size()) > kNameBytes)
        return QStringLiteral("单位名称有%1个字节（一个汉字占两个字节），上报文件最多容纳%2个字节。请改短后再保存。")
            .arg(bytes.size())
            .arg(kNameBytes);
    return {};
}

std::optional<UnitRecord> Load(db::Connection& db) {
    db::Query q(db);
    q.Open(QStringLiteral("select * from Dep_Info where Flag='1'"));
    if (q.Eof()) return std::nullopt;
    UnitRecord r;
    r.DepName = q.FieldByName(QStringLiteral("DepName")).AsString();
    r.DepNo = q.FieldByName(QStringLiteral("DepNo")).AsString();
    r.DepType = q.FieldByName(QStringLiteral("DepType")).AsString();
    r.DepInfo = q.FieldByName(QStringLiteral("DepInfo")).AsString();
    r.DepClass = UnitClass::Decode(r.DepType, r.DepInfo);
    r.CreateMon = FoundingMonth::Decode(q.FieldByName(QStringLiteral("CreateMon")).AsString());
    return r;
}

QString ChangedQuestion(const std::optional<UnitRecord>& now) {
    const QString stored =
        now ? QStringLiteral("库中现为%1，组织机构代码%2").arg(QuotedText(now->DepName), QuotedText(now->DepNo))
            : QStringLiteral("库中现已没有单位信息");
    return QStringLiteral(
               "单位信息在本窗口打开后已在库中改动（%1），保存会覆盖这些改动。\n是否仍用本窗口中的内容保存？")
        .arg(stored);
}

namespace {

// Writes the unit, provided the stored one is still `seen`, the unit the person agreed to
// replace: a commit of another program while a question was open is never overwritten unseen.
bool Write(db::Connection& db, const std::optional<UnitRecord>& seen, const db::Params& values) {
    db::Transaction t(db);
    if (Load(db) != seen) return false;
    if (!seen) {
        // First registration: the table holds this one row afterwards.
        db.Exec(QStringLiteral("delete from Dep_Info"));
        db.Exec(
            QStringLiteral("insert into Dep_Info(DepName,DepNo,DepType,Depinfo,flag,CreateMon)values(?,?,?,?,'1',?)"),
            values);
    } else {
        // Every row is rewritten: the table holds the one unit.
        db.Exec(QStringLiteral("Update Dep_Info set DepName=?,DepNo=?,DepType=?,Depinfo=?,CreateMon=?"), values);
    }
    t.Commit();
    return true;
}

}  // namespace

SaveResult Save(AppContext& ctx, UnitFormHost& main, const UnitChoice& c, const std::optional<UnitRecord>& opened) {
    const UnitClass cls = ClassOf(c.rg, c.rg2, c.cb1Text);
    if (c.rg3 == 1 && c.dateIndex < 0) {
        ctx.ui.ConfirmYesOnly(QStringLiteral("请输入创办月份。"));
        Abort();
    }
    const QString createMon = CreateMonOf(c.rg3, c.dateIndex).Text();
    const QString name = c.name.trimmed();
    QString depNo;
    bool boxesFilled = true;
    for (const QString& b : c.codeBoxes) {
        if (b.trimmed().isEmpty()) boxesFilled = false;
        depNo += b.trimmed();
    }
    if (name.isEmpty() || !boxesFilled || !IsValidCode(depNo)) {
        ctx.ui.Info(QStringLiteral("请确认单位名称或法人代码是否填写正确！"));
        main.UnitFormFinished(ClassTextOf(c.rg, c.rg2, c.cb1Text));
        return SaveResult::Refused;
    }
    // A name every upload would refuse, or cut, is not saved.
    if (const QString problem = NameProblem(name); !problem.isEmpty()) {
        ctx.ui.Info(problem);
        main.UnitFormFinished(ClassTextOf(c.rg, c.rg2, c.cb1Text));
        return SaveResult::Refused;
    }

    std::optional<UnitRecord> seen = opened;
    // 是 writes the typed unit over the stored one: 否, the default, keeps both as they are.
    if (seen && !ctx.ui.AskYesNoDefaultNo(QStringLiteral("是否要进行修改?"))) Abort();
    // Another program may have saved the unit since the form opened, or while the question was
    // open: its change is overwritten only on Yes. No (the default) keeps the form open as typed;
    // opened again, the form shows the stored unit.
    const db::Params values{name, depNo, cls.DepTypeText(), cls.DepInfoText(), createMon};
    while (!Write(ctx.db, seen, values)) {
        seen = Load(ctx.db);
        if (!ctx.ui.AskYesNoDefaultNo(ChangedQuestion(seen))) Abort();
    }
    if (!seen) ctx.ui.Info(QStringLiteral("保存成功！"));
    // The unit type changes only once the row is written.
    main.UnitSaved(name, depNo, cls);
    main.UnitFormFinished(ClassTextOf(c.rg, c.rg2, c.cb1Text));
    return SaveResult::Saved;
}

}  // namespace qm::unit
