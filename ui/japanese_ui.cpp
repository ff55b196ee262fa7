// SPDX-License-Identifier: MIT
#include "japanese_ui.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

// The family the forms name for their Japanese text.
constexpr char16_t kFormFontFamily[] = u"ＭＳ Ｐゴシック";

} // namespace

void installJapaneseUi(QApplication& app)
{
    const QString family = QString::fromUtf16(kFormFontFamily);
#ifdef Q_OS_WIN
    // Windows has the family itself wherever its Japanese fonts are installed; the
    // substitutes serve only where they are not, IPA P Gothic (its metrics) if installed.
    QFont::insertSubstitutions(family, {QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI"),
                                        QStringLiteral("IPAPGothic")});
    // Windows has no shared folder of Qt's translations: the program carries Qt's own texts.
    const QString translations = QStringLiteral(":/translations");
#else
    // IPA P Gothic has the metrics of the family the forms were laid out with.
    QFont::insertSubstitutions(family,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("IPAGothic")});
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    QApplication::setFont(QFont(family, 9));

    // Only Qt's base texts (the standard buttons): the catalogue "qt_ja" would load every
    // Qt module's texts, multimedia's among them, which the program never shows.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), translations))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace ui
