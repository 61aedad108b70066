// Costume files: the whole look of a skater in 20 bytes, or in a 50-byte header followed by a
// JPEG of the face photograph.
#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/skater.h"
#include "engine/model/image.h"
#include "engine/model/jpeg.h"
#include "game/skater/look.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the skater's look into costume file bytes and back. Loading checks the header, its values
// and the JPEG's size before anything from the file reaches the look's globals, so a refused file
// leaves the star's look and not a mixture. Saving gathers the globals into a record, packs the
// header and either writes it alone or hands it to the JPEG writer along with the photograph. Both
// directions share look_groups, look_body_type, face_photo and the colour, crop and rotation
// tunables. Numbers are stored low byte first.
int get32(const std::uint8_t* p) {
    return static_cast<int>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Appends fields to a header of a fixed size; a field that does not fit, or a header left
// short, is fatal.
struct header_writer {
    std::vector<std::uint8_t> bytes;
    std::size_t size;
    void put8(int v) {
        if (bytes.size() + 1 > size) fatal("too much cos", "too much cos");
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    void put32(int v) {
        if (bytes.size() + 4 > size) fatal("too much cos", "too much cos");
        const auto u = static_cast<std::uint32_t>(v);
        // The byte order get32 reads back: 300 goes out as 2C 01 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Moves the bytes out, so a writer is spent after this call.
    std::vector<std::uint8_t> done() {
        if (bytes.size() != size) fatal("err", "cos mismatch");
        return std::move(bytes);
    }
};

} // namespace

// Walks the JPEG from marker to marker behind the costume header and takes the size from the frame
// segment, without decoding. width and height are written only when it returns true.
bool costume_jpeg_size(const std::uint8_t* data, std::size_t size, int* width, int* height) {
    std::size_t i = costume_header_size;
    if (size < i + 4 || data[i] != 0xFF || data[i + 1] != 0xD8) return false;
    i += 2;
    while (i + 4 <= size) {
        if (data[i] != 0xFF) return false;
        const std::uint8_t m = data[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) { // markers without a length
            i += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return false; // the image ends or starts before a frame
        // The length is stored high byte first and counts its own two bytes, so less than 2 cannot
        // occur in a sound segment, and a step of 2 + len lands on the next marker.
        const std::size_t len = static_cast<std::size_t>(data[i + 2]) << 8 | data[i + 3];
        if (len < 2) return false;
        // C4, C8 and CC lie within the frame range but carry no picture size.
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            // Height is in bytes 5-6 from the marker and width in 7-8, so nine bytes must be
            // there. 00 C8 01 40 reads as 200 high and 320 wide.
            if (len < 8 || i + 9 > size) return false;
            *height = data[i + 5] << 8 | data[i + 6];
            *width = data[i + 7] << 8 | data[i + 8];
            return true;
        }
        i += 2 + len;
    }
    return false;
}

// Returns the number of header bytes, or 0 with *out untouched when the data is too short. The
// values are not judged here; costume_check does that.
int costume_parse(const std::uint8_t* data, std::size_t size, costume_record* out) {
    if (size < costume_short_size) return 0;
    costume_record r;
    r.leotard = get32(data);
    r.skirt = get32(data + 4);
    r.boots = get32(data + 8);
    r.body = get32(data + 12);
    r.face_width = get32(data + 16);
    // A face width of 0 marks the short form, which ends here: five numbers of 4 bytes make 20.
    if (r.face_width == 0) {
        *out = r;
        return costume_short_size;
    }
    // The long form is six numbers, six colour bytes and five more numbers: 24 + 6 + 20 = 50. The
    // colours leave the later numbers unaligned, which get32 allows by reading single bytes.
    if (size < costume_header_size) return 0;
    r.face_height = get32(data + 20);
    r.skin = {data[24], data[25], data[26]};
    r.hair = {data[27], data[28], data[29]};
    for (int i = 0; i < 4; ++i) r.crop[i] = get32(data + 30 + 4 * i);
    r.facerot = get32(data + 46);
    *out = r;
    return costume_header_size;
}

// The order of the fields must follow the offsets in costume_parse. The face width alone decides
// between the two forms.
std::vector<std::uint8_t> costume_header(const costume_record& r) {
    const bool face = r.face_width != 0;
    header_writer w{{}, face ? std::size_t{costume_header_size} : std::size_t{costume_short_size}};
    w.put32(r.leotard);
    w.put32(r.skirt);
    w.put32(r.boots);
    w.put32(r.body);
    if (!face) {
        w.put32(0);
        return w.done();
    }
    w.put32(r.face_width);
    w.put32(r.face_height);
    w.put8(r.skin.r);
    w.put8(r.skin.g);
    w.put8(r.skin.b);
    w.put8(r.hair.r);
    w.put8(r.hair.g);
    w.put8(r.hair.b);
    for (int c : r.crop) w.put32(c);
    w.put32(r.facerot);
    return w.done();
}

// Returns null for a usable record, else a phrase that completes the message in costume_load.
const char* costume_check(const costume_record& r) {
    const int choice[3] = {r.leotard, r.skirt, r.boots};
    const int group[3] = {look_leotard, look_skirt, look_boots};
    for (int i = 0; i < 3; ++i) {
        const int n = look_groups[group[i]].count;
        // With 12 choices, 0 to 11 pass. While no scripts are loaded the count is 0 and only
        // choice 0 passes, so they must be read before a costume file is.
        if (choice[i] < 0 || (n > 0 && choice[i] >= n) || (n == 0 && choice[i] != 0))
            return "a costume choice the costume scripts do not have";
    }
    if (r.body < 0 || r.body >= body_type_count) return "a body type outside 0-3";
    if (r.face_width == 0) return nullptr;
    // Multiplied as long long because both numbers come from the file: 65536 x 65536 does not fit
    // an int.
    if (r.face_width < 0 || r.face_height <= 0 ||
        static_cast<long long>(r.face_width) * r.face_height > jpeg_max_pixels)
        return "a face photograph of a size the game does not take";
    for (int c : r.crop)
        if (c < 0 || c > 127) return "a face crop outside 0-127";
    // The crop is stored as x0, y0, x1, y1, so each side is compared with the one two places on.
    if (r.crop[0] >= r.crop[2] || r.crop[1] >= r.crop[3]) return "an empty face crop";
    if (r.facerot < 0 || r.facerot > 359) return "a face rotation outside 0-359";
    return nullptr;
}

costume_record costume_current() {
    costume_record r;
    r.leotard = look_groups[look_leotard].choice;
    r.skirt = look_groups[look_skirt].choice;
    r.boots = look_groups[look_boots].choice;
    r.body = look_body_type;
    if (face_photo.bgr) {
        r.face_width = face_photo.width;
        r.face_height = face_photo.height;
        r.skin = {skinred, skingreen, skinblue};
        r.hair = {hairred, hairgreen, hairblue};
        r.crop[0] = cropsx0;
        r.crop[1] = cropsy0;
        r.crop[2] = cropsx1;
        r.crop[3] = cropsy1;
        r.facerot = curfacerot;
    }
    return r;
}

// Returns false both for a file that is not there, which leaves the look alone, and for a refused
// one, which leaves the star's look. scene may be null; the body is then not put on any node.
bool costume_load(const char* name, tree* scene, int state) {
    dir_push("costume");
    std::string data;
    if (!file_read_whole(name, data) && !file_exists(name)) {
        dir_pop();
        return false;
    }
    // Both outcomes start from the star's look. This also frees the former photograph, so
    // face_photo can take the new one below without losing a buffer.
    look_restore_star(scene, state);
    costume_record r;
    const char* problem = nullptr;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    if (!costume_parse(bytes, data.size(), &r))
        problem = "too few bytes for a costume file";
    else
        problem = costume_check(r);
    std::uint8_t* photo = nullptr;
    int pw = 0, ph = 0;
    int jw = 0, jh = 0;
    // The frame size is compared first, so a picture that disagrees with the header, whose size
    // costume_check has limited, is never decoded.
    if (!problem && r.face_width && !costume_jpeg_size(bytes, data.size(), &jw, &jh))
        problem = "no face photograph after its header";
    else if (!problem && r.face_width && (jw != r.face_width || jh != r.face_height))
        problem = "a face photograph of another size than its header says";
    if (!problem && r.face_width) {
        photo = image_load(name, &pw, &ph);
        if (!photo)
            problem = "no face photograph after its header";
        else if (pw != r.face_width || ph != r.face_height)
            problem = "a face photograph of another size than its header says";
    }
    dir_pop();
    if (problem) {
        if (photo) mem_free(photo);
        // The star's look is choice 0 of every script.
        for (int g : {look_leotard, look_skirt, look_boots}) look_groups[g].choice = 0;
        // look_restore_star composed the choices that stood before the load, so the costume is
        // composed again with all three at 0.
        look_apply_costume();
        look_put_back();
        notify("Load Skater", "The costume file %s holds %s; she keeps the star's look.", name,
               problem);
        return false;
    }
    look_groups[look_leotard].choice = r.leotard;
    look_groups[look_skirt].choice = r.skirt;
    look_groups[look_boots].choice = r.boots;
    look_body_type = r.body;
    // The colours must be set before look_apply_costume, which tints with them, and the crop
    // before face_compose.
    if (photo) {
        skinred = r.skin.r;
        skingreen = r.skin.g;
        skinblue = r.skin.b;
        hairred = r.hair.r;
        hairgreen = r.hair.g;
        hairblue = r.hair.b;
        cropsx0 = r.crop[0];
        cropsy0 = r.crop[1];
        cropsx1 = r.crop[2];
        cropsy1 = r.crop[3];
        curfacerot = r.facerot;
        // face_photo owns the decoded pixels from here; face_photo_drop frees them.
        face_photo.bgr = photo;
        face_photo.width = pw;
        face_photo.height = ph;
        face_compose(true);
        look_put_back();
    }
    look_apply_costume();
    look_put_back();
    // Comes last because it reads the body type and face rotation set above.
    look_apply_body_type(scene, state);
    return true;
}

bool costume_save(const char* name) {
    const costume_record r = costume_current();
    const std::vector<std::uint8_t> head = costume_header(r);
    dir_push("costume");
    bool ok;
    if (!face_photo.bgr) {
        ok = file_write_atomic(name, head.data(), head.size());
    } else {
        // The JPEG writer writes a file of its own: it goes to a temporary name, which is then
        // renamed over the costume file.
        const std::string tmp = std::string(name) + ".new";
        const std::size_t n = static_cast<std::size_t>(face_photo.width) * face_photo.height;
        // The photograph is held blue first and handed to the writer red first. The second call
        // turns the same buffer back, since the look goes on using it.
        auto swap = [&] {
            for (std::size_t i = 0; i < n; ++i)
                std::swap(face_photo.bgr[i * 3], face_photo.bgr[i * 3 + 2]);
        };
        swap();
        jpeg_write(tmp.c_str(), 90, face_photo.bgr, face_photo.width, face_photo.height,
                   static_cast<int>(head.size()), head.data());
        swap();
        // The former costume file stays as it was up to this rename; if that fails, the temporary
        // file is removed.
        ok = std::rename(file_write_path(tmp.c_str()).c_str(), file_write_path(name).c_str()) == 0;
        if (!ok) {
            notify("Save Skater", "The costume file %s could not be written.", name);
            std::remove(file_write_path(tmp.c_str()).c_str());
        }
    }
    dir_pop();
    return ok;
}
