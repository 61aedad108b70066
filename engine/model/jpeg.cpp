#include "engine/model/jpeg.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// libjpeg's own error exit would end the process from inside the library. We jump back
// out instead, so the file is closed and the message names it before the program ends.
struct jpeg_error_jump {
    // Has to stay the first member: libjpeg keeps a pointer to it in cinfo->err, and
    // error_exit_jump casts that pointer back to the whole struct.
    jpeg_error_mgr std;
    std::jmp_buf back;
    char text[JMSG_LENGTH_MAX];
};

void error_exit_jump(j_common_ptr cinfo) {
    jpeg_error_jump* err = reinterpret_cast<jpeg_error_jump*>(cinfo->err);
    // Formatted before the jump, because the code at the jump target destroys cinfo first and uses
    // the text afterwards.
    err->std.format_message(cinfo, err->text);
    std::longjmp(err->back, 1);
}

// Corrupt-data warnings are not worth a message; the picture is used as decoded.
void output_message_trace(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    trace("jpeg: %s", text);
}

// The library's standard error manager, its errors jumping back to the caller's setjmp and its
// warnings traced.
jpeg_error_mgr* jump_errors(jpeg_error_jump& err) {
    jpeg_error_mgr* m = jpeg_std_error(&err.std);
    m->error_exit = error_exit_jump;
    m->output_message = output_message_trace;
    return m;
}

} // namespace

void jpeg_write(const char* path, int quality, const uint8_t* rgb, int width, int height,
                int prefixlen, const uint8_t* prefix) {
    std::FILE* f = file_open(path, "wb");
    if (!f) fatal("Error", "can't open %s (%s)\n", path, std::strerror(errno));
    jpeg_compress_struct cinfo;
    jpeg_error_jump err;
    cinfo.err = jump_errors(err);
    if (setjmp(err.back)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        fatal("Error", "JPEG error writing '%s': %s", path, err.text);
    }
    jpeg_create_compress(&cinfo);
    if (prefix && prefixlen > 0) std::fwrite(prefix, 1, static_cast<size_t>(prefixlen), f);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * 3 *
                                                      static_cast<size_t>(width));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

uint8_t* jpeg_read(const char* path, int offset, int* width, int* height) {
    std::FILE* f = file_open(path, "rb");
    if (!f) {
        notify("hey", "can't open %s (%s)", path, std::strerror(errno));
        return nullptr;
    }
    jpeg_decompress_struct cinfo;
    jpeg_error_jump err;
    // volatile: these change between setjmp and a possible longjmp back.
    uint8_t* volatile result = nullptr;
    cinfo.err = jump_errors(err);
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        mem_free(result);
        fatal("Error", "JPEG error in '%s': %s", path, err.text);
    }
    jpeg_create_decompress(&cinfo);
    if (offset > 0 && std::fseek(f, offset, SEEK_SET) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        fatal("Error", "'%s' is shorter than its %d-byte header", path, offset);
    }
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Refused here, before jpeg_start_decompress allocates for the whole picture.
    long long w = cinfo.image_width, h = cinfo.image_height;
    if (w * h > jpeg_max_pixels) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        fatal("Error", "'%s' is too large: %lld x %lld", path, w, h);
    }
    jpeg_start_decompress(&cinfo);
    int iw = static_cast<int>(cinfo.output_width), ih = static_cast<int>(cinfo.output_height);
    size_t rowbytes = static_cast<size_t>(iw) * 3;
    // One spare row: the library never writes past a row, but readers of the result may
    // round up to whole rows.
    result = static_cast<uint8_t*>(mem_alloc_zeroed(static_cast<int>(rowbytes * (ih + 1))));
    if (cinfo.output_components != 3) {
        notify("Error", "Image must 24bit");
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        *width = iw;
        *height = ih;
        return result;
    }
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(rowbytes), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        size_t r = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, row, 1);
        std::memcpy(result + r * rowbytes, row[0], rowbytes);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    *width = iw;
    *height = ih;
    return result;
}

int jpeg_components(const char* path, int offset) {
    std::FILE* f = file_open(path, "rb");
    if (!f) return 0;
    jpeg_decompress_struct cinfo;
    jpeg_error_jump err;
    cinfo.err = jump_errors(err);
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    int components = 0;
    if (offset <= 0 || std::fseek(f, offset, SEEK_SET) == 0) {
        jpeg_stdio_src(&cinfo, f);
        if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) components = cinfo.num_components;
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return components;
}
