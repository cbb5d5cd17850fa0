#include "core/base/ProgramLock.h"

#include "core/base/AppPaths.h"
#include "core/base/SystemError.h"
#include "core/base/TextCheck.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace qm {

namespace {

int LockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
    }
    return rc;
}

// The holder's record is written whole by one call and cut to its length after, so a reader
// finds a whole first line, never one made of two records.
void WriteHolder(int fd) {
    const QByteArray record =
        QByteArray::number(qint64(::getpid())) + ' ' + QSysInfo::machineHostName().toUtf8() + '\n';
    const bool written = ::pwrite(fd, record.constData(), size_t(record.size()), 0) == ssize_t(record.size());
    // Without a record the refusal names no process, never a wrong one; a longer earlier record's
    // rest after the line does no harm.
    [[maybe_unused]] const int cut = ::ftruncate(fd, written ? off_t(record.size()) : 0);
}

void ReadHolder(int fd, qint64& pid, QString& host) {
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    const QByteArray text(buffer, n > 0 ? qsizetype(n) : 0);
    const qsizetype end = text.indexOf('\n'), blank = text.indexOf(' ');
    if (end < 0 || blank < 0 || blank > end) return;
    bool ok = false;
    const qint64 number = text.left(blank).toLongLong(&ok);
    if (!ok || number <= 0) return;
    pid = number;
    host = QString::fromUtf8(text.mid(blank + 1, end - blank - 1));
}

QString CannotLockText(const QString& file, int err) {
    return QStringLiteral("不能打开程序文件夹的锁定文件，系统未打开：\n%1\n%2\n请让当前用户可以读写该文件后再启动。")
        .arg(QDir::toNativeSeparators(file), SystemErrorText(err));
}

QString NotOwnLockFileText(const QString& file) {
    return QStringLiteral(
               "程序文件夹的锁定文件不是本系统建立的普通文件（它是特殊文件，或与其他文件共用内容），"
               "系统未打开，也未改动它：\n%1\n请将它删除或移走后再启动。")
        .arg(QDir::toNativeSeparators(file));
}

}  // namespace

QString ProgramLock::FileIn(const QString& databaseFolder) {
    return databaseFolder + QStringLiteral("/.quillmarsh.lock");
}

QString ProgramLock::FileOf(const AppPaths& paths) { return FileIn(paths.DatabaseDir()); }

ProgramLock::ProgramLock(const AppPaths& paths) {
    const QString file = FileOf(paths);
    fd_ = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int err = errno;
        // A Database folder that cannot be written holds no database this run could write.
        if (::access(QFile::encodeName(paths.DatabaseDir()).constData(), W_OK) == 0)
            refusal_ = CannotLockText(file, err);
        return;
    }
    // The holder's record is written into the file: a name that another file shares (a hard link)
    // or that is no file at all (a FIFO, a device) is refused untouched, and unlocked.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        refusal_ = NotOwnLockFileText(file);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (LockWhole(fd_) == 0) {
        WriteHolder(fd_);
    } else if (errno == EAGAIN || errno == EACCES) {
        qint64 pid = 0;
        QString host;
        ReadHolder(fd_, pid, host);
        refusal_ = ProgramOpenText(paths.Base(), pid, host);
    }
    // Any other failure: a file system without locks, where the run goes on without one.
}

ProgramLock::~ProgramLock() {
    if (fd_ >= 0) ::close(fd_);
}

QString ProgramOpenText(const QString& folder, qint64 pid, const QString& host) {
    const QString holder =
        pid > 0 ? QStringLiteral("（计算机%1上的进程 %2）").arg(QuotedText(host), QString::number(pid)) : QString();
    const QString text = QStringLiteral("Quillmarsh.2012版已在这个程序文件夹中运行%1，不能再打开一个。\n") +
                         QStringLiteral("请使用已打开的系统，或将其关闭后再启动。\n程序文件夹：%2");
    return text.arg(holder, QDir::toNativeSeparators(folder));
}

}  // namespace qm
