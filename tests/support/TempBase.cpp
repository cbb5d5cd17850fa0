/*
 * Sets up a throwaway base folder for each test: a temporary directory, its AppPaths, a newly
 * created empty database and an open connection to it. Free functions read fixture and golden
 * files from the source tree, and the class runs a fixture script or returns one value of a query.
 * paths_ is built from dir_.path() in the initialiser list, so dir_ has to stay declared before
 * paths_.
 */
#include "tests/support/TempBase.h"

#include "core/db/Raw.h"
#include "core/db/Schema.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace qm::test {

// The database folder must exist before the empty database is created in it, and the connection
// opens only after the file is in place.
TempBase::TempBase() : paths_(dir_.path()) {
    AppPaths::Ensure(paths_.DatabaseDir());
    CreateEmptyDatabase(paths_.Database());
    db_.Open(paths_.Database());
}

namespace {
QString SourcePath(const QString& folder, const QString& name) {
    // QM_SOURCE_DIR overrides the compiled default, so the tests can find the source tree from a
    // build directory elsewhere.
    const QString root = qEnvironmentVariable("QM_SOURCE_DIR", QStringLiteral(QM_SOURCE_DIR_DEFAULT));
    return root + QStringLiteral("/tests/") + folder + QLatin1Char('/') + name;
}
QString SourceFile(const QString& folder, const QString& name) {
    QFile f(SourcePath(folder, name));
    // A missing or unreadable file throws with the folder and the name, which fails the calling
    // test.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(folder.toStdString() + " file not found: " + name.toStdString());
    return QString::fromUtf8(f.readAll());
}
}  // namespace

QString FixtureText(const QString& name) { return SourceFile(QStringLiteral("fixtures"), name); }

QString GoldenText(const QString& name) { return SourceFile(QStringLiteral("golden"), name); }

QString GoldenPath(const QString& name) { return SourcePath(QStringLiteral("golden"), name); }

void TempBase::RunFixture(const QString& name) {
    const QByteArray sql = FixtureText(name).toUtf8();
    char* msg = nullptr;
    // sqlite3_exec runs every statement of the script in turn. Its error text is copied into m
    // before sqlite3_free releases it, and only then thrown.
    if (sqlite3_exec(db::Raw::Handle(db_), sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string m = msg ? msg : "fixture failed";
        sqlite3_free(msg);
        throw std::runtime_error(m);
    }
}

QString TempBase::Scalar(const QString& sql, const db::Params& params) {
    db::Query q(db_);
    q.Open(sql, params);
    // Only the first column of the first row is read; a query that returns no row gives an empty
    // QString.
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

}  // namespace qm::test
