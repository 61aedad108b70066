// The scanner on SANE, against SANE's own test backend in a private configuration folder
// (only that backend, so listing the devices is quick), and the headless twin's answers.
#include "platform/bytes.h"
#include "platform/scanner.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A SANE configuration with the test backend only; extra lines go into test.conf.
void sane_config(const std::string& extra, const char* backends = "test\n") {
    const std::string dir = test_temp_dir() + "/sane";
    fs::create_directories(dir);
    // Opening the streams truncates both files, so a second call replaces the earlier
    // configuration instead of adding to it. Each temporary stream closes at the end of its
    // statement, which puts the text on disk before a scan can read it.
    std::ofstream(dir + "/dll.conf") << backends;
    // Five inches square: 375 x 375 pixels at the 75 dots per inch the service asks for.
    std::ofstream(dir + "/test.conf") << "number_of_devices 1\nmode Gray\ndepth 8\n"
                                         "resolution 50.0\ngeometry_min 0.0\n"
                                         "geometry_max 200.0\ngeometry_quant 1.0\n"
                                         "tl_x 0.0\ntl_y 0.0\nbr_x 127.0\nbr_y 127.0\n"
                                      << extra;
    // With no trailing colon in the value, SANE searches this folder alone and leaves out its
    // default ones. The tests call this before they create a scanner, so that the scan runs with
    // the private configuration.
    setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
}

TEST(SaneScanner, DeliversTheBackendsPictureInColourBottomUp) {
    sane_config("test-picture \"Color pattern\"\n");
    // An inch is 25.4 mm, so the factor of 10 keeps the sum in whole numbers: 127 * 75 * 10 / 254
    // = 95250 / 254 = 375 exactly, with nothing lost to rounding.
    const int expected = 127 * 75 * 10 / 254; // millimetres to dots at 75 per inch
    struct device_case {
        const char* name;
        const char* device;
    };
    const device_case cases[] = {{"first listed", nullptr}, {"by name", "test:0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scan_picture pic;
        ASSERT_TRUE(sane_scanner_create(c.device)->scan(pic));
        EXPECT_EQ(pic.width, expected);
        EXPECT_EQ(pic.height, expected);
        EXPECT_EQ(pic.bits, 24);
        EXPECT_FALSE(pic.compressed);
        // At 375 pixels a row holds 1125 bytes of colour and is padded to 1128, so 423,000 bytes
        // are expected. This has to be an ASSERT, since the loop below relies on the buffer really
        // holding the picture.
        ASSERT_EQ(pic.rows.size(), static_cast<std::size_t>(scan_row_stride(expected, 24)) *
                                       static_cast<std::size_t>(expected));
        // The colour pattern: some pixel whose three bytes differ (grey would not).
        bool coloured = false;
        // Stepping by three across the whole buffer stays in line with the pixels, because the
        // padded stride of 1128 is itself a multiple of three. The padding of each row is looked
        // at as one more triple. The loop ends at the first coloured one.
        for (std::size_t i = 0; i + 2 < pic.rows.size() && !coloured; i += 3)
            coloured = pic.rows[i] != pic.rows[i + 1] || pic.rows[i + 1] != pic.rows[i + 2];
        EXPECT_TRUE(coloured);
    }
}

TEST(SaneScanner, NoDeviceGivesNoImage) {
    struct fail_case {
        const char* name;
        const char* device;
        const char* backends;
    };
    // The first row asks for a number beyond the single device that test.conf declares; the second
    // names a backend that dll.conf does not list.
    const fail_case cases[] = {
        {"unknown device", "test:7", "test\n"},
        {"unknown backend", "nosuchscanner:0", "test\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sane_config("", c.backends);
        scan_picture pic;
        // The picture starts out with a stale width, so the checks below prove that a failed scan
        // clears the result rather than merely leaving it alone.
        pic.width = 5;
        EXPECT_FALSE(sane_scanner_create(c.device)->scan(pic));
        EXPECT_EQ(pic.width, 0);
        EXPECT_TRUE(pic.rows.empty());
    }
}

// A bitmap file of w x h at bits per pixel, each row byte = its row number.
std::string write_bitmap(const char* name, int w, int h, int bits, int compression) {
    // The file is a 14-byte file header, a 40-byte info header and then the rows, which is why the
    // pixels start at 54. A 5 x 3 picture at 24 bits has a stride of 16 and so a file of 54 + 16 *
    // 3 = 102 bytes.
    const int stride = scan_row_stride(w, bits);
    std::vector<std::uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    append_le_u32(f, static_cast<std::uint32_t>(54 + stride * h));
    append_le_u32(f, 0);
    append_le_u32(f, 54);
    append_le_u32(f, 40);
    append_le_u32(f, static_cast<std::uint32_t>(w));
    append_le_u32(f, static_cast<std::uint32_t>(h));
    append_le_u16(f, 1);
    append_le_u16(f, static_cast<std::uint16_t>(bits));
    append_le_u32(f, static_cast<std::uint32_t>(compression));
    // The last five fields of the info header: image size, the two resolutions and the two colour
    // counts. Zero is a valid value for each in an uncompressed bitmap.
    for (int i = 0; i < 5; ++i) append_le_u32(f, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x) f.push_back(static_cast<std::uint8_t>(y));
    const std::string path = test_temp_dir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    return path;
}

TEST(HeadlessScanner, AnswersOnceWithTheReplaysPicture) {
    scanner_service* s = headless_scanner();
    // One picture object serves all the scans below, so each successful scan must replace the
    // size, flags and rows left by the one before.
    scan_picture pic;
    EXPECT_FALSE(s->scan(pic)); // no answer: no device

    struct file_case {
        const char* name;
        int w, h, bits, compression;
    };
    // The widths 5 and 2 need padding (15 to 16 bytes, 2 to 4), while 4 at 24 bits fills its 12
    // bytes exactly. The last case sets only the header's compression field; its rows are written
    // like the others, so it checks that the flag and the bytes are passed on.
    const file_case cases[] = {
        {"a.bmp", 5, 3, 24, 0}, {"b.bmp", 2, 2, 8, 0}, {"c.bmp", 4, 1, 24, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(headless_scan_answer_file(
            write_bitmap(c.name, c.w, c.h, c.bits, c.compression).c_str()));
        ASSERT_TRUE(s->scan(pic));
        EXPECT_EQ(pic.width, c.w);
        EXPECT_EQ(pic.height, c.h);
        EXPECT_EQ(pic.bits, c.bits);
        EXPECT_EQ(pic.compressed, c.compression != 0);
        ASSERT_EQ(pic.rows.size(), static_cast<std::size_t>(scan_row_stride(c.w, c.bits) * c.h));
        EXPECT_EQ(pic.rows.back(), c.h - 1); // the rows as stored, first row first
        EXPECT_FALSE(s->scan(pic)) << "one answer, one scan";
    }

    // An answer that is waiting can be withdrawn: after the call below, the scan fails as if no
    // file had been given.
    ASSERT_TRUE(headless_scan_answer_file(write_bitmap("d.bmp", 1, 1, 24, 0).c_str()));
    headless_scan_answer_none();
    EXPECT_FALSE(s->scan(pic));
    EXPECT_FALSE(headless_scan_answer_file((test_temp_dir() + "/missing.bmp").c_str()));
    // The signature is right but the file ends after two bytes, so the refusal has to come from
    // the missing headers.
    std::ofstream(test_temp_dir() + "/short.bmp") << "BM";
    EXPECT_FALSE(headless_scan_answer_file((test_temp_dir() + "/short.bmp").c_str()));
}

TEST(ScanRowStride, RoundsEachRowUpToFourBytes) {
    struct stride_case {
        int width, bits, stride;
    };
    // For example, 5 pixels at 24 bits take 15 bytes and round up to 16, while 4 pixels take 12
    // and stay at 12.
    const stride_case cases[] = {{1, 24, 4}, {4, 24, 12}, {5, 24, 16}, {3, 8, 4}, {320, 24, 960}};
    for (const auto& c : cases) EXPECT_EQ(scan_row_stride(c.width, c.bits), c.stride) << c.width;
}

} // namespace
