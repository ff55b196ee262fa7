// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <QLabel>
#include <QPixmap>

namespace ui {

void showPicture(QLabel* box, Picture picture)
{
    const QString base = picture == Picture::SmokingMark ? QStringLiteral(":/assets/smoking")
                                                         : QStringLiteral(":/assets/no_smoking");
    // Only the drawing the screen needs is decoded; QPixmap keeps it cached by its path, so a
    // window opened again costs nothing.
    QPixmap pixmap;
    if (box->devicePixelRatioF() > 1 && pixmap.load(base + QStringLiteral("@2x.gif")))
        pixmap.setDevicePixelRatio(2);
    else
        pixmap.load(base + QStringLiteral(".gif"));
    box->setPixmap(pixmap);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace ui
