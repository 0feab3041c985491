#pragma once

#include <QImage>

#include <span>

// Decodes a JPEG with libjpeg's decompression API; a null image when the data is no JPEG.
QImage DecodeJpeg(std::span<const unsigned char> data);

// The picture of the first tab.
std::span<const unsigned char> KvoPictureJpeg();
QImage KvoPicture();
