/*
 * Decides where the program's own files are read from and written to: beside the executable when
 * that directory accepts a new file, otherwise in a per-user configuration directory.
 * forExecutable derives the base name and both directories and probes writability once;
 * inDirectory uses one directory for both, taken as writable. readPath prefers an existing user
 * copy only when the executable's directory is not writable, and writePath creates the user
 * directory on demand.
 */
#include "app/appfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
// Trying to create a file is the only reliable answer (ACLs, read-only
// mounts, Program Files virtualisation off).
bool canWriteIn(const QString &dir)
{
    // The XXXXXX part becomes a unique suffix, and the probe file is removed when `probe` goes out
    // of scope.
    QTemporaryFile probe(dir + QStringLiteral("/.talvo-write-probe-XXXXXX"));
    return probe.open();
}
}  // namespace

AppFiles::AppFiles(QString exeDir, QString baseName, QString userDir, bool exeDirWritable)
    : m_exeDir(std::move(exeDir))
    , m_baseName(std::move(baseName))
    , m_userDir(std::move(userDir))
    , m_exeDirWritable(exeDirWritable)
{}

AppFiles AppFiles::forExecutable()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QString base = exe.fileName();
    // dot > 0 keeps a leading-dot name whole: "talvo.exe" gives "talvo", "a.b.exe" gives "a.b",
    // ".rc" stays ".rc".
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    const QString exeDir = exe.absolutePath();
    QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    userDir += QStringLiteral("/TalvoEditZ");
#ifdef _WIN32
    const bool packaged = false;
#else
    // The package manager owns /usr, even where root could write there.
    const bool packaged = exeDir.startsWith(QStringLiteral("/usr/"));
#endif
    // Short-circuit: a packaged install is never probed.
    return AppFiles(exeDir, base, userDir, !packaged && canWriteIn(exeDir));
}

AppFiles AppFiles::inDirectory(const QString &dir, const QString &baseName)
{
    return AppFiles(dir, baseName, dir, true);
}

QString AppFiles::readPath(const QString &fileName) const
{
    if (!m_exeDirWritable) {
        const QString user = m_userDir + QLatin1Char('/') + fileName;
        // A missing user copy falls back to the executable's directory.
        if (QFileInfo::exists(user))
            return user;
    }
    return m_exeDir + QLatin1Char('/') + fileName;
}

QString AppFiles::writePath(const QString &fileName) const
{
    if (m_exeDirWritable)
        return m_exeDir + QLatin1Char('/') + fileName;
    QDir().mkpath(m_userDir);
    return m_userDir + QLatin1Char('/') + fileName;
}
