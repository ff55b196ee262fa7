// SPDX-License-Identifier: MIT
// Starts the real program, with no graphical session or with sessions that cannot be reached,
// and reads what it says and how it ends.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Expected standard error in full, newline included. refusesWithOneLine() compares it byte for
// byte, so a changed word or an extra line printed by Qt fails the test.
const QByteArray noSessionLine = "soravel: needs a graphical desktop session, but neither DISPLAY "
                                 "nor WAYLAND_DISPLAY is set\n";

// Qt's words when it gives up on every platform plugin it tried, and its advice.
const QByteArray qtGaveUp = "no Qt platform plugin could be initialized";
const QByteArray qtAdvice = "Reinstalling";

// The kernel lists each file mapped into a process in /proc/PID/maps, so a plugin that has been
// loaded shows up there by its path. When the list cannot be opened, as after the process has
// ended, the answer is false, and a caller that polls simply asks again until its timeout.
bool hasMapped(qint64 pid, const QByteArray& library)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// Most tests here take their environment and arguments from the data row, run the program through
// start(), wait for its end and compare exit status, exit code and output. The limit test starts
// the process itself, because its rows carry a resource limit instead. One QProcess serves all
// rows, so each row has to leave it stopped for the next.
class TestNoDisplay : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void leavesAChosenPlatformToQt_data();
    void leavesAChosenPlatformToQt();
    void unreachableDisplayGivesOneLine_data();
    void unreachableDisplayGivesOneLine();
    void tightLimitGivesOneLine_data();
    void tightLimitGivesOneLine();
    void missingWaylandPluginIsNamed_data();
    void missingWaylandPluginIsNamed();
    void cleanup();
    void cleanupTestCase();

private:
    void addColumns();
    void start(const QString& program);
    void start();

    // Made once with the test object and shared by all rows; the destructor removes it with its
    // contents.
    QTemporaryDir m_runtime;
    // The program keeps its one-instance lock in /run/user/UID, or where the system has none,
    // in /tmp/soravel-UID, whatever the environment says: a folder these runs made there is
    // taken away again.
    QString m_lockFolder = u"/tmp/soravel-%1"_s.arg(getuid());
    bool m_lockFolderWasThere = false;
    QProcess m_program;
};

void TestNoDisplay::initTestCase()
{
    // Has to be noted before the first run, since afterwards a folder made by these tests looks
    // the same as one that the user's own program already had.
    m_lockFolderWasThere = QFileInfo::exists(m_lockFolder);
}

void TestNoDisplay::cleanupTestCase()
{
    if (!m_lockFolderWasThere)
        QDir(m_lockFolder).removeRecursively();
}

void TestNoDisplay::init()
{
    // When the folder could not be made, a failure here keeps the test function of that row from
    // running, so no program starts without its own runtime folder.
    QVERIFY(m_runtime.isValid());
}

void TestNoDisplay::cleanup()
{
    // A failed check returns from the test function at once and may leave the program running.
    // This runs after failures too, and stops the program so that the next row can start the same
    // QProcess again.
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
}

// Declares the two columns that start() fetches by name. A data function whose test calls either
// overload of start() must call this before adding rows, and its rows give environment and
// arguments first, before any column added later.
void TestNoDisplay::addColumns()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
}

void TestNoDisplay::start()
{
    const QString program = qEnvironmentVariable("SORAVEL_PROGRAM");
    QVERIFY2(!program.isEmpty(), "SORAVEL_PROGRAM names no program");
    start(program);
}

// Runs the program with none of the session's own display settings, a runtime folder of this
// test, and no core file when Qt aborts.
void TestNoDisplay::start(const QString& program)
{
    // QFETCH reads the current row by column name, which is why it works in a helper as well as in
    // the test function itself.
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed rather than set to an empty text, because a variable that is set but empty is a case
    // of its own, which some rows ask for.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    // Inserted last, so a row's settings win over the removals and the runtime folder above. The
    // text splits at the first equals sign: "DISPLAY=:65533" gives DISPLAY and ":65533", and
    // "DISPLAY=" gives DISPLAY with an empty value.
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    m_program.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so the limit binds the program and leaves the test
    // process as it was. It must be set before m_program.start().
    m_program.setChildProcessModifier([] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    });
    m_program.start(program, arguments);
    // Success means only that the program was executed; how far it has got is for the caller to
    // find out.
    QVERIFY2(m_program.waitForStarted(), qPrintable(m_program.errorString()));
}

void TestNoDisplay::refusesWithOneLine_data()
{
    addColumns();
    QTest::newRow("nothing set") << QStringList() << QStringList();
    // Variables that are set but empty count as unset: the same refusal is expected as with
    // neither present.
    QTest::newRow("both displays empty")
        << QStringList{u"DISPLAY="_s, u"WAYLAND_DISPLAY="_s} << QStringList();
    QTest::newRow("QT_QPA_PLATFORM empty") << QStringList{u"QT_QPA_PLATFORM="_s} << QStringList();
    // The option is the last argument, so no platform is chosen and the refusal still applies. The
    // next row is the reverse: a platform's name alone, without the option, chooses nothing
    // either.
    QTest::newRow("-platform without a name") << QStringList() << QStringList{u"-platform"_s};
    QTest::newRow("a name without -platform") << QStringList() << QStringList{u"offscreen"_s};
}

void TestNoDisplay::refusesWithOneLine()
{
    start();
    QVERIFY(m_program.waitForFinished(20000));
    // Checked before the exit code, which means something only after a normal exit. An abort
    // inside Qt would show here as a crash.
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    QCOMPARE(m_program.readAllStandardError(), noSessionLine);
    QCOMPARE(m_program.readAllStandardOutput(), QByteArray());
}

void TestNoDisplay::leavesAChosenPlatformToQt_data()
{
    addColumns();
    QTest::newRow("offscreen in QT_QPA_PLATFORM")
        << QStringList{u"QT_QPA_PLATFORM=offscreen"_s} << QStringList();
    QTest::newRow("offscreen after -platform")
        << QStringList() << QStringList{u"-platform"_s, u"offscreen"_s};
    QTest::newRow("offscreen after --platform")
        << QStringList() << QStringList{u"--platform"_s, u"offscreen"_s};
}

// The program gets as far as Qt loading the chosen plugin, and keeps running.
void TestNoDisplay::leavesAChosenPlatformToQt()
{
    start();
    // Polled, because the plugin is loaded some time after the process has started. The process id
    // is asked for anew at each try; it is 0 once the program has ended, and then the check stays
    // false until the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(hasMapped(m_program.processId(), "libqoffscreen.so"), 20000);
    QCOMPARE(m_program.state(), QProcess::Running);
    // Nothing else would end the program, so the test kills it, and therefore looks at neither its
    // exit status nor its code.
    m_program.kill();
    QVERIFY(m_program.waitForFinished(5000));
    // Searches for the refusal instead of expecting empty output, so other messages on standard
    // error do not fail the test.
    QVERIFY(!m_program.readAllStandardError().contains(noSessionLine));
}

void TestNoDisplay::unreachableDisplayGivesOneLine_data()
{
    addColumns();
    // The text expected between "tried " and the closing parenthesis, with values in double quotes
    // as the program prints them.
    QTest::addColumn<QByteArray>("tried");
    QTest::newRow("DISPLAY names no server")
        << QStringList{u"DISPLAY=:65533"_s} << QStringList() << QByteArray("DISPLAY=\":65533\"");
    QTest::newRow("DISPLAY is garbage")
        << QStringList{u"DISPLAY=garbage"_s} << QStringList() << QByteArray("DISPLAY=\"garbage\"");
    QTest::newRow("WAYLAND_DISPLAY names no compositor")
        << QStringList{u"WAYLAND_DISPLAY=soravel-no-compositor"_s} << QStringList()
        << QByteArray("WAYLAND_DISPLAY=\"soravel-no-compositor\"");
    QTest::newRow("-display names no server")
        << QStringList() << QStringList{u"-display"_s, u":65533"_s}
        << QByteArray("-display \":65533\"");
    QTest::newRow("xcb chosen, no display")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s} << QStringList() << QByteArray("platform \"xcb\"");
    // The chosen platform is named first and the display variable after it, separated by a comma.
    QTest::newRow("wayland chosen, no compositor")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"WAYLAND_DISPLAY=soravel-none"_s}
        << QStringList() << QByteArray("platform \"wayland\", WAYLAND_DISPLAY=\"soravel-none\"");
    // The platform is quoted whole, with the parameters after its colon, just as it was given.
    QTest::newRow("linuxfb without a framebuffer")
        << QStringList() << QStringList{u"-platform"_s, u"linuxfb:fb=/nonexistent/fb0"_s}
        << QByteArray("platform \"linuxfb:fb=/nonexistent/fb0\"");
    // A display is set here as well, yet the chosen platform is not passed over in its favour:
    // both are named as tried.
    QTest::newRow("no such platform plugin")
        << QStringList{u"DISPLAY=:65533"_s} << QStringList{u"-platform"_s, u"soravel-none"_s}
        << QByteArray("platform \"soravel-none\", DISPLAY=\":65533\"");
}

// One line naming what was tried and exit status 1: no abort, none of Qt's advice.
void TestNoDisplay::unreachableDisplayGivesOneLine()
{
    QFETCH(QByteArray, tried);
    start();
    QVERIFY(m_program.waitForFinished(20000));
    const QByteArray said = m_program.readAllStandardError();
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    QCOMPARE(said,
             "soravel: cannot open a window: no display could be reached (tried " + tried + ")\n");
    QVERIFY(!said.contains(qtGaveUp) && !said.contains(qtAdvice));
}

void TestNoDisplay::tightLimitGivesOneLine_data()
{
    // These rows have no environment or arguments columns, so their test cannot use start().
    QTest::addColumn<int>("resource");
    QTest::addColumn<qulonglong>("limit");
    QTest::addColumn<QByteArray>("said");

    QTest::newRow("ulimit -n 8") << int(RLIMIT_NOFILE) << qulonglong(8)
                                 << QByteArray("too few file descriptors: ulimit -n is 8, ");
    // ulimit counts in units of 1024 bytes and setrlimit() in bytes: 100000 kB becomes 102,400,000
    // bytes, and the message must give the figure in kB again.
    QTest::newRow("ulimit -v 100000") << int(RLIMIT_AS) << qulonglong(100000) * 1024
                                      << QByteArray("not enough memory: ulimit -v is 100000 kB, ");
    QTest::newRow("ulimit -d 10000") << int(RLIMIT_DATA) << qulonglong(10000) * 1024
                                     << QByteArray("not enough memory: ulimit -d is 10000 kB, ");
    QTest::newRow("ulimit -s 64") << int(RLIMIT_STACK) << qulonglong(64) * 1024
                                  << QByteArray("not enough stack: ulimit -s is 64 kB, ");
}

// Limits that leave too little for a run are said in one line before anything can fail on
// them, whatever platform was chosen.
void TestNoDisplay::tightLimitGivesOneLine()
{
    QFETCH(int, resource);
    QFETCH(qulonglong, limit);
    QFETCH(QByteArray, said);
    const QString program = qEnvironmentVariable("SORAVEL_PROGRAM");
    if (resource == RLIMIT_AS || resource == RLIMIT_DATA) {
        QFile binary(program);
        QVERIFY(binary.open(QIODevice::ReadOnly));
        // The runtime's entry symbol appears by name in a binary built with the sanitizer. Only
        // the two memory limits are skipped for it; the descriptor and stack rows still run.
        if (binary.readAll().contains("__asan_init"))
            QSKIP("AddressSanitizer's own allocator takes far more memory than any such limit");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform that needs no display, so the limit is the only thing left to stop the program.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    m_program.setProcessEnvironment(env);
    m_program.setChildProcessModifier([resource, limit] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        // Soft and hard limit are both lowered, so that an ordinary process cannot raise the soft
        // one again.
        const rlimit tight{limit, limit};
        setrlimit(resource, &tight);
    });
    m_program.start(program, {});
    QVERIFY2(m_program.waitForStarted(), qPrintable(m_program.errorString()));
    QVERIFY(m_program.waitForFinished(20000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    const QByteArray line = m_program.readAllStandardError();
    // Only the beginning and end are fixed; what follows the figure may vary. The newline at the
    // end together with a count of one proves a single line.
    QVERIFY2(line.startsWith("soravel: the main window could not be shown (" + said) &&
                 line.endsWith(")\n") && line.count('\n') == 1,
             line.constData());
}

void TestNoDisplay::missingWaylandPluginIsNamed_data()
{
    addColumns();
    QTest::addColumn<QByteArray>("line");
    // Beginning shared by the rows that expect the missing plugin to be named; each appends what
    // was tried and the closing parenthesis.
    const QByteArray missing = "soravel: cannot open a window: Qt's Wayland platform plugin is "
                               "missing; install the package qt6-wayland (tried ";
    QTest::newRow("compositor named, no X display")
        << QStringList{u"WAYLAND_DISPLAY=soravel-no-compositor"_s} << QStringList()
        << missing + "WAYLAND_DISPLAY=\"soravel-no-compositor\")\n";
    QTest::newRow("compositor named, X display gone")
        << QStringList{u"WAYLAND_DISPLAY=soravel-no-compositor"_s, u"DISPLAY=:65533"_s}
        << QStringList()
        << missing + "DISPLAY=\":65533\", WAYLAND_DISPLAY=\"soravel-no-compositor\")\n";
    QTest::newRow("wayland chosen")
        << QStringList{u"WAYLAND_DISPLAY=soravel-none"_s}
        << QStringList{u"-platform"_s, u"wayland"_s}
        << missing + "platform \"wayland\", WAYLAND_DISPLAY=\"soravel-none\")\n";
    // Without a Wayland socket the plugin is beside the point.
    QTest::newRow("X display alone")
        << QStringList{u"DISPLAY=:65533"_s} << QStringList()
        << QByteArray("soravel: cannot open a window: no display could be reached (tried "
                      "DISPLAY=\":65533\")\n");
}

// A machine without Qt's Wayland plugin, made for the test without touching the system's: a
// copy of the program whose qt.conf points Qt at a plugin folder that holds every platform
// plugin of the system's but Wayland's.
void TestNoDisplay::missingWaylandPluginIsNamed()
{
    QFETCH(QByteArray, line);
    const QString installed = qEnvironmentVariable("SORAVEL_QT_PLUGINS");
    QVERIFY2(QDir(installed).exists(u"platforms"_s), "SORAVEL_QT_PLUGINS names no plugin folder");
    QTemporaryDir machine;
    QVERIFY(machine.isValid());
    const QDir root(machine.path());
    QVERIFY(root.mkpath(u"plugins/platforms"_s));
    const QFileInfoList platforms =
        QDir(installed + u"/platforms"_s).entryInfoList({u"*.so"_s}, QDir::Files);
    int kept = 0;
    for (const QFileInfo& plugin : platforms) {
        // Matched by part of the name, since Qt may install several platform plugins for Wayland.
        if (plugin.fileName().contains(u"wayland"_s))
            continue;
        // The target has to be absolute, because a relative one would be looked up from the folder
        // that holds the link.
        QVERIFY(QFile::link(plugin.absoluteFilePath(),
                            root.filePath(u"plugins/platforms/"_s + plugin.fileName())));
        ++kept;
    }
    // At least one plugin must remain, and at least one must have been left out. Without the
    // second condition the test would say nothing about a removed Wayland plugin.
    QVERIFY2(kept > 0 && kept < platforms.size(), "the plugin folder holds no Wayland plugin");
    // Qt looks for qt.conf in the folder of the running executable, so it must lie beside the
    // copied program.
    QFile conf(root.filePath(u"qt.conf"_s));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[Paths]\nPlugins=" + root.filePath(u"plugins"_s).toUtf8() + '\n');
    // Closing writes out the buffered text before the program reads the file.
    conf.close();
    const QString program = root.filePath(u"soravel"_s);
    // A copy and not a link: Qt on Linux finds the executable's real folder through links and
    // would miss this qt.conf. The copy keeps the permissions, so it can be executed.
    QVERIFY(QFile::copy(qEnvironmentVariable("SORAVEL_PROGRAM"), program));

    start(program);
    QVERIFY(m_program.waitForFinished(20000));
    const QByteArray said = m_program.readAllStandardError();
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    QCOMPARE(said, line);
}

// The test itself needs no display: it runs with a QCoreApplication, and only the started program
// deals with windows.
QTEST_GUILESS_MAIN(TestNoDisplay)
#include "test_no_display.moc"
