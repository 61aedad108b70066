#pragma once
// The zed codec: a small LZ77 with one flag bit per token, used for movie frames and for
// the compressed stand-ins of targa pictures.
//
// Block layout (32-bit little-endian integers, then bytes):
//   0  window bits b        4  token bytes, rounded up to 4
//   8  raw length           12 token count
//   16 flag bits, ((count + 31) / 32) * 4 bytes, most significant bit first, 1 = match
//   then the tokens: a literal byte, or a match of two bytes (high first) holding
//   ((length - 3) << b) + distance.
#include <cstdint>

constexpr int zed_window_bits = 10;
constexpr int zed_header_bytes = 16;
constexpr int zed_max_match = 66; // 2^(16 - b) + 2 with b = 10

// A new block (mem_free it) holding the length bytes of src; its size goes to *blocksize.
uint8_t* zed_compress(const uint8_t* src, int length, int* blocksize);

// The exhaustive search of the whole window, oldest candidate first. It makes exactly the
// same blocks as zed_compress, much more slowly; kept as the reference for tests and the
// benchmark.
uint8_t* zed_compress_reference(const uint8_t* src, int length, int* blocksize);

// Decompresses a block of blocksize bytes. With dst, the raw bytes go there and dstcap is
// its size; without, into a new block (mem_free it). The raw length goes to *rawlen.
// A damaged block (sizes, counts or distances that do not fit what was read) ends the
// program with a message that names `what` (the file it came from).
uint8_t* zed_decompress(const uint8_t* block, int blocksize, uint8_t* dst, int dstcap, int* rawlen,
                        const char* what);

// The raw length a block claims, or -1 when blocksize is too small for a header.
int zed_raw_length(const uint8_t* block, int blocksize);

// Zed image files: u32 width, u32 height, then one block of width * height * 3 BGR bytes.
// A missing file or a damaged one ends the program.
uint8_t* zed_image_load(const char* path, int* width, int* height);
