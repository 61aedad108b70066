// rink/ and mall/: stand-ins for the stadium rink and the mall rink, so that a performance has
// ice to skate on until the rinks' own content arrives with game/rink; they go with
// game/performance/standins.*. Plain ice 200 x 100 scene units (the game scales rinks by 20,
// 10, 20), a barrier round it, lights, and on the mall rink the two fountain nulls 40 units
// above the ice.
#include "content/stock/common/canvas.h"
#include "content/stock/common/mesh.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <string>

namespace {

void write_standin_rink(const std::string& dir, const char* scene, bool fountains) {
    canvas ice(64, 64);
    ice.vgradient({236, 242, 255}, {214, 226, 248});
    ice.line(32, 0, 32, 64, 1.5f, {200, 90, 120}, 0.8f);
    ice.ring(32, 32, 10, 1.2f, {90, 120, 200}, 0.8f);
    ice.write_tga(dir + "/ice.tga");
    canvas board(16, 16);
    board.vgradient({90, 60, 170}, {60, 40, 130});
    board.write_tga(dir + "/board.tga");

    mesh_builder m;
    surface_desc s;
    s.name = "ice";
    s.image = "ice.tga";
    s.axis = 2; // planar on y
    s.size[0] = 200, s.size[1] = s.size[2] = 100;
    s.lumi = 255;
    int is = m.surface(s);
    int a = m.point(-100, 0, 50), b = m.point(100, 0, 50), c = m.point(100, 0, -50),
        d = m.point(-100, 0, -50);
    m.quad(a, b, c, d, is);
    surface_desc bs;
    bs.name = "board";
    bs.image = "board.tga";
    bs.lumi = 255;
    int bd = m.surface(bs);
    m.box(-102, 0, 50, 102, 3, 52, bd, bd);
    m.box(-102, 0, -52, 102, 3, -50, bd, bd);
    m.box(-102, 0, -50, -100, 3, 50, bd, bd);
    m.box(100, 0, -50, 102, 3, 50, bd, bd);
    m.write(dir + "/standin.lwo");

    lws_scene sc;
    sc.firstframe = 0;
    sc.lastframe = 2;
    sc.ambient = true;
    sc.ambintensity = lws_plain(0.5f);
    lws_item rink;
    rink.name = "standin.lwo";
    rink.keys = {lws_key_at(0, 0, 0, 0)};
    lws_item light;
    light.kind = lws_kind::light;
    light.name = "rink light";
    light.intensity = lws_plain(1.0f);
    light.keys = {lws_key_at(0, 0, 200, 0, 0, 60, 0)};
    sc.items = {rink, light};
    if (fountains)
        for (int k = 1; k <= 2; ++k) {
            lws_item null;
            null.kind = lws_kind::null;
            null.name = "Fountain Null " + std::to_string(k);
            null.keys = {lws_key_at(0, k == 1 ? -60.0f : 60.0f, 4, 20)};
            sc.items.push_back(null);
        }
    write_text_file(dir + "/" + scene, lws_write(sc));
}

} // namespace

void write_standin_rinks(const std::string& out) {
    write_standin_rink(out + "/rink", "rink.lws", false);
    write_standin_rink(out + "/mall", "mrink.lws", true);
}
