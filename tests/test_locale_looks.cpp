// SPDX-License-Identifier: MIT
// Every window as desktops in other locales draw it, and with other Japanese fonts installed.
// A desktop's locale and fonts are a process's from its start (fontconfig names each face in
// the locale's language, and Qt reads both once), so each case is drawn by a process of its
// own: this program, started again with that desktop's settings, draws every window into a
// folder and writes what it found there. The test compares what the processes drew.
//
// The locales come from the build's own folder (LOCPATH), which tests/support/make-locales.sh
// fills; the font sets are fontconfig configurations of the test's own over the installed
// fonts, which let through only the faces a case names.
#include "about/frmabout.h"
#include "cost_simulator/cost_simulator.h"
#include "cost_simulator/form3.h"
#include "support/cost_window_fixture.h"
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Set in the process that draws: the folder to draw into.
constexpr char kDrawInto[] = "SORAVEL_DRAW_WINDOWS_INTO";

const QStringList kWindows{u"main window"_s,    u"time-only strip"_s, u"cost window"_s,
                           u"version dialog"_s, u"exit question"_s,   u"give-up question"_s,
                           u"cost message"_s};

// The fixed clock time every drawing shows, so that the clock is compared as well.
const QString kClock = u"12:34:56"_s;

// ---- The drawing process -------------------------------------------------------------------

// The ink a control's caption puts into a box of the given size: the difference between the
// control drawn with its caption and without it, so that frames and gradients drop out.
qint64 captionInk(QWidget* control, QSize size)
{
    auto* label = qobject_cast<QLabel*>(control);
    auto* button = qobject_cast<QAbstractButton*>(control);
    const QString caption = label ? label->text() : button->text();
    const auto setCaption = [&](const QString& text) {
        if (label)
            label->setText(text);
        else
            button->setText(text);
    };
    const QSize designed = control->size();
    control->resize(size);
    const QImage with = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    setCaption(QString());
    const QImage without = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    setCaption(caption);
    control->resize(designed);
    qint64 ink = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            ink +=
                qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    }
    return ink;
}

// The captions of a window that its boxes cut off: those whose ink in the box falls short of
// what the same caption draws given room (wider, unless it wraps, and taller, unless it is a
// push button, whose shading follows its height). A caption that is whole draws all of it.
QStringList cutCaptions(QWidget* window)
{
    QStringList cut;
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        auto* label = qobject_cast<QLabel*>(control);
        auto* button = qobject_cast<QAbstractButton*>(control);
        const QString caption = label ? label->text() : button ? button->text() : QString();
        if (caption.isEmpty() || !control->isVisible())
            continue;
        const bool wraps = label && label->wordWrap();
        const QSize room =
            control->size() + QSize(wraps ? 0 : 200, qobject_cast<QPushButton*>(control) ? 0 : 100);
        const double whole = double(captionInk(control, control->size())) /
                             double(std::max<qint64>(1, captionInk(control, room)));
        if (whole < 0.995) {
            const QString name = control->objectName().isEmpty()
                                     ? QString::fromLatin1(control->metaObject()->className())
                                     : control->objectName();
            cut << u"%1 (%2 %)"_s.arg(name).arg(whole * 100, 0, 'f', 1);
        }
    }
    return cut;
}

struct Drawing
{
    QImage image;
    QStringList cut;
};

Drawing draw(QWidget* window)
{
    return {window->grab().toImage(), cutCaptions(window)};
}

// A message box as the program shows it, drawn while it is open and then closed.
Drawing drawBox(QWidget* parent, const QString& text, const QString& title, ui::Buttons buttons,
                ui::Icon icon = ui::Icon::None)
{
    Drawing drawing;
    ui::setMessageResponder(nullptr);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        drawing = draw(box);
        box->reject();
    });
    poll.start(10);
    ui::messageBox(parent, text, title, buttons, icon);
    ui::setMessageResponder(failUnscriptedBox);
    return drawing;
}

// The windows of the program, drawn as its users see them, with a result in each of the cost
// window's boxes: the period cost, pasted back as the target amount.
QHash<QString, Drawing> drawWindows(QStringList& boxes)
{
    QHash<QString, Drawing> drawn;
    {
        MainWindow main;
        if (!QTest::qWaitForWindowExposed(&main.window))
            return {};
        control<QLabel>(main.window, u"Label1"_s)->setText(kClock);
        drawn[u"main window"_s] = draw(&main.window);
        drawn[u"exit question"_s] = drawBox(&main.window, u"　　　終了してよろしいですか？"_s,
                                            u"確認"_s, ui::Buttons::OkCancel);
        drawn[u"give-up question"_s] =
            drawBox(&main.window, u"もう少し我慢できませんか？\r\n本当に断念しますか？"_s,
                    u"禁断症状？？？"_s, ui::Buttons::OkCancel, ui::Icon::Warning);
        main.start(u"5"_s);
        main.tick();
        main.timeOnly()->click();
        // The window shrinks to the strip once its layout has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        control<QLabel>(main.window, u"Label1"_s)->setText(kClock);
        drawn[u"time-only strip"_s] = draw(&main.window);
    }
    {
        CostSimulator simulator;
        Form3* w = simulator.show();
        if (!QTest::qWaitForWindowExposed(w))
            return {};
        // Any box the calculations put up is a fault here: recorded, and answered.
        ui::setMessageResponder([&boxes](const ui::MessageRequest& request) {
            boxes << request.text;
            return ui::Answer::Ok;
        });
        control<QRadioButton>(*w, u"Option7"_s)->click();
        control<QRadioButton>(*w, u"Option15"_s)->click();
        cigarettesADay(w)->setText(u"20"_s);
        upperCalculate(w)->click();
        targetAmount(w)->setText(periodCost(w)->text());
        lowerCalculate(w)->click();
        ui::setMessageResponder(failUnscriptedBox);
        drawn[u"cost window"_s] = draw(w);
        drawn[u"cost message"_s] =
            drawBox(w, u"たばこの単価が選択されていません"_s, u"確認"_s, ui::Buttons::Ok);
        w->close();
    }
    {
        frmAbout about;
        about.show();
        if (!QTest::qWaitForWindowExposed(&about))
            return {};
        drawn[u"version dialog"_s] = draw(&about);
    }
    flushDeletes();
    return drawn;
}

// The drawing process: the program's fonts set up as at its start, every window drawn into
// the folder, and a report of what was found: the face, and captions cut or boxes shown.
int drawInto(const QString& folder)
{
    ui::installJapaneseUi(*qApp);
    ui::useInstalledFormFamily(*qApp);
    QStringList boxes;
    const QHash<QString, Drawing> drawn = drawWindows(boxes);
    QStringList report{u"face "_s + QFontInfo(QApplication::font()).family()};
    for (const QString& box : boxes)
        report << u"box cost window: "_s + box;
    for (const QString& window : kWindows) {
        const Drawing drawing = drawn.value(window);
        if (!drawing.image.save(folder + u'/' + window + u".png"_s))
            return 1;
        for (const QString& cut : drawing.cut)
            report << u"cut "_s + window + u": "_s + cut;
    }
    QFile file(folder + u"/report.txt"_s);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(report.join(u'\n').toUtf8());
    return 0;
}

// ---- The test ------------------------------------------------------------------------------

// Lets through only the named faces of the installed fonts, and DejaVu Sans, which every
// Debian desktop has for Latin text. The system's font caches serve; a folder of the test's
// own takes any the configuration needs afresh.
QByteArray fontConfiguration(const QStringList& faces, const QString& cacheFolder)
{
    QString accepted;
    for (const QString& face : QStringList{u"DejaVu Sans"_s} + faces)
        accepted +=
            u"<pattern><patelt name=\"family\"><string>%1</string></patelt></pattern>"_s.arg(face);
    return u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
           "<fontconfig>\n"
           "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
           "  <dir>/usr/share/fonts</dir>\n"
           "  <cachedir>/var/cache/fontconfig</cachedir>\n"
           "  <cachedir>%1</cachedir>\n"
           "  "
           "<selectfont><rejectfont><pattern/></rejectfont><acceptfont>%2</acceptfont></"
           "selectfont>\n"
           "</fontconfig>\n"_s.arg(cacheFolder, accepted)
               .toUtf8();
}

struct Desktop
{
    QString locale;
    QStringList faces; // empty: every installed font
};

struct Drawn
{
    QHash<QString, QImage> windows;
    QString face;
    QStringList findings; // "cut WINDOW: control", "box WINDOW: text"
    QString failure;
};

// What the drawing process found in one window.
QStringList findingsIn(const Drawn& drawn, const QString& window)
{
    QStringList findings;
    for (const QString& finding : drawn.findings) {
        if (finding.section(u' ', 1).startsWith(window + u':'))
            findings << finding;
    }
    return findings;
}

} // namespace

Q_DECLARE_METATYPE(Desktop)

class TestLocaleLooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameInEveryLocale_data();
    void sameInEveryLocale();
    void wholeWithOtherFonts_data();
    void wholeWithOtherFonts();

private:
    const Drawn& drawnOn(const Desktop& desktop);

    QTemporaryDir m_folder;
    QHash<QString, Drawn> m_drawn;
};

void TestLocaleLooks::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QString locales = qEnvironmentVariable("LOCPATH");
    QVERIFY2(!locales.isEmpty(),
             "LOCPATH names no folder of locales (tests/support/make-locales.sh)");
    for (const QString& locale : {u"ja_JP.UTF-8"_s, u"ja_JP.eucJP"_s, u"de_DE.UTF-8"_s})
        QVERIFY2(QFile::exists(locales + u'/' + locale + u"/LC_CTYPE"_s), qPrintable(locale));
}

const Drawn& TestLocaleLooks::drawnOn(const Desktop& desktop)
{
    const QString key = desktop.locale + u' ' + desktop.faces.join(u'+');
    if (const auto found = m_drawn.constFind(key); found != m_drawn.constEnd())
        return *found;
    Drawn& drawn = m_drawn[key];
    const QString folder = m_folder.filePath(QString::number(m_drawn.size()));
    const QString home = folder + u"/home"_s;
    QDir().mkpath(home);
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(u"LC_"_s) || name == u"LANGUAGE"_s || name == u"FONTCONFIG_FILE"_s)
            environment.remove(name);
    }
    environment.insert(u"LANG"_s, desktop.locale);
    environment.insert(u"LC_ALL"_s, desktop.locale);
    // Nothing of the user's: no fonts of their own, no caches or settings written for them.
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(name), home);
    environment.remove(u"XDG_DATA_DIRS"_s);
    if (!desktop.faces.isEmpty()) {
        QFile configuration(folder + u"/fonts.conf"_s);
        if (!configuration.open(QIODevice::WriteOnly) ||
            configuration.write(fontConfiguration(desktop.faces, folder + u"/font-cache"_s)) < 0) {
            drawn.failure = u"cannot write a font configuration"_s;
            return drawn;
        }
        environment.insert(u"FONTCONFIG_FILE"_s, configuration.fileName());
    }
    environment.insert(QString::fromLatin1(kDrawInto), folder);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        drawn.failure = u"the drawing process did not finish"_s;
        return drawn;
    }
    QFile report(folder + u"/report.txt"_s);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !report.open(QIODevice::ReadOnly)) {
        drawn.failure = u"the drawing process failed (%1)"_s.arg(process.exitCode());
        return drawn;
    }
    for (const QString& line : QString::fromUtf8(report.readAll()).split(u'\n')) {
        if (line.startsWith(u"face "_s))
            drawn.face = line.mid(5);
        else if (!line.isEmpty())
            drawn.findings << line;
    }
    for (const QString& window : kWindows)
        drawn.windows[window] = QImage(folder + u'/' + window + u".png"_s);
    return drawn;
}

void TestLocaleLooks::sameInEveryLocale_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("locale");
    for (const QString& locale : {u"ja_JP.UTF-8"_s, u"ja_JP.eucJP"_s, u"en_US.UTF-8"_s,
                                  u"de_DE.UTF-8"_s, u"ar_EG.UTF-8"_s, u"fa_IR.UTF-8"_s}) {
        for (const QString& window : kWindows)
            QTest::addRow("%s, %s", qPrintable(window), qPrintable(locale)) << window << locale;
    }
}

// Pixel for pixel what the same window draws under C.UTF-8, the desktop's fonts as they are:
// the same face, the same captions, the same numbers written the same way.
void TestLocaleLooks::sameInEveryLocale()
{
    QFETCH(QString, window);
    QFETCH(QString, locale);
    const Drawn& reference = drawnOn({u"C.UTF-8"_s, {}});
    QVERIFY2(reference.failure.isEmpty(), qPrintable(reference.failure));
    const Drawn& drawn = drawnOn({locale, {}});
    QVERIFY2(drawn.failure.isEmpty(), qPrintable(drawn.failure));
    const QImage expected = reference.windows.value(window);
    const QImage image = drawn.windows.value(window);
    QVERIFY(!expected.isNull());
    QCOMPARE(image.size(), expected.size());
    QRect differing;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != expected.pixel(x, y)) {
                differing |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    QVERIFY2(count == 0,
             qPrintable(u"%1 pixels differ, within %2,%3 %4x%5 (face %6 against %7)"_s.arg(count)
                            .arg(differing.x())
                            .arg(differing.y())
                            .arg(differing.width())
                            .arg(differing.height())
                            .arg(drawn.face, reference.face)));
    const QStringList findings = findingsIn(drawn, window);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u"; "_s)));
}

void TestLocaleLooks::wholeWithOtherFonts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<QString>("face");
    struct FontSet
    {
        const char* name;
        QStringList faces;
        QString face; // as a Japanese desktop lists it
    };
    const FontSet sets[] = {
        {"IPA P Gothic and Noto Sans CJK",
         {u"IPAPGothic"_s, u"Noto Sans CJK JP"_s},
         u"IPA Pゴシック"_s},
        {"Noto Sans CJK alone", {u"Noto Sans CJK JP"_s}, u"Noto Sans CJK JP"_s},
        {"IPA Gothic alone", {u"IPAGothic"_s}, u"IPAゴシック"_s},
    };
    for (const FontSet& set : sets) {
        for (const QString& window : kWindows)
            QTest::addRow("%s, %s", qPrintable(window), set.name)
                << window << set.faces << set.face;
    }
}

// On a Japanese desktop that has only these faces: the program takes the one it prefers of
// them, every window keeps the size it has with the forms' own metrics, and no caption is cut.
void TestLocaleLooks::wholeWithOtherFonts()
{
    QFETCH(QString, window);
    QFETCH(QStringList, faces);
    QFETCH(QString, face);
    const Drawn& reference = drawnOn({u"C.UTF-8"_s, {}});
    QVERIFY2(reference.failure.isEmpty(), qPrintable(reference.failure));
    const Drawn& drawn = drawnOn({u"ja_JP.UTF-8"_s, faces});
    QVERIFY2(drawn.failure.isEmpty(), qPrintable(drawn.failure));
    QCOMPARE(drawn.face, face);
    const QStringList findings = findingsIn(drawn, window);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u"; "_s)));
    // The message boxes are as large as their texts need.
    if (!window.endsWith(u"question"_s) && !window.endsWith(u"message"_s))
        QCOMPARE(drawn.windows.value(window).size(), reference.windows.value(window).size());
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kDrawInto))
        return drawInto(qEnvironmentVariable(kDrawInto));
    TestLocaleLooks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_locale_looks.moc"
