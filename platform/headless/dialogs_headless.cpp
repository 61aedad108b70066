#include "platform/dialogs.h"

namespace {

enum class answer_kind { none, start, close };
answer_kind pending = answer_kind::none;
device_dialog_choice answer;

struct headless_dialog_service final : dialog_service {
    bool device_dialog(const char*, const char* const*, int, const char* const*, const int*,
                       const int*, int, device_dialog_choice& choice) override {
        const answer_kind k = pending;
        pending = answer_kind::none;
        if (k == answer_kind::close) return false;
        if (k == answer_kind::start) choice = answer;
        return true;
    }
};

} // namespace

dialog_service* headless_dialogs() {
    static headless_dialog_service service;
    return &service;
}

void headless_dialog_answer(int device, int xres, int yres) {
    pending = answer_kind::start;
    answer = {device, xres, yres};
}

void headless_dialog_close() {
    pending = answer_kind::close;
}
