// The cut-scenes' video decoder on libmpeg2. libmpeg2 decodes video elementary streams only,
// and hands over a picture when the start code after it arrives, so the stream is followed by
// a sequence end code of our own at the end of the file (or the last picture would never
// come). A system stream is taken apart here: its first video stream's packets are fed on.
//
// Each picture is copied out of libmpeg2's buffer into one of our own of the size open
// reported, in the game's 32-bit layout, so that a damaged stream can never make the game
// read past what libmpeg2 allocated: a stream whose sequence header changes the picture size
// ends at that header.
#include "platform/mpeg.h"

extern "C" {
#include <mpeg2dec/mpeg2.h>
#include <mpeg2dec/mpeg2convert.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Every block libmpeg2 allocates comes from here, zeroed, so that a damaged stream that
// predicts from a picture it never decoded reads black instead of whatever the memory held:
// the same bytes give the same pictures every run. Blocks are 64-byte aligned, as libmpeg2's
// own allocator makes them. Their sizes are kept: a picture is only read from a block that is
// still there and large enough (libmpeg2 can report a picture buffer it has already given
// back, after a new sequence header).
std::map<void*, size_t> blocks;

void* zeroed_block(unsigned size, mpeg2_alloc_t) {
    if (size == 0) return nullptr;
    const size_t rounded = (static_cast<size_t>(size) + 63) / 64 * 64;
    void* p = std::aligned_alloc(64, rounded);
    if (!p) return nullptr;
    std::memset(p, 0, rounded);
    blocks[p] = size;
    return p;
}

// The bytes of one of our blocks from p on (0 when p is not the start of a live block).
size_t block_bytes(const void* p) {
    const auto it = blocks.find(const_cast<void*>(p));
    return it == blocks.end() ? 0 : it->second;
}

int free_block(void* p) {
    // A block libmpeg2 had to allocate itself (ours failed) goes back its own way.
    if (!blocks.erase(p)) return 0;
    std::free(p);
    return 1;
}

constexpr int chunk_bytes = 64 * 1024;
constexpr std::uint8_t sequence_end[4] = {0x00, 0x00, 0x01, 0xB7};
// libmpeg2 moves on with every state it reports; this many in a row without asking for data
// means it is stuck on a damaged stream.
constexpr int max_states_per_buffer = 1 << 16;

// The video elementary stream of a file: the file's bytes as they are, or the payloads of
// the video packets of a system stream (ISO/IEC 11172-1 packs; MPEG-2 program-stream packs
// and packet headers are read too).
class es_source {
public:
    void start(std::FILE* f) {
        file_ = f;
        pending_ = 0;
        payload_left_ = 0;
        video_id_ = -1;
        done_ = false;
        system_ = false;
        // Sniff the first four bytes: a pack start code makes it a system stream.
        pending_ = std::fread(head_, 1, sizeof head_, f);
        if (pending_ == 4 && head_[0] == 0 && head_[1] == 0 && head_[2] == 1 && head_[3] == 0xBA) {
            system_ = true;
            pending_ = 0;
            skip_pack_header();
        }
        head_at_ = 0;
    }

    // Up to max bytes of the elementary stream; 0 at its end.
    size_t read(std::uint8_t* out, size_t max) {
        if (!system_) {
            if (head_at_ < pending_) {
                const size_t n = std::min(max, pending_ - head_at_);
                std::copy(head_ + head_at_, head_ + head_at_ + n, out);
                head_at_ += n;
                return n;
            }
            return std::fread(out, 1, max, file_);
        }
        while (!done_) {
            if (payload_left_ > 0) {
                const size_t n = std::fread(out, 1, std::min(max, payload_left_), file_);
                if (n == 0) {
                    done_ = true;
                    return 0;
                }
                payload_left_ -= n;
                return n;
            }
            if (!next_packet()) done_ = true;
        }
        return 0;
    }

private:
    int byte() {
        const int c = std::fgetc(file_);
        if (c != EOF) ++taken_;
        return c;
    }
    bool skip(long n) {
        for (long i = 0; i < n; ++i)
            if (byte() == EOF) return false;
        return true;
    }

    // After a pack start code: MPEG-1 packs have 8 more bytes, MPEG-2 packs 9 and stuffing.
    bool skip_pack_header() {
        const int b = byte();
        if (b == EOF) return false;
        if ((b & 0xF0) == 0x20) return skip(7);
        if ((b & 0xC0) != 0x40 || !skip(8)) return false;
        const int stuffing = byte();
        return stuffing != EOF && skip(stuffing & 7);
    }

    // Reads up to the next video payload. False at the end of the stream.
    bool next_packet() {
        std::uint32_t code = 0xFFFFFFFFu;
        int c;
        while ((c = byte()) != EOF) {
            code = code << 8 | static_cast<std::uint32_t>(c);
            if ((code & 0xFFFFFF00u) == 0x100u) break;
        }
        if (c == EOF) return false;
        const int id = static_cast<int>(code & 0xFF);
        if (id == 0xB9) return false; // the program ends
        if (id == 0xBA) return skip_pack_header();
        if (id < 0xBB) return true; // not a packet: look for the next start code
        const int hi = byte(), lo = byte();
        if (lo == EOF) return false;
        const long length = hi << 8 | lo;
        const bool video = id >= 0xE0 && id <= 0xEF && (video_id_ < 0 || id == video_id_);
        if (!video) return skip(length);
        video_id_ = id;
        taken_ = 0;
        if (!skip_packet_header(length)) return false;
        payload_left_ = static_cast<size_t>(std::max(0L, length - taken_));
        return true;
    }

    // The header of a video packet of length bytes: MPEG-1 stuffing, buffer size and time
    // stamps, or an MPEG-2 header with its own length.
    bool skip_packet_header(long length) {
        int b = byte();
        for (int i = 0; b == 0xFF && i < 16 && taken_ < length; ++i) b = byte();
        if (b == EOF) return false;
        if ((b & 0xC0) == 0x40) {
            if (!skip(1)) return false;
            b = byte();
            if (b == EOF) return false;
        }
        if ((b & 0xF0) == 0x20) return skip(4);
        if ((b & 0xF0) == 0x30) return skip(9);
        if ((b & 0xC0) == 0x80) {
            const int flags = byte(), n = byte();
            return flags != EOF && n != EOF && skip(std::min<long>(n, length - taken_));
        }
        // 0x0F: no time stamps; anything else is damage, and the rest is taken as payload.
        return true;
    }

    std::FILE* file_ = nullptr;
    std::uint8_t head_[4] = {};
    size_t pending_ = 0, head_at_ = 0;
    bool system_ = false;
    bool done_ = false;
    size_t payload_left_ = 0;
    int video_id_ = -1;
    long taken_ = 0; // bytes read since the packet's length field
};

class mpeg2_decoder final : public mpeg_service {
public:
    mpeg2_decoder() { mpeg2_malloc_hooks(zeroed_block, free_block); }
    ~mpeg2_decoder() override { close(1); }

    bool set_option(int option, int value) override {
        if (option != mpeg_option_format || value != mpeg_format_rgb32) return false;
        format_set_ = true;
        return true;
    }

    int open(std::FILE* file, mpeg_info* info) override {
        close(0);
        const bool format = format_set_;
        format_set_ = false; // chosen again before every open
        if (!file || !format) return 0;
        dec_ = mpeg2_init();
        if (!dec_) return 0;
        source_.start(file);
        fed_end_ = false;
        ended_ = false;
        pictured_ = false;
        width_ = height_ = 0;
        for (int states = 0;;) {
            const mpeg2_state_t st = mpeg2_parse(dec_);
            if (st == STATE_BUFFER) {
                states = 0;
                if (!feed()) break;
                continue;
            }
            if (++states > max_states_per_buffer) break;
            if (st == STATE_SEQUENCE) {
                const mpeg2_sequence_t* s = mpeg2_info(dec_)->sequence;
                const long pixels = static_cast<long>(s->width) * s->height;
                if (s->width == 0 || s->height == 0 || pixels > mpeg_max_pixels) break;
                width_ = static_cast<int>(s->width);
                height_ = static_cast<int>(s->height);
                // libmpeg2's "BGR" order puts red in the first byte of each pixel.
                mpeg2_convert(dec_, mpeg2convert_bgr32, nullptr);
                picture_.assign(static_cast<size_t>(pixels), 0);
                if (info) {
                    info->height = height_;
                    info->width = width_;
                }
                return 1;
            }
        }
        close(0);
        return 0;
    }

    int next_picture(const std::uint32_t** picture) override {
        if (!dec_ || ended_) return 0;
        for (int states = 0;;) {
            const mpeg2_state_t st = mpeg2_parse(dec_);
            if (st == STATE_BUFFER) {
                states = 0;
                if (feed()) continue;
                ended_ = true;
                return 0;
            }
            if (++states > max_states_per_buffer) {
                ended_ = true;
                return 0;
            }
            const mpeg2_info_t* info = mpeg2_info(dec_);
            if (st == STATE_SEQUENCE || st == STATE_SEQUENCE_MODIFIED) {
                if (!same_size(info->sequence)) {
                    ended_ = true;
                    return 0;
                }
                // A new sequence gives its picture buffers back; they come again with its
                // first picture header.
                if (st == STATE_SEQUENCE) {
                    mpeg2_convert(dec_, mpeg2convert_bgr32, nullptr);
                    pictured_ = false;
                }
                continue;
            }
            // Before a sequence's first picture header, a sequence end reports a buffer that
            // holds nothing of its own.
            if (st == STATE_PICTURE) pictured_ = true;
            const bool shown = st == STATE_SLICE || st == STATE_END || st == STATE_INVALID_END;
            if (!shown || !pictured_ || !info->display_fbuf || !info->display_fbuf->buf[0])
                continue;
            if (!same_size(info->sequence)) {
                ended_ = true;
                return 0;
            }
            if (block_bytes(info->display_fbuf->buf[0]) < picture_.size() * 4) continue;
            copy_picture(info->display_fbuf->buf[0]);
            if (picture) *picture = picture_.data();
            return 1;
        }
    }

    void close(int free_memory) override {
        if (dec_) mpeg2_close(dec_);
        dec_ = nullptr;
        ended_ = true;
        if (free_memory) std::vector<std::uint32_t>().swap(picture_);
    }

private:
    bool same_size(const mpeg2_sequence_t* s) const {
        return s && static_cast<int>(s->width) == width_ && static_cast<int>(s->height) == height_;
    }

    // Gives libmpeg2 the next part of the stream, then once the sequence end code; false
    // when both are spent.
    bool feed() {
        const size_t n = source_.read(chunk_.data(), chunk_.size());
        if (n > 0) {
            mpeg2_buffer(dec_, chunk_.data(), chunk_.data() + n);
            return true;
        }
        if (fed_end_) return false;
        fed_end_ = true;
        std::copy(std::begin(sequence_end), std::end(sequence_end), end_code_);
        mpeg2_buffer(dec_, end_code_, end_code_ + sizeof end_code_);
        return true;
    }

    // libmpeg2's rows of bytes red, green, blue, unused become our pixels.
    void copy_picture(const std::uint8_t* src) {
        const size_t n = picture_.size();
        for (size_t i = 0; i < n; ++i) {
            const std::uint8_t* p = src + 4 * i;
            picture_[i] =
                std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
        }
    }

    mpeg2dec_t* dec_ = nullptr;
    es_source source_;
    std::vector<std::uint8_t> chunk_ = std::vector<std::uint8_t>(chunk_bytes);
    std::uint8_t end_code_[4] = {};
    bool format_set_ = false;
    bool fed_end_ = false;
    bool ended_ = true;
    bool pictured_ = false; // a picture header has come since open
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> picture_;
};

} // namespace

mpeg_service* mpeg2_decoder_create() {
    static mpeg2_decoder* decoder = new mpeg2_decoder();
    return decoder;
}
