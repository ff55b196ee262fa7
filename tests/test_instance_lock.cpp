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

#include <optional>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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

sockaddr_un abstractAddress(const QByteArray& name, socklen_t& length)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    return address;
}

// A connection to the abstract name, made without waiting; -1 when the kernel refuses it.
int connectTo(const QByteArray& name)
{
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(name, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs `body` in a process of its own, as the user `uid`, and waits up to five seconds for it
// to report success; the process is killed when the object goes.
class Helper
{
public:
    // After reporting, the process goes on with `then`, or waits to be killed without one.
    Helper(uid_t uid, const std::function<bool()>& body,
           const std::function<void()>& then = nullptr, bool stays = true)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            if (uid != ::geteuid() && ::setuid(uid) != 0)
                ::_exit(1);
            const char ok = body() ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(1);
            if (then)
                then();
            if (stays) {
                for (;;)
                    ::pause();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        pollfd wait{ready[0], POLLIN, 0};
        m_ok = m_pid > 0 && ::poll(&wait, 1, 5000) == 1 && ::read(ready[0], &answer, 1) == 1 &&
               answer == 'y';
        ::close(ready[0]);
    }
    ~Helper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool ok() const { return m_ok; }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
};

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
    };
    Q_ENUM(Where)

    // How a second start's environment differs from the first's, or what happened meanwhile.
    enum Difference
    {
        NoRuntimeFolder,
        OtherHome,
        NoFoldersAtAll,
        RuntimeFolderRemoved,
        PerUserFolderRemoved,
    };
    Q_ENUM(Difference)

    // What holds the socket's name before the first start.
    enum Squat
    {
        ListensSilently, // listens and never accepts
        AcceptsSilently, // accepts, keeps the connection and says nothing
        SaysOtherWords,  // accepts and says a line of its own
        GreetsAsSoravel, // accepts and says the program's line
        ClosesAtOnce,
        BindsOnly,
    };
    Q_ENUM(Squat)

    // What the running instance's name gets while it runs.
    enum Flood
    {
        ClosedAtOnce,     // connections made and closed as fast as the kernel allows
        HeldOpenSilently, // connections made and kept, without a word
        FromAnotherUser,  // the first, by another user
    };
    Q_ENUM(Flood)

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
    void placesComeFromTheUserAlone_data();
    void placesComeFromTheUserAlone();
    void aStoppedInstanceStillRefuses_data();
    void aStoppedInstanceStillRefuses();
    void withNoPlaceTheProgramStarts();
    void oneInstanceWhateverTheEnvironment_data();
    void oneInstanceWhateverTheEnvironment();
    void someoneElseHoldsTheName_data();
    void someoneElseHoldsTheName();
    void aFloodOfConnectionsIsWorkedThrough_data();
    void aFloodOfConnectionsIsWorkedThrough();
    void aRefusedStartAsksTheHolderToComeForward();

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
    m_folders = {at(QStringLiteral("runtime")), at(QStringLiteral("tmp")),
                 at(QStringLiteral("home")), QByteArray(), QString()};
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
    QTest::addColumn<Where>("expected");

    QTest::newRow("nothing") << Nothing << PerUser;
    QTest::newRow("file") << EmptyFile << HomeCache;
    QTest::newRow("dangling symlink") << DanglingLink << HomeCache;
    QTest::newRow("symlink to a folder of the user's") << LinkToOwnFolder << HomeCache;
    QTest::newRow("the user's folder open to all") << OwnFolderOpenToAll << HomeCache;
    QTest::newRow("another user's folder") << OtherUsersFolder << HomeCache;
}

void TestInstanceLock::whatLiesAtThePerUserFolder()
{
    QFETCH(Planted, planted);
    QFETCH(Where, expected);
    if (planted == OtherUsersFolder && ::geteuid() != 0)
        QSKIP("making a folder of another user needs root");
    LockFolders folders = m_folders;
    folders.runtime.clear();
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
    // The cache folder outlives the session: the lock file goes when the lock is let go.
    if (expected == HomeCache) {
        QCOMPARE(describe(at(QStringLiteral("home/.cache"))),
                 QStringLiteral("mode 40700 uid %1 entries ").arg(::geteuid()));
    }
}

void TestInstanceLock::aStoppedInstanceStillRefuses_data()
{
    QTest::addColumn<bool>("socket");

    QTest::newRow("its lock file") << false;
    QTest::newRow("its lock file and its socket, which no longer greets") << true;
}

void TestInstanceLock::aStoppedInstanceStillRefuses()
{
    QFETCH(bool, socket);
    LockFolders folders = m_folders;
    if (socket)
        folders.socketName = m_socketName;
    Instance first(folders);
    QCOMPARE(first.result(), Result::Acquired);
    first.sendSignal(SIGSTOP);

    QElapsedTimer clock;
    clock.start();
    InstanceLock second;
    QCOMPARE(second.acquire(folders), Result::HeldByAnother);
    QVERIFY(clock.elapsed() < answerLimitMs);
    QVERIFY(!second.holdsSocket());
}

void TestInstanceLock::withNoPlaceTheProgramStarts()
{
    // No runtime folder, the per-user name taken by a file, no home: nowhere to lock.
    LockFolders folders{QString(), m_folders.sharedTemp, QString(), QByteArray(), QString()};
    QVERIFY(plant(EmptyFile, perUserFolder(), folders));
    Instance first(folders);
    QVERIFY(first.answered());
    QCOMPARE(first.result(), Result::NoPlaceAvailable);
    QCOMPARE(first.path(), QString());
}

void TestInstanceLock::oneInstanceWhateverTheEnvironment_data()
{
    QTest::addColumn<Difference>("difference");

    QTest::newRow("second start without a runtime folder") << NoRuntimeFolder;
    QTest::newRow("second start with another home") << OtherHome;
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
        second.runtime.clear();
        QVERIFY(plant(EmptyFile, perUserFolder(), first));
        QVERIFY(QDir().mkdir(at(QStringLiteral("elsewhere"))));
        second.home = at(QStringLiteral("elsewhere"));
        break;
    case NoFoldersAtAll:
        second = {QString(), QString(), QString(), m_socketName, QString()};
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

void TestInstanceLock::placesComeFromTheUserAlone_data()
{
    QTest::addColumn<QStringList>("environment");

    QTest::newRow("as a desktop session sets it")
        << QStringList{QStringLiteral("XDG_RUNTIME_DIR=/run/user/%1").arg(::geteuid())};
    QTest::newRow("all unset") << QStringList{QStringLiteral("XDG_RUNTIME_DIR"),
                                              QStringLiteral("HOME"),
                                              QStringLiteral("XDG_CACHE_HOME")};
    QTest::newRow("all elsewhere") << QStringList{QStringLiteral("XDG_RUNTIME_DIR=/var/tmp/run"),
                                                  QStringLiteral("HOME=/var/tmp/home"),
                                                  QStringLiteral("XDG_CACHE_HOME=/var/tmp/c")};
}

// Two starts of the user's whose environments differ find their lock in the same places.
void TestInstanceLock::placesComeFromTheUserAlone()
{
    QFETCH(QStringList, environment);
    const QByteArrayList names{"XDG_RUNTIME_DIR", "HOME", "XDG_CACHE_HOME"};
    QList<std::optional<QByteArray>> saved;
    for (const QByteArray& name : names)
        saved.append(qEnvironmentVariableIsSet(name.constData())
                         ? std::optional<QByteArray>(qgetenv(name.constData()))
                         : std::nullopt);
    const auto restore = qScopeGuard([&] {
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (saved[i])
                qputenv(names[i].constData(), *saved[i]);
            else
                qunsetenv(names[i].constData());
        }
    });
    for (const QString& setting : environment) {
        const QByteArray name = setting.section(QLatin1Char('='), 0, 0).toLocal8Bit();
        if (setting.contains(QLatin1Char('=')))
            qputenv(name.constData(), setting.section(QLatin1Char('='), 1).toLocal8Bit());
        else
            qunsetenv(name.constData());
    }

    const LockFolders folders = logic::lockFoldersOfUser();
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user);
    QCOMPARE(folders.runtime, QStringLiteral("/run/user/%1").arg(::geteuid()));
    QCOMPARE(folders.sharedTemp, QStringLiteral("/tmp"));
    QCOMPARE(folders.home, QFile::decodeName(user->pw_dir));
    QCOMPARE(folders.socketName, "soravel-" + QByteArray::number(::geteuid()));
}

void TestInstanceLock::someoneElseHoldsTheName_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<Squat>("squat");

    QTest::newRow("another user listens on the name") << true << ListensSilently;
    QTest::newRow("another user only binds the name") << true << BindsOnly;
    QTest::newRow("another user greets as the program does") << true << GreetsAsSoravel;
    QTest::newRow("a program of the user's listens, never accepts") << false << ListensSilently;
    QTest::newRow("a program of the user's accepts, says nothing") << false << AcceptsSilently;
    QTest::newRow("a program of the user's says other words") << false << SaysOtherWords;
    QTest::newRow("a program of the user's closes at once") << false << ClosesAtOnce;
    QTest::newRow("a program of the user's only binds the name") << false << BindsOnly;
}

// Any user may take any abstract name, and any program of the user's may listen on it.
// Neither locks anybody out: the file does the work, and still one instance runs.
void TestInstanceLock::someoneElseHoldsTheName()
{
    QFETCH(bool, otherUser);
    QFETCH(Squat, squat);
    if (otherUser && ::geteuid() != 0)
        QSKIP("acting as another user needs root");
    LockFolders folders = m_folders;
    folders.socketName = m_socketName;
    const QByteArray name = m_socketName;

    int fd = -1;
    const auto take = [&fd, name, squat] {
        socklen_t length = 0;
        const sockaddr_un address = abstractAddress(name, length);
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
               (squat == BindsOnly || ::listen(fd, 1) == 0);
    };
    const auto serve = [&fd, squat] {
        std::vector<int> kept;
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0)
                continue;
            // The start that connected may be gone already.
            if (squat == SaysOtherWords)
                ::send(peer, "220 ready\n", 10, MSG_NOSIGNAL);
            if (squat == GreetsAsSoravel)
                ::send(peer, "SORAVEL instance\n", 17, MSG_NOSIGNAL);
            if (squat == ClosesAtOnce)
                ::close(peer);
            else
                kept.push_back(peer);
        }
    };
    const bool accepts = squat != ListensSilently && squat != BindsOnly;
    const Helper squatter(otherUser ? nobody() : ::geteuid(), take,
                          accepts ? std::function<void()>(serve) : nullptr);
    QVERIFY2(squatter.ok(), "the name could not be taken");

    checkHeldUntilKilled(folders, Runtime);
    InstanceLock alone;
    QCOMPARE(alone.acquire(folders), Result::Acquired);
    QVERIFY(!alone.holdsSocket());
}

void TestInstanceLock::aFloodOfConnectionsIsWorkedThrough_data()
{
    QTest::addColumn<Flood>("flood");

    QTest::newRow("connections closed at once") << ClosedAtOnce;
    QTest::newRow("connections held open without a word") << HeldOpenSilently;
    QTest::newRow("connections of another user's") << FromAnotherUser;
}

// Whatever connects to the running instance's name, and however many times, a start that
// comes afterwards is answered by it: its socket alone refuses a start whose lock file
// would lie elsewhere.
void TestInstanceLock::aFloodOfConnectionsIsWorkedThrough()
{
    QFETCH(Flood, flood);
    if (flood == FromAnotherUser && ::geteuid() != 0)
        QSKIP("acting as another user needs root");
    LockFolders first = m_folders;
    first.socketName = m_socketName;
    Instance running(first);
    QCOMPARE(running.result(), Result::Acquired);
    QCOMPARE(running.path(), lockIn(Runtime));

    const QByteArray name = m_socketName;
    // More than a listener's queue holds (4096), within a fifth of a second.
    const auto floodIt = [name] {
        QElapsedTimer clock;
        clock.start();
        for (int made = 0; made < 20000 && clock.elapsed() < 200;) {
            const int fd = connectTo(name);
            if (fd >= 0) {
                ::close(fd);
                ++made;
            }
        }
        return true;
    };
    std::vector<int> open;
    const auto closeOpen = qScopeGuard([&open] {
        for (const int fd : open)
            ::close(fd);
    });
    switch (flood) {
    case ClosedAtOnce:
        floodIt();
        break;
    case HeldOpenSilently:
        for (int i = 0; i < 300; ++i) {
            const int fd = connectTo(name);
            QVERIFY(fd >= 0);
            open.push_back(fd);
        }
        break;
    case FromAnotherUser: {
        const Helper flooder(nobody(), floodIt, nullptr, false);
        QVERIFY(flooder.ok());
        break;
    }
    }

    LockFolders second = first;
    second.runtime.clear();
    QElapsedTimer clock;
    clock.start();
    InstanceLock refused;
    QCOMPARE(refused.acquire(second), Result::HeldByAnother);
    QVERIFY(clock.elapsed() < answerLimitMs);
    QVERIFY(!refused.holdsSocket());
    QCOMPARE(describe(perUserFolder()), QStringLiteral("nothing"));
}

// Each refused start asks the running one to come forward, through its event loop; asks
// that come while one waits count as one, and another user's connection asks nothing.
void TestInstanceLock::aRefusedStartAsksTheHolderToComeForward()
{
    LockFolders folders = m_folders;
    folders.socketName = m_socketName;
    InstanceLock running;
    QCOMPARE(running.acquire(folders), Result::Acquired);
    QVERIFY(running.holdsSocket());
    int asked = 0;
    running.setOnAnotherStart([&asked] { ++asked; });

    {
        InstanceLock second;
        QCOMPARE(second.acquire(folders), Result::HeldByAnother);
    }
    QTRY_COMPARE(asked, 1);
    for (int i = 0; i < 3; ++i) {
        InstanceLock more;
        QCOMPARE(more.acquire(folders), Result::HeldByAnother);
    }
    QTRY_COMPARE(asked, 2);

    if (::geteuid() == 0) {
        const QByteArray name = m_socketName;
        // Closed without a word: no greeting, and end of file.
        const Helper other(
            nobody(),
            [name] {
                const int fd = connectTo(name);
                pollfd readable{fd, POLLIN, 0};
                char byte = 0;
                return fd >= 0 && ::poll(&readable, 1, 2000) == 1 && ::recv(fd, &byte, 1, 0) == 0;
            },
            nullptr, false);
        QVERIFY(other.ok());
    }
    QTest::qWait(300);
    QCOMPARE(asked, 2);
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
