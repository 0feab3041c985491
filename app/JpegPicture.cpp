/*
 * Decodes JPEG bytes held in memory into an RGB888 QImage with libjpeg, giving a null image on
 * empty input or any decode error. Fatal libjpeg errors reach ErrorExit, which jumps back to the
 * setjmp in DecodeJpeg, where the decompressor and any half-made image are freed. KvoPicture
 * decodes the bytes that KvoPictureJpeg gives.
 */
#include "app/JpegPicture.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit; it must not return, so it jumps back.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr info)
{
    // info->err points at errors.base, the first member of ErrorManager, so the cast reaches the
    // jump buffer.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg's messages are dropped instead of printed.
void OutputMessage(j_common_ptr) {}

}  // namespace

QImage DecodeJpeg(std::span<const unsigned char> data)
{
    if (data.empty())
        return {};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = OutputMessage;
    // Only plain data lives across the jump: the image is made after it cannot happen again.
    QImage* volatile image = nullptr;
    // setjmp gives nonzero only when ErrorExit jumps back here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // RGB output has three bytes per pixel, the same layout as a Format_RGB888 row.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = new QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                       QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    while (info.output_scanline < info.output_height) {
        // Each scanline is decoded straight into the image's own row.
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = *image;
    delete image;
    return result;
}

QImage KvoPicture()
{
    return DecodeJpeg(KvoPictureJpeg());
}
