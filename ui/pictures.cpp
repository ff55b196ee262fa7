// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <QIcon>
#include <QLabel>

namespace ui {

void showPicture(QLabel* box, Picture picture)
{
    // QIcon picks up the @2x file beside the named one by itself. One icon per picture for
    // the whole run: each new QIcon would fill the pixmap cache under fresh keys.
    static const QIcon smoking(QStringLiteral(":/assets/smoking.gif"));
    static const QIcon noSmoking(QStringLiteral(":/assets/no_smoking.gif"));
    const QIcon& icon = picture == Picture::SmokingMark ? smoking : noSmoking;
    box->setPixmap(icon.pixmap(QSize(44, 44), box->devicePixelRatioF()));
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace ui
