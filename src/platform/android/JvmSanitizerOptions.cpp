// Sanitizer settings of the process that hosts the Java VM; the sanitizers read them at start-up,
// and options given in the environment still win. Without sanitizers nothing calls these.
//
// The VM handles SIGSEGV itself (implicit null checks, safepoint polls), so the address checker
// must leave that signal to it. The leak checker cannot walk the TLS of the VM's threads, and the
// allocations of the VM, its class-library natives and the loader live in memory it does not scan.
// The runner links this file too, since it starts a VM for the native bridge.
// The thread checker cannot see the VM's own synchronisation (much of it is hand-written atomics),
// so it ignores what the VM's library does itself; our code on the VM's threads is still checked.

extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }

extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n"
           "leak:libjava.so\n"
           "leak:libzip.so\n"
           "leak:libz.so\n"
           "leak:add_to_global_resize\n"
           // glibc keeps the last dlerror() text per thread until the thread ends; the VM's own
           // library probes leave one on the main thread.
           "leak:_dlerror_run\n"
           "leak:_dl_exception_create_format\n";
}

extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libjvm.so\n"; }
