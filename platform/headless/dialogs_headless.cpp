/*
 * Answers dialogs from values supplied beforehand and shows nothing. The device dialog has a
 * single slot, where a newer answer replaces the older, while file dialogs take theirs from a
 * queue in order. Each answer serves one dialog, so it must be supplied before the dialog is asked
 * for. A file dialog that finds the queue empty counts as cancelled and is recorded for the caller
 * to check.
 */
#include "platform/dialogs.h"

#include <cstring>
#include <deque>
#include <string>

namespace {

enum class answer_kind { none, start, close };
answer_kind pending = answer_kind::none;
device_dialog_choice answer;

// The file dialogs' answers, oldest first: a path, or a cancel.
struct file_answer {
    bool chosen;
    std::string path;
};
std::deque<file_answer> file_answers;
int unanswered = 0;
std::string unanswered_title;

struct headless_dialog_service final : dialog_service {
    bool device_dialog(const char*, const char* const*, int, const char* const*, const int*,
                       const int*, int, device_dialog_choice& choice) override {
        // The slot is emptied before use. With no answer pending the dialog starts and choice
        // keeps the caller's values.
        const answer_kind k = pending;
        pending = answer_kind::none;
        if (k == answer_kind::close) return false;
        if (k == answer_kind::start) choice = answer;
        return true;
    }

    bool file_dialog(const file_dialog_request& request, char* path, int size) override {
        if (file_answers.empty()) {
            ++unanswered;
            unanswered_title = request.title ? request.title : "";
            return false;
        }
        file_answer a = file_answers.front();
        file_answers.pop_front();
        if (!a.chosen || !path || size <= 0) return false;
        // Cuts the path to fit: with size 8 a path of 10 bytes gives 7 and the terminator.
        size_t n = a.path.size() < static_cast<size_t>(size) ? a.path.size()
                                                             : static_cast<size_t>(size) - 1;
        std::memcpy(path, a.path.data(), n);
        path[n] = '\0';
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

void headless_file_dialog_answer(const char* path) {
    file_answers.push_back({true, path ? path : ""});
}

void headless_file_dialog_cancel() {
    file_answers.push_back({false, {}});
}

// Reading the count resets it, but the title stays. The returned pointer is good until the next
// unanswered dialog or a reset.
int headless_file_dialogs_unanswered(const char** title) {
    int n = unanswered;
    unanswered = 0;
    if (title) *title = unanswered_title.c_str();
    return n;
}

// Leaves a pending device answer in place.
void headless_file_dialogs_reset() {
    file_answers.clear();
    unanswered = 0;
    unanswered_title.clear();
}
