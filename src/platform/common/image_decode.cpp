// PNG and JPEG decoding to RGBA8, and PNG encoding for screenshots.
#include <png.h>
#include <zlib.h>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>

#include "platform/internal.h"

namespace plat {

namespace {

// Read position into the caller's bytes for libpng's read callback.
struct PngReader {
    const std::string* bytes;
    size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not return: it reaches PngError, which jumps back to the setjmp in DecodePNG.
    if (r->pos + n > r->bytes->size()) png_error(png, "truncated file");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

// The message goes into the err string that was passed as the error pointer, then the jump unwinds
// to DecodePNG.
void PngError(png_structp png, png_const_charp msg) {
    auto* err = static_cast<std::string*>(png_get_error_ptr(png));
    if (err) *err = msg;
    png_longjmp(png, 1);
}
// Warnings are dropped, and decoding goes on.
void PngWarn(png_structp, png_const_charp) {}

bool DecodePNG(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgba, std::string& err) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, PngError, PngWarn);
    if (!png) { err = "out of memory"; return false; }
    png_infop info = png_create_info_struct(png);
    PngReader rd{&bytes, 0};
    std::vector<png_bytep> rows;
    // Every libpng error after this point lands here. err keeps libpng's message, or a generic one
    // if there is none.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (err.empty()) err = "broken PNG";
        return false;
    }
    png_set_read_fn(png, &rd, PngRead);
    png_read_info(png, info);
    png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    // Each side must be between 1 and 16384 pixels, which caps the buffer at 1 GiB.
    if (pw == 0 || ph == 0 || pw > 16384 || ph > 16384) png_error(png, "unreasonable size");
    int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    // The transforms below bring every input to 8-bit RGBA. For example, a palette image with tRNS
    // becomes RGB plus alpha, and gray becomes RGB. An image with no alpha at all gets an opaque
    // 0xFF filler after each pixel.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // This combines the interlaced passes, so png_read_image returns the finished rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    w = int(pw);
    h = int(ph);
    rgba.assign(size_t(w) * h * 4, 0);
    rows.resize(h);
    // The row pointers point straight into rgba, so the image decodes in place.
    for (int y = 0; y < h; y++) rows[y] = rgba.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// mgr comes first, so the c->err pointer libjpeg passes back can be cast to JpegErr.
struct JpegErr {
    jpeg_error_mgr mgr;
    jmp_buf jb;
    char msg[JMSG_LENGTH_MAX];
};
// This replaces libjpeg's default exit: it keeps the formatted message and jumps back to
// DecodeJPEG.
void JpegExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErr*>(c->err);
    (*c->err->format_message)(c, e->msg);
    longjmp(e->jb, 1);
}
void JpegQuiet(j_common_ptr, int) {}

bool DecodeJPEG(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgba, std::string& err) {
    jpeg_decompress_struct cinfo;
    JpegErr jerr;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = JpegExit;
    jerr.mgr.emit_message = JpegQuiet;
    std::vector<uint8_t> row;
    if (setjmp(jerr.jb)) {
        err = jerr.msg;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // The output is forced to 3-byte RGB, whatever the source colour space is.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    w = int(cinfo.output_width);
    h = int(cinfo.output_height);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        err = "unreasonable size";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The buffer is filled with 255, and the loop copies only RGB, so alpha stays opaque.
    rgba.assign(size_t(w) * h * 4, 255);
    row.resize(size_t(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // y is taken before jpeg_read_scanlines advances output_scanline.
        int y = int(cinfo.output_scanline);
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        uint8_t* dst = rgba.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; x++) {
            dst[x * 4] = row[x * 3];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Each block of encoded output is appended to the string passed as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}
void PngFlush(png_structp) {}

}  // namespace

bool DecodeImage(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgba, std::string& err) {
    // PNG is recognised by its 8-byte signature and JPEG by the start-of-image bytes FF D8.
    if (bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0)
        return DecodePNG(bytes, w, h, rgba, err);
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8)
        return DecodeJPEG(bytes, w, h, rgba, err);
    err = "neither PNG nor JPEG";
    return false;
}

// what names the kind of image in the log lines, such as a font page or a picture.
bool DecodeImageFile(const std::string& path, const std::string& what, int& w, int& h,
                     std::vector<uint8_t>& rgba) {
    auto bytes = LoadBytes(path);
    if (!bytes) {
        DebugLog(what + " not found: " + path);
        return false;
    }
    std::string err;
    if (!DecodeImage(*bytes, w, h, rgba, err)) {
        DebugLog(what + " cannot be read: " + path + " (" + err + ")");
        return false;
    }
    return true;
}

bool EncodePNG(const std::vector<uint8_t>& rgba, int w, int h, int compression, std::string& out) {
    // The buffer must hold at least w*h tightly packed RGBA pixels.
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // On a libpng error, out may hold a partly written PNG.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    out.clear();
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    // compression is the zlib level, 0 for none up to 9 for smallest.
    png_set_compression_level(png, compression);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are written top to bottom, each w*4 bytes with no padding.
    for (int y = 0; y < h; y++)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace plat
