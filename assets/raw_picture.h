// SPDX-License-Identifier: MIT
// The raw picture format the program embeds its pictures in, shared by the picture program
// that writes it (assets/draw/) and the program that reads it (ui/widgets/pictures.cpp): the magic
// "SRVP", width and height as little-endian 32-bit numbers, then the rows top to bottom in
// premultiplied RGBA, one byte a channel and no padding. Building an image straight on these
// bytes needs no decoder, so no image-format plugin is looked for or loaded at start.
#pragma once

namespace raw_picture {

inline constexpr char kMagic[] = "SRVP";
inline constexpr int kMagicSize = 4;
// Where the width and the height stand.
inline constexpr int kWidthOffset = 4;
inline constexpr int kHeightOffset = 8;
// The bytes before the first row.
inline constexpr int kHeaderSize = 12;
inline constexpr int kBytesPerPixel = 4;

} // namespace raw_picture
