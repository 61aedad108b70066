// The printer on CUPS, end to end: a private cupsd (its own port, configuration, spool and
// logs) with a cups-pdf queue whose output goes to the test's folder; a page printed through
// print_picture must come out as a PDF showing the picture, upright and filling the page.
#include "game/scrapbook/photo.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr const char* cupsd_program = "/usr/sbin/cupsd";
constexpr const char* cups_pdf_backend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* cups_pdf_ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* pdftoppm_program = "/usr/bin/pdftoppm";

// A free port on the loopback interface.
int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Runs a command line; its exit code, with its output.
int run(const std::string& command, std::string* output = nullptr) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    std::string out;
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private print server for one test. cups-pdf reads its settings for the queue
// "cups-pdf:/NAME" from /etc/cups/cups-pdf-NAME.conf: the test adds that file under a name of
// its own (no system file is changed) and removes it again.
struct private_cups {
    std::string dir, why, queue, queue_conf;
    int port = 0;
    pid_t pid = 0;
    // The environment the test changes, put back at its end.
    struct saved_variable {
        const char* name;
        bool set = false;
        std::string value;
    } saved[2] = {{"CUPS_SERVER", false, {}}, {"HOME", false, {}}};

    bool start() {
        if (::geteuid() != 0) return fail("cupsd and cups-pdf need root");
        for (const char* f : {cupsd_program, cups_pdf_backend, cups_pdf_ppd, pdftoppm_program})
            if (!fs::exists(f))
                return fail(std::string(f) + " is missing (packages cups, cups-daemon, "
                                             "printer-driver-cups-pdf, poppler-utils)");
        dir = test_temp_dir();
        // The filters run as the lp user: they must reach the spool below the test's folder.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        for (const char* d : {"etc", "spool", "log", "cache", "state", "out", "pdfspool", "home"})
            fs::create_directories(dir + "/" + d);
        port = free_port();
        if (!port) return fail("no free port");
        queue = "rinktest" + std::to_string(::getpid());
        std::ofstream(dir + "/etc/cups-files.conf")
            << "ServerRoot " << dir << "/etc\nRequestRoot " << dir << "/spool\nCacheDir " << dir
            << "/cache\nStateDir " << dir << "/state\nTempDir " << dir << "/spool\nAccessLog "
            << dir << "/log/access_log\nErrorLog " << dir << "/log/error_log\nPageLog " << dir
            << "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\nSandboxing Relaxed\n";
        std::ofstream(dir + "/etc/cupsd.conf")
            << "LogLevel info\nListen 127.0.0.1:" << port
            << "\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        queue_conf = "/etc/cups/cups-pdf-" + queue + ".conf";
        std::ofstream conf(queue_conf);
        if (!conf) return fail("cannot write " + queue_conf);
        conf << "Out " << dir << "/out\nAnonDirName " << dir << "/out\nSpool " << dir
             << "/pdfspool\nLog " << dir << "/log\nGrp root\n";
        conf.close();

        std::vector<std::string> args = {
            cupsd_program, "-f", "-c", dir + "/etc/cupsd.conf", "-s", dir + "/etc/cups-files.conf"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const std::string log = dir + "/log/cupsd.out";
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (err != 0) {
            pid = 0;
            return fail("cupsd cannot be started");
        }
        // This process's CUPS calls and the commands below all talk to the private server;
        // a private home keeps the user's lpoptions out.
        for (saved_variable& v : saved)
            if (const char* now = std::getenv(v.name)) {
                v.set = true;
                v.value = now;
            }
        setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        setenv("HOME", (dir + "/home").c_str(), 1);
        std::string out;
        for (int i = 0; i < 100; ++i) {
            run("lpstat -r", &out);
            if (out.find("is running") != std::string::npos && out.find("not") == std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return fail("cupsd did not come up: " + out);
    }

    bool add_default_queue(std::string& out) {
        return run("lpadmin -p " + queue + " -E -v cups-pdf:/" + queue + " -P " + cups_pdf_ppd,
                   &out) == 0 &&
               run("lpadmin -d " + queue, &out) == 0;
    }

    bool fail(const std::string& reason) {
        why = reason;
        return false;
    }

    ~private_cups() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (!queue_conf.empty()) std::remove(queue_conf.c_str());
        if (pid > 0)
            for (const saved_variable& v : saved) {
                if (v.set)
                    setenv(v.name, v.value.c_str(), 1);
                else
                    unsetenv(v.name);
            }
    }
};

// The first PDF in a folder, waiting up to limit for the job to finish.
std::string wait_for_pdf(const std::string& dir, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".pdf" && e.file_size() > 0) {
                // cups-pdf writes the file in one go once the conversion has ended.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return e.path().string();
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

struct ppm {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::vector<int> at(double fx, double fy) const {
        const int x = static_cast<int>(fx * (width - 1)), y = static_cast<int>(fy * (height - 1));
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0] > 128, p[1] > 128, p[2] > 128};
    }
};

bool read_ppm(const std::string& path, ppm& img) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> img.width >> img.height >> maxval;
    in.get();
    if (magic != "P6" || img.width <= 0 || img.height <= 0 || maxval != 255) return false;
    img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    return static_cast<bool>(in);
}

TEST(CupsPrinter, PrintsThePictureOnTheDefaultQueueAsAFullPage) {
    private_cups cups;
    if (!cups.start()) GTEST_SKIP() << "no private print server: " << cups.why;
    printer_service* printer = cups_printer_create();
    EXPECT_EQ(printer->find(), printer_state::none) << "a server without printers";

    std::string out;
    ASSERT_TRUE(cups.add_default_queue(out)) << out;
    ASSERT_EQ(printer->find(), printer_state::ready);

    // A landscape picture, red above and green below (blue, green, red bytes), printed
    // through the game's path: the print bitmap stretched to the whole printable area.
    std::vector<std::uint8_t> picture(640 * 480 * 3, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture[(std::size_t(y) * 640 + x) * 3 + (y < 240 ? 2 : 1)] = 255;
    const platform_services saved = plat();
    plat().printer = printer;
    print_picture(picture.data(), 640, 480);
    plat() = saved;

    const std::string pdf = wait_for_pdf(cups.dir + "/out", std::chrono::seconds(15));
    ASSERT_FALSE(pdf.empty()) << "no PDF came out; see " << cups.dir << "/log";
    EXPECT_NE(fs::path(pdf).filename().string().find("Rinkside_photo"), std::string::npos) << pdf;
    ASSERT_EQ(run(std::string(pdftoppm_program) + " -r 20 -singlefile \"" + pdf + "\" \"" +
                      cups.dir + "/page\"",
                  &out),
              0)
        << out;
    ppm page;
    ASSERT_TRUE(read_ppm(cups.dir + "/page.ppm", page));
    EXPECT_LT(page.width, page.height) << "a portrait sheet";
    const std::vector<int> red = {1, 0, 0}, green = {0, 1, 0};
    // Upright, not turned by the server, and filling the page down to its margins.
    for (double fx : {0.1, 0.5, 0.9}) {
        EXPECT_EQ(page.at(fx, 0.1), red) << fx;
        EXPECT_EQ(page.at(fx, 0.4), red) << fx;
        EXPECT_EQ(page.at(fx, 0.6), green) << fx;
        EXPECT_EQ(page.at(fx, 0.9), green) << fx;
    }
}

} // namespace
