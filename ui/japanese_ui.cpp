// SPDX-License-Identifier: MIT
#include "japanese_ui.h"

#include "fitting.h"
#include "installed_font.h"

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

#ifdef Q_OS_WIN
// A Windows whose language is not Japanese lists the family by its English name; where the
// Japanese fonts are not installed at all, the faces of the same kind that are.
QStringList formFamilySubstitutes()
{
    return {QStringLiteral("MS PGothic"), QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI"),
            QStringLiteral("IPAPGothic")};
}
// Windows has no shared folder of Qt's translations: the program carries Qt's own texts.
QString translationsFolder()
{
    return QStringLiteral(":/translations");
}
#else
// IPA P Gothic has the metrics of the family the forms were laid out with, and so have the
// faces made from it; the others need the room their captions are fitted to.
QStringList formFamilySubstitutes()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("TakaoPGothic"),
            QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("IPAGothic")};
}
QString translationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
#endif

// The first of the forms' family and its substitutes that is installed, by the name the font
// database lists it under; the family as named where none is (Qt then finds what it can).
QString installedFormFamily()
{
    const QString family = QString::fromUtf16(kFormFontFamily);
    const QString installed = native::installedFace(QStringList{family} + formFamilySubstitutes());
    return installed.isEmpty() ? family : installed;
}

} // namespace

void installJapaneseUi(QApplication& app)
{
    const QString family = QString::fromUtf16(kFormFontFamily);
    QFont::insertSubstitutions(family, formFamilySubstitutes());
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
    keepFormLineHeight();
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
