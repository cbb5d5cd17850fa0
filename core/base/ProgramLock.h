#pragma once
// One running copy per program folder. The program keeps the batch deletion's list and the
// summaries' results in shared tables and holds the unit in memory, so a second copy on the same
// database undoes the first one's work; qm-report and the benchmark's kept units write it too.
//
// The lock is a record lock on the whole of Database/.quillmarsh.lock (fcntl's F_OFD_SETLK: the
// kind of lock the database engine takes itself, bound to the open file rather than to the
// process, so a second open in the same process is refused as well), held from start-up until
// the run ends. The system frees it when its holder ends, however it ends: a killed copy's lock
// is taken over at the next start. The file is never removed (a removed file could be locked
// again beside a holder of the old one); it records its holder, "pid host", for the refusal.
//
// Where the lock cannot be had, the run goes on without it, as before: on a file system without
// locks (an NFS home without a lock service) the database engine, which needs the same locks,
// can neither read nor write the database there; where the Database folder is missing or read-only
// no database there can be written either. A lock file that cannot be opened in a folder that can
// be written (another user's) refuses the run with the reason, and so does one that is not a
// regular file of its own: the holder's record would be written into whatever it names.

#include <QString>

namespace qm {

class AppPaths;

class ProgramLock {
public:
    // Takes the lock of the program folder of `paths`, before anything there is opened or written.
    explicit ProgramLock(const AppPaths& paths);
    // Frees it.
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Why this run may not go on, in the person's words; empty when it may.
    const QString& Refusal() const { return refusal_; }

    // The lock file of the program folder of `paths`; FileIn: the one in its Database folder.
    static QString FileOf(const AppPaths& paths);
    static QString FileIn(const QString& databaseFolder);

private:
    int fd_ = -1;
    QString refusal_;
};

// The refusal of a second copy on `folder`; the holder's process id and host when known (pid 0: unknown).
QString ProgramOpenText(const QString& folder, qint64 pid, const QString& host);

}  // namespace qm
