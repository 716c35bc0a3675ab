// Sanitizer settings of the processes that host the Java VM (the runner, the bridge's tests) or
// SDL's video (the runner's window, the front end's tests); the sanitizers read them at start-up,
// and options given in the environment still win. Each such executable links this file in;
// without sanitizers nothing calls these.
//
// The VM handles SIGSEGV itself (implicit null checks, safepoint polls), so the address checker
// must leave that signal to it. The leak checker cannot walk the TLS of the VM's threads, and the
// allocations of the VM, its class-library natives and the loader live in memory it does not scan.
// The thread checker cannot see the VM's own synchronisation (much of it is hand-written atomics),
// so it ignores what the VM's library does itself; our code on the VM's threads is still checked.
//
// SDL's video opens a D-Bus connection (screen saver, input methods) and never shuts libdbus
// down, which keeps that connection's buffers to the end of the process. GLib, loaded under
// SDL_ttf's HarfBuzz, keeps its per-thread data in TLS, which the leak checker does not scan here;
// so does libpulse, which OpenAL Soft probes for the window's real-time sound.

extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }

// The list of suppressions used would end the output of every run, which tests read.
extern "C" const char* __lsan_default_options() { return "use_tls=0:print_suppressions=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n"
           "leak:libjava.so\n"
           "leak:libzip.so\n"
           "leak:libz.so\n"
           "leak:add_to_global_resize\n"
           // glibc keeps the last dlerror() text per thread until the thread ends; the VM's own
           // library probes leave one on the main thread.
           "leak:_dlerror_run\n"
           "leak:_dl_exception_create_format\n"
           // The loader's list of a loaded library's dependencies (SDL opens its X11 libraries).
           "leak:_dl_map_object_deps\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libpulse.so\n";
}

extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libjvm.so\n"; }
