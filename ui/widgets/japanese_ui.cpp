// SPDX-License-Identifier: MIT
#include "ui/widgets/japanese_ui.h"

#include "ui/widgets/fitting.h"
#include "ui/widgets/installed_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace ui {

namespace {

// The family the forms name for their Japanese text.
constexpr char16_t kFormFontFamily[] = u"ＭＳ Ｐゴシック";

// The faces that stand in for the family where it is not installed, best first: those made to
// its metrics, which the forms' boxes fit as they are, then others, whose captions are fitted
// to the boxes (fitting.h).
struct Substitutes
{
    QStringList withFormMetrics;
    QStringList others;
};

#ifdef Q_OS_WIN
// A Windows whose language is not Japanese lists the family by its English name; where the
// Japanese fonts are not installed at all, the faces of the same kind that are.
Substitutes formFamilySubstitutes()
{
    return {{QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")},
            {QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI")}};
}
// Windows has no shared folder of Qt's translations: the program carries Qt's own texts.
QString translationsFolder()
{
    return QStringLiteral(":/translations");
}
#else
// IPA P Gothic has the metrics of the family, and so has Takao P Gothic, made from it.
Substitutes formFamilySubstitutes()
{
    return {{QStringLiteral("IPAPGothic"), QStringLiteral("TakaoPGothic")},
            {QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
             QStringLiteral("IPAGothic")}};
}
QString translationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
#endif

struct FormFace
{
    QString family; // as the font database finds it
    bool formMetrics;
};

// The first of the forms' family and its substitutes that is installed; the family as named
// where none is (Qt then finds what it can). Looked up once: a run adds no fonts.
const FormFace& formFace()
{
    static const FormFace face = [] {
        const QString family = QString::fromUtf16(kFormFontFamily);
        const Substitutes substitutes = formFamilySubstitutes();
        const QStringList withFormMetrics = QStringList{family} + substitutes.withFormMetrics;
        const QStringList listed = QFontDatabase::families();
        for (const QString& name : withFormMetrics + substitutes.others) {
            const QString found = native::listedNameOf(name, listed);
            if (!found.isEmpty())
                return FormFace{found, withFormMetrics.contains(name)};
        }
        return FormFace{family, false};
    }();
    return face;
}

QString installedFormFamily()
{
    return formFace().family;
}

} // namespace

void installJapaneseUi(QApplication& app)
{
    const QString family = QString::fromUtf16(kFormFontFamily);
    const Substitutes substitutes = formFamilySubstitutes();
    QFont::insertSubstitutions(family, substitutes.withFormMetrics + substitutes.others);
    QApplication::setFont(QFont(family, 9));

    // Only Qt's base texts (the standard buttons): the catalogue "qt_ja" would load every
    // Qt module's texts, multimedia's among them, which the program never shows.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), translationsFolder()))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void useInstalledFormFamily(QApplication& app)
{
    QFont font = app.font();
    if (font.families().value(0) == QString::fromUtf16(kFormFontFamily)) {
        font.setFamilies({installedFormFamily()});
        app.setFont(font);
    }
    if (!formFace().formMetrics)
        keepFormLineHeight();
}

bool installedFaceHasFormMetrics()
{
    return formFace().formMetrics;
}

void useInstalledFormFamily(QWidget* window)
{
    const QString family = QString::fromUtf16(kFormFontFamily);
    const QString installed = installedFormFamily();
    if (installed == family)
        return;
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        QFont font = control->font();
        if (control->testAttribute(Qt::WA_SetFont) && font.families().value(0) == family) {
            font.setFamilies({installed});
            control->setFont(font);
        }
    }
}

} // namespace ui
