/*
 * Encodes RGB pictures of one size into an MPEG-1 video stream in memory, through libavcodec. A
 * successful open builds the encoder, each add converts a picture to 4:2:0 planes and collects the
 * packets that are ready, and finish flushes the rest and hands over the bytes. Without an open
 * encoder, add returns false and finish returns nothing. A single call at the end does the whole
 * sequence for a list of pictures.
 */
#include "content/writers/mpeg_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace {

constexpr std::uint8_t sequence_end[4] = {0x00, 0x00, 0x01, 0xB7};

// ITU-R BT.601 studio range, in integers so that every machine gives the same planes.
inline std::uint8_t luma(int r, int g, int b) {
    // Black gives 16 and white 235: the factors add up to 220, and (220 * 255 + 128) >> 8 is 219.
    return static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
// The factors of both chroma formulas sum to zero, so any grey gives 128. Pure blue reaches 240
// here.
inline std::uint8_t chroma_b(int r, int g, int b) {
    return static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}
inline std::uint8_t chroma_r(int r, int g, int b) {
    return static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

} // namespace

// Owns the encoder objects. The free functions accept null pointers, so a half-built impl can be
// destroyed when open fails midway.
struct mpeg_writer::impl {
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<std::uint8_t> out;
    std::int64_t pts = 0;
    bool end = true;

    ~impl() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
    // Moves finished packets into out. EAGAIN (more input wanted) and EOF (fully flushed) are the
    // normal ways to stop; other errors return false.
    bool drain() {
        for (;;) {
            const int r = avcodec_receive_packet(ctx, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            out.insert(out.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
};

// Defined here, where impl is a complete type, as destroying p_ requires.
mpeg_writer::mpeg_writer() = default;
mpeg_writer::~mpeg_writer() = default;

bool mpeg_writer::open(int width, int height, const mpeg_options& o) {
    // Drops any stream in progress. The new one is built in a local and moved into p_ last, so a
    // failure leaves the writer closed.
    p_.reset();
    // Chroma planes are half size, hence even dimensions; 4095 is the largest value of the 12-bit
    // size fields in the sequence header.
    if (width < 2 || height < 2 || width % 2 || height % 2 || width > 4095 || height > 4095)
        return false;
    av_log_set_level(AV_LOG_ERROR); // a refused setting is reported by the result
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!codec) return false;
    auto p = std::make_unique<impl>();
    p->ctx = avcodec_alloc_context3(codec);
    p->frame = av_frame_alloc();
    p->packet = av_packet_alloc();
    if (!p->ctx || !p->frame || !p->packet) return false;
    AVCodecContext* c = p->ctx;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, which lets add simply count pts up by one.
    c->time_base = AVRational{1, o.fps};
    c->framerate = AVRational{o.fps, 1};
    c->gop_size = o.gop < 1 ? 1 : o.gop;
    c->max_b_frames = 0;
    // One thread and the bit-exact flag help equal input give equal bytes.
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // Quality is held within 1 to 31, so 40 acts as 31, then scaled to libavcodec's lambda units.
    c->global_quality = FF_QP2LAMBDA * (o.quality < 1 ? 1 : o.quality > 31 ? 31 : o.quality);
    // 15 a second has no code in the standard's table; the common extension's code for it
    // (which libmpeg2 reads) is written instead.
    if (o.fps == 15) c->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    if (avcodec_open2(c, codec, nullptr) < 0) return false;
    // Format and size have to be set before av_frame_get_buffer, which derives the planes from
    // them.
    p->frame->format = c->pix_fmt;
    p->frame->width = width;
    p->frame->height = height;
    if (av_frame_get_buffer(p->frame, 0) < 0) return false;
    p->end = o.end;
    p_ = std::move(p);
    return true;
}

// The caller must supply width * height * 3 bytes; only a null pointer is caught.
bool mpeg_writer::add(const std::uint8_t* rgb) {
    if (!p_ || !rgb) return false;
    AVFrame* f = p_->frame;
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame
    // its own copy before it is overwritten.
    if (av_frame_make_writable(f) < 0) return false;
    const int w = f->width, h = f->height;
    for (int y = 0; y < h; ++y) {
        // Rows are linesize apart, which can exceed the width because of padding.
        std::uint8_t* yrow = f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0];
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = rgb + (static_cast<size_t>(y) * w + x) * 3;
            yrow[x] = luma(px[0], px[1], px[2]);
        }
    }
    // Each chroma sample is the mean of its 2 x 2 pixels.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* urow = f->data[1] + static_cast<std::ptrdiff_t>(y) * f->linesize[1];
        std::uint8_t* vrow = f->data[2] + static_cast<std::ptrdiff_t>(y) * f->linesize[2];
        for (int x = 0; x < w / 2; ++x) {
            int r = 0, g = 0, b = 0;
            // k / 2 picks the row and k % 2 the column: for x = 1, y = 0 these are pixels 2 and 3
            // of rows 0 and 1.
            for (int k = 0; k < 4; ++k) {
                const std::uint8_t* px =
                    rgb + (static_cast<size_t>(2 * y + k / 2) * w + 2 * x + k % 2) * 3;
                r += px[0];
                g += px[1];
                b += px[2];
            }
            // Adding 2 rounds to nearest: a sum of 10 gives 3.
            urow[x] = chroma_b((r + 2) / 4, (g + 2) / 4, (b + 2) / 4);
            vrow[x] = chroma_r((r + 2) / 4, (g + 2) / 4, (b + 2) / 4);
        }
    }
    f->pts = p_->pts++;
    // The fixed quantiser is taken from each picture (the context's setting alone is ignored).
    f->quality = p_->ctx->global_quality;
    return avcodec_send_frame(p_->ctx, f) >= 0 && p_->drain();
}

std::vector<std::uint8_t> mpeg_writer::finish() {
    if (!p_) return {};
    // A null frame tells the encoder that no more input follows, so drain can fetch what it still
    // holds.
    avcodec_send_frame(p_->ctx, nullptr);
    p_->drain();
    std::vector<std::uint8_t> out = std::move(p_->out);
    // The end code is appended by hand, and only when the options asked for it.
    if (p_->end) out.insert(out.end(), std::begin(sequence_end), std::end(sequence_end));
    p_.reset();
    return out;
}

std::vector<std::uint8_t> mpeg_write(int width, int height,
                                     const std::vector<std::vector<std::uint8_t>>& pictures,
                                     const mpeg_options& options) {
    mpeg_writer w;
    if (!w.open(width, height, options)) return {};
    const size_t bytes = static_cast<size_t>(width) * height * 3;
    // One picture of the wrong size, or one that fails to encode, makes the whole result empty.
    for (const std::vector<std::uint8_t>& p : pictures)
        if (p.size() != bytes || !w.add(p.data())) return {};
    return w.finish();
}
