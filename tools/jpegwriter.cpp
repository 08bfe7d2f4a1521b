// JPEG output through libjpeg directly, so the encoder settings (baseline,
// JFIF, fixed quality) are pinned here and do not depend on which image
// plugins the Qt installation happens to ship.

#include "imagegen.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace imagegen {
namespace {

// libjpeg's default error_exit terminates the process; we unwind back to
// the caller instead so a failed write is reported like any other I/O error.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Everything the compressor touches lives in this struct and is reached
// through a pointer, so nothing held in a register can be clobbered by the
// longjmp.
struct JpegJob {
    FILE *file;
    const unsigned char *pixels;
    qsizetype stride;
    int width;
    int height;
    int quality;
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
};

bool compress(JpegJob *job)
{
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = jpegErrorExit;
    job->err.message[0] = '\0';
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }

    jpeg_create_compress(&job->cinfo);
    jpeg_stdio_dest(&job->cinfo, job->file);
    job->cinfo.image_width = static_cast<JDIMENSION>(job->width);
    job->cinfo.image_height = static_cast<JDIMENSION>(job->height);
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job->cinfo);
    // force_baseline keeps every quantiser within 8 bits, so any decoder can
    // read the file.
    jpeg_set_quality(&job->cinfo, job->quality, TRUE);
    job->cinfo.density_unit = 1; // dots per inch
    job->cinfo.X_density = 72;
    job->cinfo.Y_density = 72;

    jpeg_start_compress(&job->cinfo, TRUE);
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        // libjpeg's API is not const-correct; it only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(job->pixels + job->stride * job->cinfo.next_scanline);
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

} // namespace

bool saveJpeg(const QImage &image, const QString &path, int quality, QString *error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const QByteArray nativePath = QFile::encodeName(path);

    FILE *file = std::fopen(nativePath.constData(), "wb");
    if (!file) {
        if (error)
            *error = QStringLiteral("cannot open %1 for writing").arg(path);
        return false;
    }

    JpegJob job{};
    job.file = file;
    job.pixels = rgb.constBits();
    job.stride = rgb.bytesPerLine();
    job.width = rgb.width();
    job.height = rgb.height();
    job.quality = quality;

    const bool encoded = compress(&job);
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        // A truncated JPEG would otherwise be picked up as a valid asset.
        QFile::remove(path);
        if (error) {
            *error = encoded ? QStringLiteral("error while writing %1").arg(path)
                             : QStringLiteral("JPEG encoder failed for %1: %2")
                                   .arg(path, QString::fromLocal8Bit(job.err.message));
        }
        return false;
    }
    return true;
}

} // namespace imagegen
