// SPDX-License-Identifier: MIT
//
// Draws the program's pictures: the smoking and no-smoking marks (palette GIFs with white as
// the transparent colour), the window icon (a 32 x 32 ICO in 24-bit colour with a 1-bit mask),
// larger PNG icons for the desktop, an SVG icon, and PNG marks at 1.5 and 2 times the size for
// high-DPI screens, whose smoke is drawn smooth rather than scaled from the 44-pixel steps.
// Run it with the output folder as its argument; the results are committed under assets/.
// With --raw it turns one of those files into the raw pixels the program embeds (the build
// does this), so that the program needs no image decoder at start.
//
// Qt writes neither GIF nor a 24-bit ICO, so both encoders are here. The GIF encoder sends
// every pixel as its own LZW code and clears the code table before it would grow a bit,
// which keeps it short and still gives a file every decoder reads.

#include "assets/raw_picture.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <utility>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Colours of the drawings.
const QColor kInk(0, 0, 0);
const QColor kTipPale(0xFE, 0xAA, 0xAB);
const QColor kTipRed(0xFE, 0x53, 0x54);
const QColor kMarkRing(0xFF, 0x00, 0x33);
const QColor kMarkBar(0xFE, 0x34, 0x34);
const QColor kIconRing(0xFE, 0x00, 0x32);
const QColor kIconInside(0xF3, 0xF3, 0xF4);
const QColor kIconBar(0xFD, 0x33, 0x33);
const QColor kIconGround(0xFE, 0xFE, 0xFE);

// The cigarette, its lit tip and two strands of smoke, in the marks' 44-pixel grid;
// `drop` moves it all down (the no-smoking mark carries it one pixel lower).
void drawCigarette(QPainter& p, int drop)
{
    p.save();
    p.translate(0, drop);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(6, 23, 28, 4), kInk);
    p.fillRect(QRect(35, 23, 1, 4), kTipPale);
    p.fillRect(QRect(36, 23, 1, 4), kTipRed);

    // Stepped strands: short vertical runs that shift sideways as they rise.
    const int strands[2][7][2] = {
        {{24, 20}, {23, 18}, {22, 16}, {23, 14}, {24, 12}, {23, 10}, {22, 8}},
        {{33, 20}, {34, 18}, {35, 16}, {34, 14}, {35, 12}, {36, 10}, {37, 8}}};
    for (const auto& strand : strands) {
        for (const auto& step : strand)
            p.fillRect(QRect(step[0], step[1] - 1, 1, 2), kInk);
        p.fillRect(QRect(strand[6][0], 7, 1, 1), kInk);
    }
    // Soften the steps with grey where the strand turns.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.6));
    for (const auto& strand : strands) {
        QPainterPath path(QPointF(strand[0][0] + 0.5, strand[0][1] + 0.5));
        for (int i = 1; i < 7; ++i)
            path.lineTo(strand[i][0] + 0.5, strand[i][1] - 0.5);
        p.drawPath(path);
    }
    p.restore();
}

// The same cigarette for drawings larger than its grid: the bar and tip as exact shapes and
// the smoke as smooth strands through the stepped design's turning points, so that nothing
// shows the 44-pixel grid once scaled up.
void drawSmoothCigarette(QPainter& p, int drop)
{
    p.save();
    p.translate(0, drop);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(6, 23, 28, 4), kInk);
    p.fillRect(QRectF(35, 23, 1, 4), kTipPale);
    p.fillRect(QRectF(36, 23, 1, 4), kTipRed);
    const QPointF strands[2][8] = {{{24.5, 21},
                                    {23.5, 18},
                                    {22.5, 16},
                                    {23.5, 14},
                                    {24.5, 12},
                                    {23.5, 10},
                                    {22.5, 8},
                                    {22.5, 7}},
                                   {{33.5, 21},
                                    {34.5, 18},
                                    {35.5, 16},
                                    {34.5, 14},
                                    {35.5, 12},
                                    {36.5, 10},
                                    {37.5, 8},
                                    {37.5, 7}}};
    p.setPen(QPen(kInk, 1.15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const auto& strand : strands) {
        // Through the midpoints with the turning points as controls: a smooth wave.
        QPainterPath path(strand[0]);
        for (int i = 1; i < 7; ++i)
            path.quadTo(strand[i], (strand[i] + strand[i + 1]) / 2);
        path.lineTo(strand[7]);
        p.drawPath(path);
    }
    p.restore();
}

void drawMarkDesign(QPainter& p, bool noSmoking, bool smooth)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(noSmoking ? kMarkRing : kInk, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 40, 40));
    if (smooth)
        drawSmoothCigarette(p, noSmoking ? 1 : 0);
    else
        drawCigarette(p, noSmoking ? 1 : 0);
    if (noSmoking) {
        // From the ring's inner edge at the upper left to its inner edge at the lower right.
        const qreal inner = 18 / std::sqrt(2.0);
        QPen bar(kMarkBar, 4, Qt::SolidLine, Qt::FlatCap);
        p.setPen(bar);
        p.drawLine(QPointF(22 - inner, 22 - inner), QPointF(22 + inner, 22 + inner));
    }
}

// A mark on white in its 44-pixel design, for the palette GIF.
QImage drawMark(bool noSmoking)
{
    QImage image(44, 44, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawMarkDesign(p, noSmoking, false);
    p.end();
    return image;
}

// A mark for a high-DPI screen: the design scaled by `scale` on a transparent ground, its
// edges blended by alpha rather than against white.
QImage drawSmoothMark(bool noSmoking, qreal scale)
{
    const int size = qRound(44 * scale);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    drawMarkDesign(p, noSmoking, true);
    p.end();
    return image;
}

// The window icon's design on a `size` square. The 32-pixel window icon keeps the marks'
// stepped smoke; the desktop's icons, drawn larger, get the smooth strands.
QImage drawIcon(int size, bool opaqueGround, bool smooth)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(opaqueGround ? kIconGround : QColor(Qt::transparent));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(kIconRing, 3));
    p.setBrush(kIconInside);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.save();
    p.translate(16, 16);
    p.scale(32.0 / 44.0, 32.0 / 44.0);
    p.translate(-22, -22);
    if (smooth)
        drawSmoothCigarette(p, 0);
    else
        drawCigarette(p, 0);
    p.restore();
    p.setPen(QPen(kIconBar, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6, 6), QPointF(26, 26));
    p.end();
    return image;
}

QString iconSvg()
{
    // The same design as drawIcon(), written out as vector shapes.
    return QStringLiteral(
        R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="14.5" fill="#f3f3f4" stroke="#fe0032" stroke-width="3"/>
  <g transform="translate(16 16) scale(0.72727) translate(-22 -22)">
    <rect x="6" y="23" width="28" height="4" fill="#000"/>
    <rect x="35" y="23" width="1" height="4" fill="#feaaab"/>
    <rect x="36" y="23" width="1" height="4" fill="#fe5354"/>
    <polyline points="24.5,20.5 23.5,17.5 22.5,15.5 23.5,13.5 24.5,11.5 23.5,9.5 22.5,7" fill="none" stroke="#000" stroke-width="1"/>
    <polyline points="33.5,20.5 34.5,17.5 35.5,15.5 34.5,13.5 35.5,11.5 36.5,9.5 37.5,7" fill="none" stroke="#000" stroke-width="1"/>
  </g>
  <line x1="6" y1="6" x2="26" y2="26" stroke="#fd3333" stroke-width="3"/>
</svg>
)svg");
}

// Reduces a drawing to `entries` colours, keeping the most used ones; white is always kept
// and always index 0, so that it can be the transparent colour.
QImage toPalette(const QImage& image, int entries)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QList<QRgb> colours = counts.keys();
    colours.removeAll(qRgb(255, 255, 255));
    std::sort(colours.begin(), colours.end(), [&](QRgb a, QRgb b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    QList<QRgb> table{qRgb(255, 255, 255)};
    table += colours.mid(0, entries - 1);
    while (table.size() < entries)
        table.append(qRgb(0, 0, 0));

    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            int best = 0;
            int bestDistance = INT_MAX;
            for (int i = 0; i < table.size(); ++i) {
                const int dr = qRed(c) - qRed(table[i]);
                const int dg = qGreen(c) - qGreen(table[i]);
                const int db = qBlue(c) - qBlue(table[i]);
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            indexed.setPixel(x, y, best);
        }
    }
    return indexed;
}

void putLe16(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void putLe32(QByteArray& out, quint32 v)
{
    putLe16(out, static_cast<int>(v & 0xffff));
    putLe16(out, static_cast<int>(v >> 16));
}

// A GIF89a whose colour table has exactly image.colorCount() entries (a power of two)
// and whose index 0 is transparent.
QByteArray encodeGif(const QImage& image)
{
    const int entries = image.colorCount();
    int bits = 1;
    while ((1 << bits) < entries)
        ++bits;

    QByteArray out("GIF89a");
    putLe16(out, image.width());
    putLe16(out, image.height());
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out.append(char(0)); // background index
    out.append(char(0)); // pixel aspect
    for (QRgb c : image.colorTable()) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append("\x21\xf9\x04\x01\x00\x00\x00\x00", 8); // transparent index 0
    out.append(char(0x2c));
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, image.width());
    putLe16(out, image.height());
    out.append(char(0));

    const int minCodeSize = std::max(bits, 2);
    const int clear = 1 << minCodeSize;
    const int width = minCodeSize + 1;
    const int runBeforeClear = clear - 4;
    QByteArray data;
    quint32 acc = 0;
    int accBits = 0;
    auto putCode = [&](int code) {
        acc |= quint32(code) << accBits;
        accBits += width;
        while (accBits >= 8) {
            data.append(char(acc & 0xff));
            acc >>= 8;
            accBits -= 8;
        }
    };
    int run = 0;
    putCode(clear);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (run == runBeforeClear) {
                putCode(clear);
                run = 0;
            }
            putCode(image.pixelIndex(x, y));
            ++run;
        }
    }
    putCode(clear + 1);
    if (accBits > 0)
        data.append(char(acc & 0xff));

    out.append(char(minCodeSize));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(char(0x3b));
    return out;
}

// One image, 24-bit colour, 1-bit mask with every pixel opaque.
QByteArray encodeIco(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const int rowXor = ((w * 3 + 3) / 4) * 4;
    const int rowAnd = ((w + 31) / 32) * 4;
    const int imageBytes = 40 + rowXor * h + rowAnd * h;

    QByteArray out;
    putLe16(out, 0);
    putLe16(out, 1);
    putLe16(out, 1);
    out.append(char(w));
    out.append(char(h));
    out.append(char(0)); // no palette
    out.append(char(0));
    putLe16(out, 1);  // planes
    putLe16(out, 24); // bits per pixel
    putLe32(out, imageBytes);
    putLe32(out, 22);

    putLe32(out, 40);
    putLe32(out, w);
    putLe32(out, h * 2);
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);
    putLe32(out, rowXor * h + rowAnd * h);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y);
            row.append(char(qBlue(c)));
            row.append(char(qGreen(c)));
            row.append(char(qRed(c)));
        }
        row.append(QByteArray(rowXor - row.size(), '\0'));
        out.append(row);
    }
    out.append(QByteArray(qsizetype(rowAnd) * h, '\0'));
    return out;
}

bool write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pixels of an image file as the program embeds them (assets/raw_picture.h).
QByteArray rawPixels(const QImage& image)
{
    namespace raw = raw_picture;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray out(raw::kMagic, raw::kMagicSize);
    putLe32(out, quint32(rgba.width()));
    putLe32(out, quint32(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgba.constScanLine(y)),
                   qsizetype(rgba.width()) * raw::kBytesPerPixel);
    return out;
}

int convertToRaw(const QString& from, const QString& to)
{
    const QImage image(from);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(from));
        return 1;
    }
    QFile file(to);
    const QByteArray bytes = rawPixels(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(to));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // It draws into images only and never shows a window, so it needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--raw") == 0)
        return convertToRaw(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n       %s --raw IMAGE RAW-FILE\n", argv[0],
                     argv[0]);
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    ok &= write(dir, QStringLiteral("smoking.gif"), encodeGif(toPalette(drawMark(false), 64)));
    ok &= write(dir, QStringLiteral("no_smoking.gif"), encodeGif(toPalette(drawMark(true), 128)));
    // GIF has no partial transparency, so the high-DPI marks are PNGs.
    for (const auto& [scale, suffix] : {std::pair{1.5, "@1.5x"}, std::pair{2.0, "@2x"}}) {
        ok &= write(dir, QStringLiteral("smoking%1.png").arg(QLatin1String(suffix)),
                    png(drawSmoothMark(false, scale)));
        ok &= write(dir, QStringLiteral("no_smoking%1.png").arg(QLatin1String(suffix)),
                    png(drawSmoothMark(true, scale)));
    }
    ok &= write(dir, QStringLiteral("soravel.ico"), encodeIco(drawIcon(32, true, false)));
    for (int size : {32, 48, 64, 128, 256})
        ok &= write(dir, QStringLiteral("icons/soravel-%1.png").arg(size),
                    png(drawIcon(size, false, true)));
    ok &= write(dir, QStringLiteral("icons/soravel.svg"), iconSvg().toUtf8());
    return ok ? 0 : 1;
}
