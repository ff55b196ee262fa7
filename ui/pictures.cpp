// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <QIcon>
#include <QLabel>

namespace ui {

void showPicture(QLabel* box, Picture picture)
{
    // QIcon picks up the @2x file beside the named one by itself.
    const QIcon icon(picture == Picture::SmokingMark ? QStringLiteral(":/assets/smoking.gif")
                                                     : QStringLiteral(":/assets/no_smoking.gif"));
    box->setPixmap(icon.pixmap(QSize(44, 44), box->devicePixelRatioF()));
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace ui
