/*
 * Turns a scene description into LightWave scene text, built up in one string and saved in a
 * single write. The header comes first, then a block per item in list order, then the ambient
 * light if asked for. Small helpers append the parts that item kinds share, and write nothing for
 * parts that are not set. Parents and targets are stored as plain numbers and written unchecked,
 * so the caller keeps them in step with the item order.
 */
#include "content/writers/lws_writer.h"

#include "app/files.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Declared apart from its definition to carry the attribute, which lets the compiler check
// arguments against the format.
void put(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void put(std::string& out, const char* fmt, ...) {
    // One call adds at most 511 characters; vsnprintf cuts the rest. Output is therefore pieced
    // together from short calls.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    out += buf;
}

// Writes the channel count 9, the key count, then two lines per key. lws_key_at(10, 1, 2, 3, 0, 0,
// 0) becomes "1 2 3 0 0 0 1 1 1" and "10 0 0 0 0". An item without keys gets no block at all.
void motion(std::string& out, const char* keyword, const lws_item& it) {
    if (it.keys.empty()) return;
    put(out, "%s (unnamed)\n  9\n  %d\n", keyword, static_cast<int>(it.keys.size()));
    for (const lws_motion_key& k : it.keys) {
        put(out, "  %g %g %g %g %g %g %g %g %g\n", k.v[0], k.v[1], k.v[2], k.v[3], k.v[4], k.v[5],
            k.v[6], k.v[7], k.v[8]);
        put(out, "  %d %d %g %g %g\n", k.frame, k.linear, k.tension, k.continuity, k.bias);
    }
    put(out, "EndBehavior %d\n", it.endbehavior);
}

// Has three outcomes: nothing when not present, "ObjDissolve 0.5" for a plain number, or a
// one-channel envelope. Keys take precedence, and v.value is then ignored.
void value(std::string& out, const char* keyword, const lws_value& v) {
    if (!v.present) return;
    if (v.keys.empty()) {
        put(out, "%s %g\n", keyword, v.value);
        return;
    }
    put(out, "%s (envelope)\n  1\n  %d\n", keyword, static_cast<int>(v.keys.size()));
    for (const lws_env_key& k : v.keys)
        put(out, "  %g\n  %d %d %g %g %g\n", k.value, k.frame, k.linear, k.tension, k.continuity,
            k.bias);
    put(out, "  EndBehavior %d\n", v.endbehavior);
}

// Zero means no link, so it is never written.
void links(std::string& out, const lws_item& it) {
    if (it.parent) put(out, "ParentObject %d\n", it.parent);
    if (it.target) put(out, "TargetObject %d\n", it.target);
}

} // namespace

// Setting present is what matters here: a default lws_value is skipped by the writer.
lws_value lws_plain(float v) {
    lws_value r;
    r.present = true;
    r.value = v;
    return r;
}

lws_motion_key lws_key_at(int frame, float x, float y, float z, float h, float p, float b) {
    lws_motion_key k;
    k.frame = frame;
    // Channels 6 to 8 keep their default of 1, so the item is not scaled to nothing.
    k.v[0] = x, k.v[1] = y, k.v[2] = z, k.v[3] = h, k.v[4] = p, k.v[5] = b;
    return k;
}

lws_motion_key lws_key_eased(int frame, float x, float y, float z, float h, float p, float b) {
    lws_motion_key k = lws_key_at(frame, x, y, z, h, p, b);
    k.tension = 1;
    return k;
}

lws_item lws_object(const std::string& name, std::vector<lws_motion_key> keys, int parent) {
    lws_item it;
    it.kind = lws_kind::object;
    it.name = name;
    it.parent = parent;
    it.keys = std::move(keys);
    return it;
}

std::string lws_write(const lws_scene& s) {
    std::string out;
    put(out, "LWSC\n1\n\n");
    // The same range is written twice, for the scene and for its preview.
    put(out, "FirstFrame %d\nLastFrame %d\nFrameStep 1\n", s.firstframe, s.lastframe);
    put(out, "PreviewFirstFrame %d\nPreviewLastFrame %d\nPreviewFrameStep 1\n", s.firstframe,
        s.lastframe);
    put(out, "FramesPerSecond 30\n\n");
    for (const lws_item& it : s.items) {
        switch (it.kind) {
        case lws_kind::object:
            put(out, "LoadObject %s\nShowObject %d 7\n", it.name.c_str(), it.show);
            motion(out, "ObjectMotion", it);
            links(out, it);
            value(out, "ObjDissolve", it.dissolve);
            break;
        case lws_kind::null:
            // Unlike an object, a null ignores it.show and always gets 6.
            put(out, "AddNullObject %s\nShowObject 6 7\n", it.name.c_str());
            motion(out, "ObjectMotion", it);
            links(out, it);
            value(out, "ObjDissolve", it.dissolve);
            break;
        case lws_kind::bone:
            put(out, "AddBone\nBoneName %s\nShowBone 1 -1\n", it.name.c_str());
            // Rest data goes before the motion block. Bones write a parent but no target.
            put(out, "BoneRestPosition %g %g %g\n", it.restpos[0], it.restpos[1], it.restpos[2]);
            put(out, "BoneRestDirection %g %g %g\n", it.restdir[0], it.restdir[1], it.restdir[2]);
            put(out, "BoneRestLength %g\nBoneStrength 1\nScaleBoneStrength 1\n", it.restlen);
            motion(out, "BoneMotion", it);
            if (it.parent) put(out, "ParentObject %d\n", it.parent);
            break;
        case lws_kind::camera:
            // A camera block has no name line, so it.name is unused.
            put(out, "ShowCamera 1 7\n");
            motion(out, "CameraMotion", it);
            links(out, it);
            value(out, "ZoomFactor", it.zoom);
            break;
        case lws_kind::light:
            put(out, "AddLight\nLightName %s\nShowLight 1 7\n", it.name.c_str());
            motion(out, "LightMotion", it);
            links(out, it);
            put(out, "LightColor %g %g %g\n", it.colour[0], it.colour[1], it.colour[2]);
            // An unset intensity is written as 1 instead of being left out; the ambient light
            // below does likewise with 0.3.
            value(out, "LgtIntensity", it.intensity.present ? it.intensity : lws_plain(1.0f));
            put(out, "LightType %d\n", it.lighttype);
            break;
        }
        put(out, "\n");
    }
    if (s.ambient) {
        put(out, "AmbientColor %g %g %g\n", s.ambcolour[0], s.ambcolour[1], s.ambcolour[2]);
        value(out, "AmbIntensity", s.ambintensity.present ? s.ambintensity : lws_plain(0.3f));
    }
    return out;
}

bool lws_write_file(const std::string& path, const lws_scene& scene) {
    std::string text = lws_write(scene);
    return file_write_atomic(path.c_str(), text.data(), text.size());
}
