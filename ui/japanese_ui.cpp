// SPDX-License-Identifier: MIT
#include "japanese_ui.h"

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
// Windows has the family itself wherever its Japanese fonts are installed; the substitutes
// serve only where they are not, IPA P Gothic (its metrics) if installed.
QStringList formFamilySubstitutes()
{
    return {QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI"), QStringLiteral("IPAPGothic")};
}
// Windows knows the family by its English name as well, which the list of installed families
// does not show: the controls keep the name and Qt finds the font behind it.
constexpr bool kControlsNameTheInstalledFamily = false;
// Windows has no shared folder of Qt's translations: the program carries Qt's own texts.
QString translationsFolder()
{
    return QStringLiteral(":/translations");
}
#else
// IPA P Gothic has the metrics of the family the forms were laid out with.
QStringList formFamilySubstitutes()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("IPAGothic")};
}
constexpr bool kControlsNameTheInstalledFamily = true;
QString translationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
#endif

// The first of the forms' family and its substitutes that is installed, as the font database
// spells it; the family as named where none is (Qt then finds what it can). Not through
// QFontDatabase::hasFamily(), which says yes to any name fontconfig has an alias for.
QString installedFormFamily()
{
    QString family = QString::fromUtf16(kFormFontFamily);
    if (!kControlsNameTheInstalledFamily)
        return family;
    const QStringList installed = QFontDatabase::families();
    // QFont::substitutes() gives the names in lower case.
    const QStringList candidates = QStringList{family} + QFont::substitutes(family);
    for (const QString& candidate : candidates) {
        for (const QString& name : installed) {
            if (name.compare(candidate, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    return family;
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
