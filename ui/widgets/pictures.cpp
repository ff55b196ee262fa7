// SPDX-License-Identifier: MIT
#include "ui/widgets/pictures.h"

#include "assets/raw_picture.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QResource>
#include <QtEndian>

namespace ui {

namespace {

// The pictures are embedded in the raw format (assets/raw_picture.h), converted from the
// assets when the program is built.
QImage embeddedImage(const QString& path)
{
    namespace raw = raw_picture;
    const QResource resource(path);
    const uchar* bytes = resource.data();
    if (!bytes || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < raw::kHeaderSize ||
        qstrncmp(reinterpret_cast<const char*>(bytes), raw::kMagic, raw::kMagicSize))
        return QImage();
    const int width = int(qFromLittleEndian<quint32>(bytes + raw::kWidthOffset));
    const int height = int(qFromLittleEndian<quint32>(bytes + raw::kHeightOffset));
    if (resource.size() != raw::kHeaderSize + qint64(width) * height * raw::kBytesPerPixel)
        return QImage();
    // The resource's bytes live as long as the program, so the image can use them in place.
    return QImage(bytes + raw::kHeaderSize, width, height, qsizetype(width) * raw::kBytesPerPixel,
                  QImage::Format_RGBA8888_Premultiplied);
}

QPixmap embeddedPixmap(const QString& path, qreal scale)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap = QPixmap::fromImage(embeddedImage(path));
        QPixmapCache::insert(path, pixmap);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

void showPicture(QLabel* box, Picture picture)
{
    const QString base = picture == Picture::SmokingMark ? QStringLiteral(":/pictures/smoking")
                                                         : QStringLiteral(":/pictures/no_smoking");
    // The nearest of the three drawings; the toolkit scales it the rest of the way.
    const qreal ratio = box->devicePixelRatioF();
    if (ratio >= 1.75)
        box->setPixmap(embeddedPixmap(base + QStringLiteral("@2x.raw"), 2));
    else if (ratio >= 1.25)
        box->setPixmap(embeddedPixmap(base + QStringLiteral("@1.5x.raw"), 1.5));
    else
        box->setPixmap(embeddedPixmap(base + QStringLiteral(".raw"), 1));
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QIcon programIcon(qreal devicePixelRatio)
{
    QIcon icon(embeddedPixmap(QStringLiteral(":/pictures/soravel.raw"), 1));
    if (devicePixelRatio > 1)
        icon.addPixmap(embeddedPixmap(QStringLiteral(":/pictures/soravel-64.raw"), 1));
    return icon;
}

} // namespace ui
