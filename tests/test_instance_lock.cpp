// SPDX-License-Identifier: MIT
// The one-instance lock against whatever may lie in its way: leftovers of crashes, things
// other users or the user put there, and runtime folders that cannot be used. Each first
// start runs in a process of its own that keeps the lock until it is killed, as a running
// instance would; it must answer within a second, so a blocking open fails the test instead
// of hanging it.
#include "logic/instance_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <cstddef>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using logic::InstanceLock;
using logic::LockFolders;
using Result = logic::InstanceLock::Result;

namespace {

constexpr qint64 answerLimitMs = 1000;

// Another process that tries the lock and, having it, keeps it until it is killed (or this
// test process ends, whichever comes first).
class Instance
{
public:
    explicit Instance(const LockFolders& folders)
    {
        int answer[2];
        int life[2];
        if (::pipe2(answer, O_CLOEXEC) != 0 || ::pipe2(life, O_CLOEXEC) != 0)
            return;
        QElapsedTimer clock;
        clock.start();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(answer[0]);
            ::close(life[1]);
            InstanceLock lock;
            const Result result = lock.acquire(folders);
            const QByteArray report =
                QByteArray::number(static_cast<int>(result)) + ' ' + QFile::encodeName(lock.path());
            if (::write(answer[1], report.constData(), report.size()) < 0)
                ::_exit(1);
            ::close(answer[1]);
            char end;
            while (::read(life[0], &end, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(answer[1]);
        ::close(life[0]);
        m_life = life[1];
        pollfd ready{answer[0], POLLIN, 0};
        if (m_pid > 0 && ::poll(&ready, 1, answerLimitMs) == 1) {
            QByteArray report;
            char buffer[512];
            for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
                report.append(buffer, n);
            const qsizetype space = report.indexOf(' ');
            m_answered = space > 0;
            m_result = static_cast<Result>(report.left(space).toInt());
            m_path = QFile::decodeName(report.mid(space + 1));
        }
        m_elapsedMs = clock.elapsed();
        ::close(answer[0]);
    }
    ~Instance() { killHard(); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool answered() const { return m_answered; }
    Result result() const { return m_result; }
    QString path() const { return m_path; }
    qint64 elapsedMs() const { return m_elapsedMs; }
    void sendSignal(int number) const { ::kill(m_pid, number); }

    // kill -9, and wait until the process is gone.
    void killHard()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_life >= 0)
            ::close(std::exchange(m_life, -1));
    }

private:
    pid_t m_pid = -1;
    int m_life = -1;
    bool m_answered = false;
    Result m_result = Result::NoPlaceAvailable;
    QString m_path;
    qint64 m_elapsedMs = 0;
};

// What lies at a path, told without following or opening anything that is not a regular file.
QString describe(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("nothing");
    QString text = QStringLiteral("mode %1 uid %2").arg(st.st_mode, 0, 8).arg(st.st_uid);
    if (S_ISLNK(st.st_mode)) {
        const QString target = QFile::symLinkTarget(path);
        text += QStringLiteral(" -> ") + target + QStringLiteral(" (") + describe(target) +
                QLatin1Char(')');
    } else if (S_ISREG(st.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral(" size %1 content ").arg(st.st_size) +
                    QString::fromUtf8(file.readAll().toHex());
    } else if (S_ISDIR(st.st_mode)) {
        text +=
            QStringLiteral(" entries ") +
            QDir(path)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .join(QLatin1Char(','));
    }
    return text;
}

uid_t nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

bool writeFile(const QString& path, const QByteArray& content, mode_t mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT

public:
    enum Planted
    {
        Nothing,
        StaleLock,
        EmptyFile,
        OtherContent,
        Directory,
        LinkToFile,
        DanglingLink,
        Fifo,
        LinkToDevZero,
        OtherUsersFile,
        OtherUsersFolder,
        LinkToOwnFolder,
        OwnFolderOpenToAll,
    };
    Q_ENUM(Planted)

    // Where the lock is expected to land, by folder.
    enum Where
    {
        Runtime,
        PerUser,
        HomeCache,
        XdgCache
    };
    Q_ENUM(Where)

    // How a second start's environment differs from the first's, or what happened meanwhile.
    enum Difference
    {
        NoRuntimeFolder,
        OtherHome,
        OtherCacheFolder,
        NoFoldersAtAll,
        RuntimeFolderRemoved,
        PerUserFolderRemoved,
    };
    Q_ENUM(Difference)

    enum RuntimeFolder
    {
        Unset,
        Relative,
        NotOwned,
        OpenToGroup,
        ReadOnly
    };
    Q_ENUM(RuntimeFolder)

private slots:
    void init();
    void cleanup();
    void whatLiesAtTheLockPath_data();
    void whatLiesAtTheLockPath();
    void unusableRuntimeFolder_data();
    void unusableRuntimeFolder();
    void whatLiesAtThePerUserFolder_data();
    void whatLiesAtThePerUserFolder();
    void aStoppedInstanceStillRefuses();
    void withNoPlaceTheProgramStarts();
    void oneInstanceWhateverTheEnvironment_data();
    void oneInstanceWhateverTheEnvironment();
    void anotherUserSquatsTheName_data();
    void anotherUserSquatsTheName();

private:
    QString at(const QString& relative) const { return m_root->filePath(relative); }
    QString perUserFolder() const { return at(QStringLiteral("tmp/soravel-%1").arg(::geteuid())); }
    QString lockIn(Where where) const;
    bool plant(Planted what, const QString& path, const LockFolders& folders);
    void checkHeldUntilKilled(const LockFolders& folders, Where expected);

    std::unique_ptr<QTemporaryDir> m_root;
    LockFolders m_folders;
    // A socket name of this test's own, so that a running program of the user's is no matter.
    QByteArray m_socketName;
};

void TestInstanceLock::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // A folder like /tmp, a runtime folder as a login manager makes it, a home.
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("tmp")));
    QCOMPARE(::chmod(QFile::encodeName(at(QStringLiteral("tmp"))).constData(), 01777), 0);
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("runtime")));
    QCOMPARE(::chmod(QFile::encodeName(at(QStringLiteral("runtime"))).constData(), 0700), 0);
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("home")));
    QVERIFY(QDir::setCurrent(m_root->path()));
    m_folders = {at(QStringLiteral("runtime")),
                 at(QStringLiteral("tmp")),
                 QString(),
                 at(QStringLiteral("home")),
                 QByteArray(),
                 QString()};
    static int round = 0;
    m_socketName =
        "soravel-test-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++round);
}

void TestInstanceLock::cleanup()
{
    QDir::setCurrent(QDir::rootPath());
    // A read-only folder left by a test must not stop the removal of the rest.
    ::chmod(QFile::encodeName(at(QStringLiteral("runtime"))).constData(), 0700);
    m_root.reset();
}

QString TestInstanceLock::lockIn(Where where) const
{
    switch (where) {
    case Runtime:
        return at(QStringLiteral("runtime/soravel.lock"));
    case PerUser:
        return perUserFolder() + QStringLiteral("/soravel.lock");
    case HomeCache:
        return at(QStringLiteral("home/.cache/soravel.lock"));
    case XdgCache:
        return at(QStringLiteral("cache/soravel.lock"));
    }
    return {};
}

bool TestInstanceLock::plant(Planted what, const QString& path, const LockFolders& folders)
{
    const QByteArray name = QFile::encodeName(path);
    switch (what) {
    case Nothing:
        return true;
    case StaleLock: {
        Instance killed(folders);
        return killed.answered() && killed.result() == Result::Acquired && killed.path() == path;
    }
    case EmptyFile:
        return writeFile(path, {}, 0600);
    case OtherContent:
        return writeFile(path, "pid 4242 on another machine\n", 0600);
    case Directory:
        return QDir().mkdir(path);
    case LinkToFile:
        return writeFile(at(QStringLiteral("notes.txt")), "the user's notes\n", 0640) &&
               QFile::link(at(QStringLiteral("notes.txt")), path);
    case DanglingLink:
        return QFile::link(at(QStringLiteral("no-such-file")), path);
    case Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case LinkToDevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case OtherUsersFile:
        return writeFile(path, "theirs\n", 0644) && ::chown(name.constData(), nobody(), -1) == 0;
    case OtherUsersFolder:
        return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), nobody(), -1) == 0;
    case LinkToOwnFolder:
        return ::mkdir(QFile::encodeName(at(QStringLiteral("own"))).constData(), 0700) == 0 &&
               QFile::link(at(QStringLiteral("own")), path);
    case OwnFolderOpenToAll:
        return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), 0777) == 0;
    }
    return false;
}

// The first start takes the lock at the expected place within a second; a second start is
// refused within a second while the first runs; after kill -9 of the first, a new start
// takes the same lock at once.
void TestInstanceLock::checkHeldUntilKilled(const LockFolders& folders, Where expected)
{
    Instance first(folders);
    QVERIFY2(first.answered(), "the first start gave no answer within a second");
    QCOMPARE(first.result(), Result::Acquired);
    QCOMPARE(first.path(), lockIn(expected));
    QVERIFY(first.elapsedMs() < answerLimitMs);

    QElapsedTimer clock;
    clock.start();
    InstanceLock second;
    QCOMPARE(second.acquire(folders), Result::HeldByAnother);
    QCOMPARE(second.path(), QString());
    QVERIFY(clock.elapsed() < answerLimitMs);

    first.killHard();
    InstanceLock next;
    QCOMPARE(next.acquire(folders), Result::Acquired);
    QCOMPARE(next.path(), lockIn(expected));
}

void TestInstanceLock::whatLiesAtTheLockPath_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<Where>("expected");

    QTest::newRow("nothing") << Nothing << Runtime;
    QTest::newRow("lock of a killed instance") << StaleLock << Runtime;
    QTest::newRow("empty file") << EmptyFile << Runtime;
    QTest::newRow("file with other content") << OtherContent << Runtime;
    QTest::newRow("directory") << Directory << PerUser;
    QTest::newRow("symlink to a file") << LinkToFile << PerUser;
    QTest::newRow("dangling symlink") << DanglingLink << PerUser;
    QTest::newRow("FIFO") << Fifo << PerUser;
    QTest::newRow("symlink to /dev/zero") << LinkToDevZero << PerUser;
    QTest::newRow("another user's file") << OtherUsersFile << PerUser;
}

void TestInstanceLock::whatLiesAtTheLockPath()
{
    QFETCH(Planted, planted);
    QFETCH(Where, expected);
    if (planted == OtherUsersFile && ::geteuid() != 0)
        QSKIP("making a file of another user needs root");
    const QString path = lockIn(Runtime);
    QVERIFY(plant(planted, path, m_folders));
    const QString before = describe(path);

    checkHeldUntilKilled(m_folders, expected);

    if (planted == Nothing) {
        QCOMPARE(describe(path),
                 QStringLiteral("mode 100600 uid %1 size 0 content ").arg(::geteuid()));
    } else {
        // Never followed, truncated, written or removed.
        QCOMPARE(describe(path), before);
    }
    if (planted == LinkToFile) {
        QCOMPARE(describe(at(QStringLiteral("notes.txt"))),
                 QStringLiteral("mode 100640 uid %1 size 17 content %2")
                     .arg(::geteuid())
                     .arg(QString::fromLatin1(QByteArray("the user's notes\n").toHex())));
    }
    if (planted == DanglingLink)
        QCOMPARE(describe(at(QStringLiteral("no-such-file"))), QStringLiteral("nothing"));
}

void TestInstanceLock::unusableRuntimeFolder_data()
{
    QTest::addColumn<RuntimeFolder>("runtime");

    QTest::newRow("unset") << Unset;
    QTest::newRow("relative") << Relative;
    QTest::newRow("not owned by the user") << NotOwned;
    QTest::newRow("mode 0750") << OpenToGroup;
    QTest::newRow("read-only") << ReadOnly;
}

void TestInstanceLock::unusableRuntimeFolder()
{
    QFETCH(RuntimeFolder, runtime);
    const QByteArray folder = QFile::encodeName(m_folders.runtime);
    LockFolders folders = m_folders;
    switch (runtime) {
    case Unset:
        folders.runtime.clear();
        break;
    case Relative:
        folders.runtime = QStringLiteral("run");
        break;
    case NotOwned:
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(folder.constData(), nobody(), -1), 0);
        break;
    case OpenToGroup:
        QCOMPARE(::chmod(folder.constData(), 0750), 0);
        break;
    case ReadOnly:
        QCOMPARE(::chmod(folder.constData(), 0500), 0);
        break;
    }

    checkHeldUntilKilled(folders, PerUser);

    QCOMPARE(describe(perUserFolder()),
             QStringLiteral("mode 40700 uid %1 entries soravel.lock").arg(::geteuid()));
    QCOMPARE(describe(lockIn(Runtime)), QStringLiteral("nothing"));
    // A relative runtime folder is not taken to mean one under the current folder.
    QCOMPARE(describe(at(QStringLiteral("run"))), QStringLiteral("nothing"));
}

void TestInstanceLock::whatLiesAtThePerUserFolder_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<QString>("cacheHome");
    QTest::addColumn<Where>("expected");

    QTest::newRow("nothing") << Nothing << QString() << PerUser;
    QTest::newRow("file") << EmptyFile << QString() << HomeCache;
    QTest::newRow("dangling symlink") << DanglingLink << QString() << HomeCache;
    QTest::newRow("symlink to a folder of the user's") << LinkToOwnFolder << QString() << HomeCache;
    QTest::newRow("the user's folder open to all") << OwnFolderOpenToAll << QString() << HomeCache;
    QTest::newRow("another user's folder") << OtherUsersFolder << QString() << HomeCache;
    QTest::newRow("file, XDG_CACHE_HOME") << EmptyFile << QStringLiteral("cache") << XdgCache;
    QTest::newRow("file, relative XDG_CACHE_HOME")
        << EmptyFile << QStringLiteral("relative") << HomeCache;
}

void TestInstanceLock::whatLiesAtThePerUserFolder()
{
    QFETCH(Planted, planted);
    QFETCH(QString, cacheHome);
    QFETCH(Where, expected);
    if (planted == OtherUsersFolder && ::geteuid() != 0)
        QSKIP("making a folder of another user needs root");
    LockFolders folders = m_folders;
    folders.runtime.clear();
    if (cacheHome == QLatin1String("cache")) {
        folders.cache = at(cacheHome);
        QVERIFY(QDir().mkdir(folders.cache));
    } else {
        folders.cache = cacheHome;
    }
    QVERIFY(plant(planted, perUserFolder(), folders));
    const QString before = describe(perUserFolder());

    checkHeldUntilKilled(folders, expected);

    if (planted != Nothing)
        QCOMPARE(describe(perUserFolder()), before);
    if (planted == LinkToOwnFolder)
        QCOMPARE(
            QDir(at(QStringLiteral("own")))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            true);
    // A relative XDG_CACHE_HOME is not taken to mean one under the current folder.
    QCOMPARE(describe(at(QStringLiteral("relative"))), QStringLiteral("nothing"));
    // The cache folder outlives the session: the lock file goes when the lock is let go.
    if (expected == HomeCache) {
        QCOMPARE(describe(at(QStringLiteral("home/.cache"))),
                 QStringLiteral("mode 40700 uid %1 entries ").arg(::geteuid()));
    }
    if (expected == XdgCache)
        QCOMPARE(describe(at(QStringLiteral("cache"))),
                 QStringLiteral("mode 40755 uid %1 entries ").arg(::geteuid()));
}

void TestInstanceLock::aStoppedInstanceStillRefuses()
{
    Instance first(m_folders);
    QCOMPARE(first.result(), Result::Acquired);
    first.sendSignal(SIGSTOP);

    QElapsedTimer clock;
    clock.start();
    InstanceLock second;
    QCOMPARE(second.acquire(m_folders), Result::HeldByAnother);
    QVERIFY(clock.elapsed() < answerLimitMs);
}

void TestInstanceLock::withNoPlaceTheProgramStarts()
{
    // No runtime folder, the per-user name taken by a file, no home: nowhere to lock.
    LockFolders folders{QString(), m_folders.sharedTemp, QString(),
                        QString(), QByteArray(),         QString()};
    QVERIFY(plant(EmptyFile, perUserFolder(), folders));
    Instance first(folders);
    QVERIFY(first.answered());
    QCOMPARE(first.result(), Result::NoPlaceAvailable);
    QCOMPARE(first.path(), QString());
}

void TestInstanceLock::oneInstanceWhateverTheEnvironment_data()
{
    QTest::addColumn<Difference>("difference");

    QTest::newRow("second start without XDG_RUNTIME_DIR") << NoRuntimeFolder;
    QTest::newRow("second start with another HOME") << OtherHome;
    QTest::newRow("second start with another XDG_CACHE_HOME") << OtherCacheFolder;
    QTest::newRow("second start with no folder at all") << NoFoldersAtAll;
    QTest::newRow("runtime folder removed meanwhile") << RuntimeFolderRemoved;
    QTest::newRow("per-user folder removed meanwhile") << PerUserFolderRemoved;
}

// Whatever two starts' environments say, and whatever happens to the lock's folder, the user
// has one instance; after kill -9 of it, the second start's environment gets the next.
void TestInstanceLock::oneInstanceWhateverTheEnvironment()
{
    QFETCH(Difference, difference);
    LockFolders first = m_folders;
    first.socketName = m_socketName;
    if (difference == PerUserFolderRemoved)
        first.runtime.clear();
    LockFolders second = first;
    switch (difference) {
    case NoRuntimeFolder:
        second.runtime.clear();
        break;
    case OtherHome:
    case OtherCacheFolder:
        second.runtime.clear();
        QVERIFY(plant(EmptyFile, perUserFolder(), first));
        QVERIFY(QDir().mkdir(at(QStringLiteral("elsewhere"))));
        (difference == OtherHome ? second.home : second.cache) = at(QStringLiteral("elsewhere"));
        break;
    case NoFoldersAtAll:
        second = {QString(), QString(), QString(), QString(), m_socketName, QString()};
        break;
    case RuntimeFolderRemoved:
    case PerUserFolderRemoved:
        break;
    }

    Instance running(first);
    QVERIFY(running.answered());
    QCOMPARE(running.result(), Result::Acquired);
    if (difference == RuntimeFolderRemoved)
        QVERIFY(QDir(first.runtime).removeRecursively() && QDir().mkdir(first.runtime));
    if (difference == PerUserFolderRemoved)
        QVERIFY(QDir(perUserFolder()).removeRecursively());

    QElapsedTimer clock;
    clock.start();
    InstanceLock refused;
    QCOMPARE(refused.acquire(second), Result::HeldByAnother);
    QVERIFY(clock.elapsed() < answerLimitMs);
    QVERIFY(!refused.holdsSocket());

    running.killHard();
    InstanceLock next;
    QCOMPARE(next.acquire(second), Result::Acquired);
    QVERIFY(next.holdsSocket());
}

void TestInstanceLock::anotherUserSquatsTheName_data()
{
    QTest::addColumn<bool>("listening");

    QTest::newRow("another user listens on the name") << true;
    QTest::newRow("another user only binds the name") << false;
}

// Any user may take any abstract name. Another user's holding ours locks nobody out: the
// file does the work, and still one instance runs.
void TestInstanceLock::anotherUserSquatsTheName()
{
    QFETCH(bool, listening);
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    LockFolders folders = m_folders;
    folders.socketName = m_socketName;

    int ready[2];
    QCOMPARE(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        ::close(ready[0]);
        if (::setuid(nobody()) != 0)
            ::_exit(1);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, m_socketName.constData(), m_socketName.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + m_socketName.size());
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            (listening && ::listen(fd, 1) != 0))
            ::_exit(1);
        if (::write(ready[1], "y", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    pollfd wait{ready[0], POLLIN, 0};
    const bool bound = ::poll(&wait, 1, answerLimitMs) == 1 && ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    auto endSquatter = qScopeGuard([squatter] {
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
    });
    QVERIFY2(bound, "the other user could not take the name");

    checkHeldUntilKilled(folders, Runtime);
    InstanceLock alone;
    QCOMPARE(alone.acquire(folders), Result::Acquired);
    QVERIFY(!alone.holdsSocket());
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
