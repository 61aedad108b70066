// The OpenGL 3D device: an SDL window that is never shown carries the context; drawing
// goes to a framebuffer object of the frame's size, which is read back as 16-bit pixels.
// Every entry point is looked up at run time, so the same code runs on a display's driver
// and on the offscreen (EGL) one.
//
// The list of renderers comes from a helper process (see find_renderers): loading a driver
// and making a context costs tens of megabytes, a thread per processor with Mesa's
// software rasteriser, and a noticeable part of a second, none of which a game on the
// software path should pay. The context of this process is made only when a renderer is
// opened.
#include "platform/gl3d.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <SDL.h>
#include <SDL_opengl.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// clang-format off
#define RINK_GL_FUNCS(X) \
    X(decltype(&::glGetString), glGetString) \
    X(decltype(&::glGetIntegerv), glGetIntegerv) \
    X(decltype(&::glViewport), glViewport) \
    X(decltype(&::glClearColor), glClearColor) \
    X(decltype(&::glClearDepth), glClearDepth) \
    X(decltype(&::glClear), glClear) \
    X(decltype(&::glEnable), glEnable) \
    X(decltype(&::glDisable), glDisable) \
    X(decltype(&::glDepthFunc), glDepthFunc) \
    X(decltype(&::glDepthMask), glDepthMask) \
    X(decltype(&::glBlendFunc), glBlendFunc) \
    X(decltype(&::glCullFace), glCullFace) \
    X(decltype(&::glFrontFace), glFrontFace) \
    X(decltype(&::glPixelStorei), glPixelStorei) \
    X(decltype(&::glReadPixels), glReadPixels) \
    X(decltype(&::glFinish), glFinish) \
    X(decltype(&::glGenTextures), glGenTextures) \
    X(decltype(&::glDeleteTextures), glDeleteTextures) \
    X(decltype(&::glBindTexture), glBindTexture) \
    X(decltype(&::glTexImage2D), glTexImage2D) \
    X(decltype(&::glTexSubImage2D), glTexSubImage2D) \
    X(decltype(&::glTexParameteri), glTexParameteri) \
    X(decltype(&::glDrawArrays), glDrawArrays) \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers) \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers) \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers) \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers) \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer) \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray) \
    X(PFNGLGENBUFFERSPROC, glGenBuffers) \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers) \
    X(PFNGLBINDBUFFERPROC, glBindBuffer) \
    X(PFNGLBUFFERDATAPROC, glBufferData)
// clang-format on

struct gl_funcs {
// One list drives both the struct and the loader: an entry such as X(PFNGLUSEPROGRAMPROC,
// glUseProgram) becomes a null pointer field here and a lookup in load_funcs. A new entry point
// needs one more line in RINK_GL_FUNCS and nothing else.
#define RINK_GL_FIELD(type, name) type name = nullptr;
    RINK_GL_FUNCS(RINK_GL_FIELD)
#undef RINK_GL_FIELD
};

// Pre-transformed vertices to clip space: pixels to normalised coordinates with rows
// kept top first (so the read-back needs no flip), w = 1/rhw for perspective-correct
// texturing, window depth = z.
constexpr const char* vertex_src = R"(#version 130
in vec4 pos;
in vec4 col;
in vec2 uv;
uniform vec2 size;
uniform int persp;
out vec4 vcol;
out vec2 vuv;
void main() {
    float w = (persp != 0 && pos.w > 0.0) ? 1.0 / pos.w : 1.0;
    vec2 ndc = vec2(pos.x / size.x * 2.0 - 1.0, pos.y / size.y * 2.0 - 1.0);
    gl_Position = vec4(ndc * w, (pos.z * 2.0 - 1.0) * w, w);
    vcol = col.zyxw;
    vuv = uv;
}
)";

// Modulated texture; the colour key and the alpha test discard.
constexpr const char* fragment_src = R"(#version 130
in vec4 vcol;
in vec2 vuv;
uniform sampler2D tex;
uniform ivec2 tsize;
uniform int key;
uniform int clampuv;
uniform int alpharef;
out vec4 frag;
void main() {
    if (key != 0) {
        ivec2 c = ivec2(floor(vuv * vec2(tsize)));
        if (clampuv != 0)
            c = clamp(c, ivec2(0), tsize - 1);
        else
            c = ((c % tsize) + tsize) % tsize;
        vec4 k = texelFetch(tex, c, 0);
        if (key == 1 ? (k.rgb == vec3(0.0)) : (k == vec4(0.0))) discard;
    }
    vec4 c = texture(tex, vuv) * vcol;
    if (alpharef >= 0 && floor(c.a * 255.0 + 0.5) < float(alpharef)) discard;
    frag = c;
}
)";

// Loads every entry point; false when one is missing.
bool load_funcs(gl_funcs& gl, void* (*lookup)(const char*)) {
    bool ok = true;
// Each entry expands to an assignment such as gl.glClear = lookup("glClear"), cast to the field's
// type. A missing name clears ok but does not stop the loop, so the remaining fields are still
// filled.
#define RINK_GL_LOAD(type, name)                                                                   \
    gl.name = reinterpret_cast<type>(lookup(#name));                                               \
    if (!gl.name) ok = false;
    RINK_GL_FUNCS(RINK_GL_LOAD)
#undef RINK_GL_LOAD
    return ok;
}

// Returns the shader object, or 0 after printing the driver's log. GL does not use 0 as a shader
// name, so link_program can take it as the failure mark.
GLuint compile(const gl_funcs& gl, GLenum kind, const char* src) {
    GLuint s = gl.glCreateShader(kind);
    gl.glShaderSource(s, 1, &src, nullptr);
    gl.glCompileShader(s);
    GLint ok = 0;
    gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log is cut to the buffer, terminator included, so a long one loses its end.
        char log[1024];
        gl.glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "gl3d: shader: %s\n", log);
        gl.glDeleteShader(s);
        return 0;
    }
    return s;
}

// The one program of the device, compiled and linked in the current context; 0 when the
// renderer cannot run it.
GLuint link_program(const gl_funcs& gl) {
    // Both shaders are compiled before either is checked, so one run prints the errors of both.
    GLuint vs = compile(gl, GL_VERTEX_SHADER, vertex_src);
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragment_src);
    if (!vs || !fs) {
        if (vs) gl.glDeleteShader(vs);
        if (fs) gl.glDeleteShader(fs);
        return 0;
    }
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    // Attribute locations take effect at link time, so these must come before glLinkProgram. The
    // numbers 0, 1 and 2 are the ones gl_device::open passes to glVertexAttribPointer; change them
    // together.
    gl.glBindAttribLocation(program, 0, "pos");
    gl.glBindAttribLocation(program, 1, "col");
    gl.glBindAttribLocation(program, 2, "uv");
    gl.glLinkProgram(program);
    // An attached shader is only marked for deletion here. It lives until the program is deleted,
    // so nothing has to keep vs and fs.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

// --- The renderer search, run in a helper process ---------------------------------------

// Renderer names that are software rasterisers, for drivers that do not say so themselves.
bool software_name(const char* name) {
    // The match is a case-sensitive substring test, so a longer name such as "llvmpipe (LLVM 15,
    // 256 bits)" is found by "llvmpipe".
    static constexpr const char* names[] = {
        "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR", "Basic Render"};
    for (const char* n : names)
        if (std::strstr(name, n)) return true;
    return false;
}

// What the helper sends through the pipe, as the raw bytes of the struct. Both ends are forks of
// one process and so share its layout; a member that holds a pointer would mean nothing to the
// reader. A count of 0 means that no renderer was found.
struct probe_answer {
    static constexpr std::uint32_t tag = 0x52474c31; // "RGL1"
    std::uint32_t magic = tag;
    int count = 0;
    gl3d_renderer renderers[1] = {};
};

// With a context current: the renderer it runs on, if it can run the device's program.
void describe_current(void* (*lookup)(const char*), bool software, probe_answer& a) {
    // The function table is local to the probe. The device loads its own through SDL, since
    // pointers found here belong to the helper's address space.
    gl_funcs gl;
    if (!load_funcs(gl, lookup)) return;
    const auto* r = gl.glGetString(GL_RENDERER);
    // The program is linked just to see whether it can be. On failure count stays 0 and the
    // renderer is not offered; on success nothing frees it, as the helper process ends soon after.
    if (!link_program(gl)) return;
    gl3d_renderer& out = a.renderers[0];
    std::snprintf(out.name, sizeof out.name, "%s", r ? reinterpret_cast<const char*>(r) : "OpenGL");
    out.software = software || software_name(out.name);
    a.count = 1;
}

// GLX and EGL return a generic function pointer. These two wrappers, and sdl_lookup further down,
// give load_funcs one common signature.
void* glx_lookup(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void* egl_lookup(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// Xlib's default handler for protocol errors ends the process. With this one the failing request
// is passed over, and the code goes on to test the handles it got.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// The display's renderer through GLX, as SDL's X11 driver makes its contexts. False when
// there is no X display.
bool probe_glx(probe_answer& a) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    XSetErrorHandler(ignore_x_error); // a refused context is an answer, not the end
    const int screen = DefaultScreen(dpy);
    // Mesa describes its renderer without a context, which saves making one and compiling
    // the program (a fifth of the search on llvmpipe). Its OpenGL 3.0 (compatibility) runs
    // the device's GLSL 1.30; the name is the one glGetString gives.
    const char* ext = glXQueryExtensionsString(dpy, screen);
    // The extension string is tested first because glXGetProcAddressARB may return a non-null
    // pointer for a function the driver does not support. A pointer alone proves nothing.
    const bool mesa = ext && std::strstr(ext, "GLX_MESA_query_renderer");
    if (mesa) {
        const auto integer = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
            glx_lookup("glXQueryRendererIntegerMESA"));
        const auto string = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(
            glx_lookup("glXQueryRendererStringMESA"));
        // accelerated starts at 1, so a renderer counts as hardware until the query or its name
        // says otherwise.
        unsigned version[3] = {}, accelerated = 1;
        const char* name = nullptr;
        // The tests run left to right and stop at the first failure, so name is set only if the
        // version and acceleration queries worked. A version of 4.6 gives version[0] = 4 and
        // passes; 2.1 gives 2 and falls through to the slower way, which makes a context.
        if (integer && string &&
            integer(dpy, screen, 0, GLX_RENDERER_OPENGL_COMPATIBILITY_PROFILE_VERSION_MESA,
                    version) &&
            version[0] >= 3 &&
            integer(dpy, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated) &&
            (name = string(dpy, screen, 0, GLX_RENDERER_DEVICE_ID_MESA))) {
            gl3d_renderer& out = a.renderers[0];
            std::snprintf(out.name, sizeof out.name, "%s", name);
            out.software = !accelerated || software_name(out.name);
            a.count = 1;
            return true;
        }
    }
    // Any double-buffered RGBA window configuration will do. The window only makes the context
    // current, so no depth size is asked for.
    const int fb_attrs[] = {GLX_X_RENDERABLE,
                            True,
                            GLX_DRAWABLE_TYPE,
                            GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE,
                            GLX_RGBA_BIT,
                            GLX_RED_SIZE,
                            1,
                            GLX_GREEN_SIZE,
                            1,
                            GLX_BLUE_SIZE,
                            1,
                            GLX_DOUBLEBUFFER,
                            True,
                            None};
    int n = 0;
    GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, fb_attrs, &n);
    const auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glx_lookup("glXCreateContextAttribsARB"));
    // From here on true means that an X display exists, not that a renderer was found. The failure
    // exits leave count at 0, and find_renderers then reports none instead of trying EGL.
    if (!configs || n < 1 || !create) return true;
    const int ctx_attrs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 0,
                             None};
    GLXContext ctx = create(dpy, configs[0], nullptr, True, ctx_attrs);
    XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, configs[0]);
    if (!ctx || !vi) return true;
    XSetWindowAttributes swa = {};
    // The chosen visual may differ from the root window's, and a window must have a colormap made
    // for its own visual. The window is never mapped, so nothing appears on the screen.
    swa.colormap = XCreateColormap(dpy, RootWindow(dpy, vi->screen), vi->visual, AllocNone);
    const Window win = XCreateWindow(dpy, RootWindow(dpy, vi->screen), 0, 0, 16, 16, 0, vi->depth,
                                     InputOutput, vi->visual, CWColormap, &swa);
    if (!glXMakeContextCurrent(dpy, win, win, ctx)) return true;
    // Mesa says whether the renderer is a graphics card; other drivers are known by name.
    bool software = false;
    if (mesa) {
        // This query asks about the current context, unlike the one above, which names a display
        // and screen. It therefore has to follow glXMakeContextCurrent. If it is missing or fails,
        // software stays false and describe_current judges by the name.
        const auto query = reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
            glx_lookup("glXQueryCurrentRendererIntegerMESA"));
        unsigned accelerated = 1;
        if (query && query(GLX_RENDERER_ACCELERATED_MESA, &accelerated)) software = !accelerated;
    }
    describe_current(glx_lookup, software, a);
    return true;
}

// The renderer behind an EGL display, in a 16 x 16 pbuffer as SDL's offscreen driver makes.
void probe_egl_display(EGLDisplay dpy, bool software, probe_answer& a) {
    // The display must already be initialised by the caller. On any failure the function returns
    // with a.count still 0, which reads as no renderer.
    const EGLint cfg_attrs[] = {EGL_SURFACE_TYPE,
                                EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_BIT,
                                EGL_RED_SIZE,
                                1,
                                EGL_GREEN_SIZE,
                                1,
                                EGL_BLUE_SIZE,
                                1,
                                EGL_NONE};
    EGLConfig config;
    EGLint n = 0;
    // EGL's default client API is OpenGL ES. Without eglBindAPI the context created below would be
    // an ES one, where the version 130 shaders do not compile.
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(dpy, cfg_attrs, &config, 1, &n) || n < 1)
        return;
    const EGLint ctx_attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctx_attrs);
    const EGLint pb_attrs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    EGLSurface pb = eglCreatePbufferSurface(dpy, config, pb_attrs);
    if (ctx == EGL_NO_CONTEXT || pb == EGL_NO_SURFACE || !eglMakeCurrent(dpy, pb, pb, ctx)) return;
    describe_current(egl_lookup, software, a);
}

// SDL's offscreen driver: the first EGL device that initialises.
void probe_egl_devices(probe_answer& a) {
    const auto query_devices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(egl_lookup("eglQueryDevicesEXT"));
    const auto query_string =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(egl_lookup("eglQueryDeviceStringEXT"));
    const auto platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl_lookup("eglGetPlatformDisplayEXT"));
    // At most 16 devices are looked at; the query writes no more than that and sets n to the
    // number written.
    EGLDeviceEXT devices[16];
    EGLint n = 0;
    // query_string is not required: without it the device is not marked as software here, and the
    // renderer's name still decides in describe_current.
    if (!query_devices || !platform_display || !query_devices(16, devices, &n)) return;
    for (int i = 0; i < n; ++i) {
        EGLDisplay dpy = platform_display(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        // A device that cannot be initialised is passed over. The first that can ends the search,
        // even if probe_egl_display then finds no usable renderer on it, so the answer concerns
        // that one device.
        if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) continue;
        const char* ext = query_string ? query_string(devices[i], EGL_EXTENSIONS) : nullptr;
        probe_egl_display(dpy, ext && std::strstr(ext, "EGL_MESA_device_software"), a);
        return;
    }
}

// Runs in the helper only, and releases neither displays nor contexts, because the process exits
// right after sending the answer. A headless search does not touch X.
probe_answer find_renderers(bool headless) {
    probe_answer a;
    if (headless) {
        probe_egl_devices(a);
    } else if (!probe_glx(a)) {
        // No X display (a Wayland session, a console): the system's default EGL display.
        EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy != EGL_NO_DISPLAY && eglInitialize(dpy, nullptr, nullptr))
            probe_egl_display(dpy, false, a);
    }
    return a;
}

// A pipe may take fewer bytes than offered, so the loop goes on from where the last write stopped.
// A signal that interrupts a write is not an error; anything else that writes nothing is.
bool write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly size bytes unless the writer closes, fails or the deadline (monotonic ms)
// passes first.
using probe_clock = std::chrono::steady_clock;

// On false the buffer may be partly filled, so the caller must not use it. The deadline is a point
// in time, not a duration, and several calls can share one limit.
bool read_all(int fd, void* data, std::size_t size, probe_clock::time_point deadline) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        // The wait is computed again on each turn, so partial reads and signals do not extend it.
        // The cast rounds towards zero: with 0.9 ms left the count is 0 and the read gives up.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - probe_clock::now());
        if (left.count() <= 0) return false;
        pollfd pfd = {fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        // poll returns 0 when the time runs out. A closed pipe wakes it as well, and the read
        // below then returns 0, so a helper that dies is noticed without waiting for the deadline.
        if (r <= 0) return false;
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The search runs once per process. The helper is a grandchild: its parent exits at once,
// so nothing has to wait for it, and its memory never counts as a waited-for child's.
struct probe_state {
    // started is set by the first gl3d_probe_start and never cleared. finished means that answer
    // is final, also when it is the empty default after a failure. fd is the read end of the pipe
    // while an answer is pending, otherwise -1.
    bool started = false;
    bool finished = false;
    int fd = -1;
    pid_t helper = -1;
    probe_answer answer;
} probe;

// How long a driver may take to answer before the game goes on without OpenGL.
constexpr auto probe_timeout = std::chrono::seconds(10);

} // namespace

void gl3d_probe_start(bool headless) {
    // The first call decides: a later one returns here, and its headless value has no effect on
    // the search.
    if (probe.started) return;
    probe.started = true;
    int fds[2];
    // Close-on-exec keeps the pipe out of programs started later. It does not affect fork, so both
    // children inherit the ends they need.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        // With no pipe the search is over before it began. Marking it finished makes
        // gl3d_probe_renderers return 0 without reading from fd -1.
        probe.finished = true;
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The second fork lets the caller reap its direct child at once while the search goes on
        // in the grandchild, alongside the game.
        const pid_t helper = ::fork();
        if (helper == 0) {
            std::signal(SIGPIPE, SIG_IGN); // a game that has ended no longer reads
            const probe_answer a = find_renderers(headless);
            // _exit follows in both children instead of exit, so exit handlers and buffered output
            // copied from the game by fork are not run or written a second time.
            write_all(fds[1], &a, sizeof a);
            ::_exit(0);
        }
        // The helper's pid goes through the same pipe, since the game has no other way to learn a
        // grandchild's id. If the second fork failed the value is -1, which the reader must not
        // pass to kill.
        write_all(fds[1], &helper, sizeof helper);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        probe.finished = true;
        return;
    }
    // The child exits right after its small write, so this wait is short. It leaves no zombie; the
    // empty body repeats the call if a signal interrupts it.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    probe.fd = fds[0];
}

// Looks only at device nodes and loads no driver. A node counts when this user may both read and
// write it, so one that exists but is closed to the user gives false.
bool gl3d_graphics_device_present() {
    if (::access("/dev/nvidiactl", R_OK | W_OK) == 0) return true;
    DIR* d = ::opendir("/dev/dri");
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        // Matches names such as card0 and renderD128; other entries of the directory, like
        // by-path, are ignored.
        const bool node =
            !std::strncmp(e->d_name, "card", 4) || !std::strncmp(e->d_name, "renderD", 7);
        // The name is resolved relative to the open directory, so no path has to be put together.
        if (node && ::faccessat(::dirfd(d), e->d_name, R_OK | W_OK, 0) == 0) found = true;
    }
    ::closedir(d);
    return found;
}

// Blocks until the helper has answered or the time limit has passed, but only on the first call;
// later ones copy the stored answer. Calling gl3d_probe_start earlier lets the search overlap with
// other work and shortens this wait.
int gl3d_probe_renderers(bool headless, gl3d_renderer* out, int max) {
    gl3d_probe_start(headless);
    if (!probe.finished) {
        // Set before reading, so a failed search is not tried again and cannot cost a second
        // timeout.
        probe.finished = true;
        const auto deadline = probe_clock::now() + probe_timeout;
        // The answer is read into a local and copied to probe only after the tag and count have
        // been checked. A partial or odd message leaves probe.answer at its empty default.
        probe_answer a;
        // Both reads share one deadline: if the pid takes 1 second to arrive, 9 are left for the
        // answer.
        const bool have_pid = read_all(probe.fd, &probe.helper, sizeof probe.helper, deadline);
        if (have_pid && read_all(probe.fd, &a, sizeof a, deadline) &&
            a.magic == probe_answer::tag && a.count >= 0 &&
            a.count <= static_cast<int>(std::size(a.renderers))) {
            probe.answer = a;
            // The name arrived as raw bytes, so its last byte is set to zero to guarantee an end
            // for later string functions.
            probe.answer.renderers[0].name[sizeof a.renderers[0].name - 1] = 0;
        } else if (have_pid && probe.helper > 0) {
            std::fprintf(stderr, "gl3d: no answer from the OpenGL drivers; running without\n");
            ::kill(probe.helper, SIGKILL);
        }
        ::close(probe.fd);
        probe.fd = -1;
    }
    const int n = probe.answer.count < max ? probe.answer.count : max;
    for (int i = 0; i < n; ++i) out[i] = probe.answer.renderers[i];
    return n;
}

namespace {

// One slot of gl_device::texs, whose index is the handle given to the caller. Size and format are
// kept because updates and draws need them and receive only the handle.
struct texture_rec {
    GLuint name = 0;
    int width = 0;
    int height = 0;
    gl3d_format format = gl3d_565;
    bool used = false;
};

void* sdl_lookup(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// The state falls into two lifetimes. Window, context, function table, program, vao and vbo are
// made once by make_context and outlive close; the framebuffer and the textures belong to one open
// and go with it. The methods that draw, read or handle textures do nothing useful until open has
// succeeded.
struct gl_device final : gl3d_service {
    bool headless = false;
    bool tried = false; // make_context ran
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    gl_funcs gl;

    bool opened = false;
    int width = 0, height = 0;
    GLuint fbo = 0, colorrb = 0, depthrb = 0, program = 0, vao = 0, vbo = 0;
    GLint u_size = -1, u_persp = -1, u_tex = -1, u_tsize = -1, u_key = -1, u_clamp = -1,
          u_alpharef = -1;
    bool filtering = true;
    bool perspective = true;
    bool colorkey = false;
    std::vector<texture_rec> texs{1}; // handle 0 is never used
    int picture = 0;                  // the texture of draw_picture

    explicit gl_device(bool h) : headless(h) {}

    // Public methods that issue GL calls do this first, because GL acts on whichever context is
    // current in the thread. Helpers such as release_frame rely on their caller having done it.
    void current() { SDL_GL_MakeCurrent(window, context); }

    int renderer_count() override {
        gl3d_renderer r[1];
        return gl3d_probe_renderers(headless, r, 1);
    }

    void renderer_name(int index, char* out, int size) override {
        if (size <= 0) return;
        gl3d_renderer r[1];
        const int n = gl3d_probe_renderers(headless, r, 1);
        // An index out of range gives an empty string. A name longer than the buffer is cut and
        // still terminated.
        std::snprintf(out, static_cast<size_t>(size), "%s", index == 0 && n > 0 ? r[0].name : "");
    }

    // This process's context, made on the first open; it stays for the next one.
    bool make_context() {
        // One attempt per process: after a failure context is null, so later calls return false at
        // once without starting SDL video again.
        if (tried) return context != nullptr;
        tried = true;
        // SDL reads the hint when the video subsystem starts, so it has to be set before
        // SDL_InitSubSystem.
        if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window =
            SDL_CreateWindow("rinkside-3d", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        // SDL_GL_CreateContext leaves the new context current, which the lookups and the link
        // need. program stays 0 if the context, an entry point or the link fails, so the single
        // test below covers all three.
        if (context && load_funcs(gl, sdl_lookup)) program = link_program(gl);
        if (!program) {
            if (context) SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            context = nullptr;
            window = nullptr;
            return false;
        }
        // Uniform locations are fixed once the program is linked, so they are fetched once and
        // kept with it.
        u_size = gl.glGetUniformLocation(program, "size");
        u_persp = gl.glGetUniformLocation(program, "persp");
        u_tex = gl.glGetUniformLocation(program, "tex");
        u_tsize = gl.glGetUniformLocation(program, "tsize");
        u_key = gl.glGetUniformLocation(program, "key");
        u_clamp = gl.glGetUniformLocation(program, "clampuv");
        u_alpharef = gl.glGetUniformLocation(program, "alpharef");
        gl.glGenVertexArrays(1, &vao);
        gl.glGenBuffers(1, &vbo);
        return true;
    }

    bool open(int index, int w, int h) override {
        // The order is deliberate: renderer_count asks the helper's answer first, and
        // make_context, which loads the driver into this process, runs last and only for valid
        // arguments.
        if (index < 0 || index >= renderer_count() || w <= 0 || h <= 0 || !make_context())
            return false;
        // Opening again replaces the frame and, through close, deletes the textures too, so
        // handles from the earlier open must not be used afterwards.
        if (opened) close();
        current();
        width = w;
        height = h;
        gl.glGenFramebuffers(1, &fbo);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.glGenRenderbuffers(1, &colorrb);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colorrb);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     colorrb);
        gl.glGenRenderbuffers(1, &depthrb);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, depthrb);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthrb);
        // Nothing can be drawn to an incomplete framebuffer. opened is still false here, so close
        // would do nothing and the objects are released directly.
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            release_frame();
            return false;
        }
        gl.glViewport(0, 0, w, h);
        // Larger depth values (1/depth) are nearer; the buffer is cleared to 0.
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_GREATER);
        gl.glClearDepth(0.0);
        // Geometry in front of or behind the depth range is clamped to it instead of being clipped
        // away.
        gl.glEnable(GL_DEPTH_CLAMP);
        // Rows run top first, so a triangle clockwise on the screen is counter-clockwise
        // in window coordinates; the others are culled.
        gl.glEnable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        gl.glCullFace(GL_BACK);
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Program, vertex array and buffer stay bound from here on. draw relies on that: it sets
        // uniforms and fills the buffer without binding them again, so other code added here must
        // restore them.
        gl.glUseProgram(program);
        // The vertex shader divides pixel positions by this size: in a 640-wide frame x = 160
        // becomes 160 / 640 * 2 - 1 = -0.5.
        gl.glUniform2f(u_size, static_cast<float>(w), static_cast<float>(h));
        gl.glUniform1i(u_tex, 0);
        gl.glBindVertexArray(vao);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto stride = static_cast<GLsizei>(sizeof(gl3d_vertex));
        // The byte offsets mirror gl3d_vertex: four floats from 0, the colour at 16, the texture
        // coordinates at 24. Bytes 20 to 23 feed no attribute. A change to that struct must be
        // repeated here.
        gl.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        // The colour is four bytes scaled to 0..1. A 0xAARRGGBB value lies in little-endian memory
        // as b, g, r, a, and the shader's zyxw swizzle puts it back into r, g, b, a.
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                 reinterpret_cast<void*>(16));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glEnableVertexAttribArray(2);
        opened = true;
        return true;
    }

    // Copes with a partly built frame: names that are 0 are skipped, and all are zeroed afterwards
    // so that a second call does nothing.
    void release_frame() {
        if (fbo) gl.glDeleteFramebuffers(1, &fbo);
        if (colorrb) gl.glDeleteRenderbuffers(1, &colorrb);
        if (depthrb) gl.glDeleteRenderbuffers(1, &depthrb);
        fbo = colorrb = depthrb = 0;
    }

    // The context stays for the next open: making one costs a noticeable part of a second.
    void close() override {
        if (!opened) return;
        current();
        for (auto& t : texs)
            if (t.used) gl.glDeleteTextures(1, &t.name);
        // Back to the single reserved slot, so the next open hands out handles from 1 again.
        // picture must be reset with it, or it could point at a caller's texture.
        texs.assign(1, texture_rec{});
        picture = 0;
        release_frame();
        opened = false;
    }

    // Only stored; draw reads both values for each batch, so a change applies from the next draw.
    // The third argument is ignored.
    void set_options(bool filter, bool persp, int) override {
        filtering = filter;
        perspective = persp;
    }

    void set_colorkey(bool on) override { colorkey = on; }

    void begin_frame(std::uint32_t rgb) override {
        if (!opened) return;
        current();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.glClearColor(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f,
                        (rgb & 255) / 255.0f, 1.0f);
        // glClear obeys the depth mask. If the last batch of the previous frame had depth writes
        // off, the depth buffer would keep its old contents without this line.
        gl.glDepthMask(GL_TRUE);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The _REV types with BGRA put alpha in the top bits and blue in the lowest. In 4444, 0xF800
    // is alpha 15 and red 8; in 565 the same value is full red. Any format not listed is treated
    // as 565.
    static void upload_format(gl3d_format f, GLint& internal, GLenum& format, GLenum& type) {
        switch (f) {
        case gl3d_4444:
            internal = GL_RGBA4, format = GL_BGRA, type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
            break;
        case gl3d_1555:
            internal = GL_RGB5_A1, format = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
            break;
        case gl3d_555: // the top bit is not alpha: an RGB format ignores it
            internal = GL_RGB5, format = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
            break;
        default:
            internal = GL_RGB565, format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
            break;
        }
    }

    // Returns a handle from 1 up, or 0 on bad arguments or a closed device. The pixels must be w *
    // h values without gaps between rows.
    int texture_create(int w, int h, gl3d_format format, const std::uint16_t* pixels) override {
        if (!opened || w <= 0 || h <= 0 || !pixels) return 0;
        current();
        texture_rec t;
        t.width = w;
        t.height = h;
        t.format = format;
        t.used = true;
        gl.glGenTextures(1, &t.name);
        gl.glBindTexture(GL_TEXTURE_2D, t.name);
        GLint internal;
        GLenum fmt, type;
        upload_format(format, internal, fmt, type);
        // Rows of 16-bit pixels are only 2-byte aligned. With GL's default of 4, a texture 5
        // pixels wide would be read as 12 bytes a row instead of 10.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, fmt, type, pixels);
        // There is one mipmap level. GL by default expects a full chain, and the limit makes the
        // texture complete without it.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Released slots are reused before the list grows, so an old handle may later name a
        // different texture. The search begins at 1 to keep 0 as the failure value.
        for (std::size_t i = 1; i < texs.size(); ++i)
            if (!texs[i].used) {
                texs[i] = t;
                return static_cast<int>(i);
            }
        texs.push_back(t);
        return static_cast<int>(texs.size() - 1);
    }

    // Handles come from the caller, so range and use are both checked; a released slot fails on
    // used.
    bool valid(int handle) const {
        return handle > 0 && handle < static_cast<int>(texs.size()) && texs[handle].used;
    }

    // Replaces the whole image, in the size and format given at creation.
    void texture_update(int handle, const std::uint16_t* pixels) override {
        if (!opened || !valid(handle) || !pixels) return;
        current();
        const texture_rec& t = texs[handle];
        GLint internal;
        GLenum fmt, type;
        upload_format(t.format, internal, fmt, type);
        gl.glBindTexture(GL_TEXTURE_2D, t.name);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, fmt, type, pixels);
    }

    void texture_release(int handle) override {
        if (!opened || !valid(handle)) return;
        current();
        gl.glDeleteTextures(1, &texs[handle].name);
        // The slot is cleared, not erased, so that the other handles keep their indices.
        texs[handle] = texture_rec{};
    }

    bool draw(const gl3d_vertex* v, int count, int texture, const gl3d_batch_state& st) override {
        if (!opened) return false;
        if (!valid(texture)) return false;
        // Too few vertices for a triangle is not a failure, so the result is true; false means a
        // closed device or a bad handle.
        if (count < 3) return true;
        current();
        const texture_rec& t = texs[texture];
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.glBindTexture(GL_TEXTURE_2D, t.name);
        // Wrapping and filtering are stored in the texture object, so they are set for each batch;
        // the same texture may have been drawn with other settings before.
        const GLint wrap = st.clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        const GLint filter = filtering ? GL_LINEAR : GL_NEAREST;
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl.glDepthMask(st.zwrite ? GL_TRUE : GL_FALSE);
        if (st.blend)
            gl.glEnable(GL_BLEND);
        else
            gl.glDisable(GL_BLEND);
        gl.glUniform1i(u_persp, perspective ? 1 : 0);
        gl.glUniform2i(u_tsize, t.width, t.height);
        // Mode 2, for formats with alpha, drops a texel only when all four components are zero.
        // Mode 1 tests colour alone: 565 and 555 textures sample with alpha 1, so a test that
        // included alpha would never match.
        gl.glUniform1i(u_key,
                       colorkey ? (t.format == gl3d_4444 || t.format == gl3d_1555 ? 2 : 1) : 0);
        gl.glUniform1i(u_clamp, st.clamp ? 1 : 0);
        // A reference of -1 turns the shader's test off. Otherwise alpha is rounded to 0..255 and
        // kept when it is not below the reference: 0.5 gives 128, which passes 128 and fails 129.
        gl.glUniform1i(u_alpharef, st.alphatest ? st.alpharef : -1);
        // Gives the buffer new storage for each batch, so the driver need not wait for an earlier
        // draw that still reads the old one. The vertices are copied and the caller's array is
        // free on return.
        gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gl3d_vertex)) * count, v,
                        GL_STREAM_DRAW);
        // An incomplete last triangle is left out: 7 vertices draw 6.
        gl.glDrawArrays(GL_TRIANGLES, 0, count - count % 3);
        return true;
    }

    void draw_picture(const std::uint16_t* pixels, int pitch, int layout) override {
        if (!opened || !pixels) return;
        current();
        const gl3d_format f = layout == 1 ? gl3d_565 : gl3d_555;
        // The texture is made on the first picture after an open and reused while the layout stays
        // the same. picture starts at 0, which valid rejects.
        if (!valid(picture) || texs[picture].format != f) {
            if (valid(picture)) texture_release(picture);
            // texture_create refuses null pixels, so it gets a blank image of frame size; the real
            // one follows through glTexSubImage2D, which can honour pitch.
            std::vector<std::uint16_t> blank(static_cast<std::size_t>(width) * height);
            picture = texture_create(width, height, f, blank.data());
        }
        const texture_rec& t = texs[picture];
        GLint internal;
        GLenum fmt, type;
        upload_format(f, internal, fmt, type);
        gl.glBindTexture(GL_TEXTURE_2D, t.name);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        // The row length is counted in pixels, not bytes, so pitch is too. With width 640 and
        // pitch 648, the last 8 pixels of each row are skipped.
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, fmt, type, pixels);
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        // Two triangles cover the frame, in the winding that culling keeps. The fourth value, 1,
        // makes w = 1 whether or not perspective is on.
        const gl3d_vertex q[6] = {
            {0, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0}, {w, 0, 0, 1, 0xFFFFFFFF, 0, 1, 0},
            {w, h, 0, 1, 0xFFFFFFFF, 0, 1, 1}, {0, 0, 0, 1, 0xFFFFFFFF, 0, 0, 0},
            {w, h, 0, 1, 0xFFFFFFFF, 0, 1, 1}, {0, h, 0, 1, 0xFFFFFFFF, 0, 0, 1},
        };
        // draw takes key and filter from the members, so they are changed for this call and put
        // back after it. Otherwise black pixels of the picture could be dropped as the key colour.
        const bool key = colorkey, filter = filtering;
        colorkey = false;
        filtering = false;
        // The quad lies at depth 0, which GL_GREATER would reject against the cleared 0. The test
        // must be on again afterwards for the batches that follow.
        gl.glDisable(GL_DEPTH_TEST);
        gl3d_batch_state st;
        st.clamp = true;
        st.zwrite = false;
        draw(q, 6, picture, st);
        gl.glEnable(GL_DEPTH_TEST);
        colorkey = key;
        filtering = filter;
    }

    // Fills dst with height rows, top row first, pitch pixels apart; glReadPixels waits until the
    // drawing is done. Layout 1 gives 565, any other value 555.
    void read_frame(std::uint16_t* dst, int pitch, int layout) override {
        if (!opened || !dst) return;
        current();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 2);
        gl.glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
        if (layout == 1) {
            gl.glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, dst);
        } else {
            gl.glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, dst);
            // The top bit received the framebuffer's alpha, which 555 does not have. Masking
            // clears it, so 0xFFFF becomes 0x7FFF. Pixels between width and pitch are left alone.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    dst[static_cast<std::ptrdiff_t>(y) * pitch + x] &= 0x7FFF;
        }
        gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
};

} // namespace

gl3d_service* gl3d_create(bool headless) {
    // One device per run, as there is one display.
    static gl_device device(headless);
    // The device is static, so the caller must not delete it. headless counts on the first call
    // only; later calls return the same device whatever they pass.
    return &device;
}
