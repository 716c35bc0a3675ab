/*
 * Binds libcurl at run time: opens the shared library, resolves the functions the transfers call
 * into typed pointers, then runs libcurl's global set-up. The constructor does all of it, and the
 * local static in get() runs that constructor on first use, so whoever holds the reference finds
 * the pointers filled. A failure at any step leaves as std::runtime_error.
 */
#include "platform/web/CurlLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace web {

namespace {

void* openLibcurl() {
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a transfer; RTLD_LOCAL
    // keeps libcurl's names out of other libraries' lookups.
    if (void* handle = dlopen(GC_CURL_SONAME, RTLD_NOW | RTLD_LOCAL)) return handle;
    const char* reason = dlerror();
    throw std::runtime_error(std::string("cannot load ") + GC_CURL_SONAME + ": " +
                             (reason ? reason : "unknown reason"));
}

// Function is deduced from the slot, so the cast always matches the type declared for that
// pointer.
template <class Function>
void lookUp(void* library, Function& slot, const char* name) {
    void* found = dlsym(library, name);
    if (!found) throw std::runtime_error(std::string("cannot load ") + GC_CURL_SONAME + ": it has no " + name);
    slot = reinterpret_cast<Function>(found);
}

} // namespace

const CurlLibrary& CurlLibrary::get() {
    // A library that failed to load or start is tried again by the next transfer.
    static const CurlLibrary library;
    return library;
}

CurlLibrary::CurlLibrary() {
    void* library = openLibcurl();  // kept open for the process: libcurl has no way back from its set-up
    decltype(&::curl_global_init) globalInit = nullptr;
    lookUp(library, globalInit, "curl_global_init");
    lookUp(library, easyInit, "curl_easy_init");
    lookUp(library, easyCleanup, "curl_easy_cleanup");
    lookUp(library, easySetopt, "curl_easy_setopt");
    lookUp(library, easyGetinfo, "curl_easy_getinfo");
    lookUp(library, easyPerform, "curl_easy_perform");
    lookUp(library, easyStrerror, "curl_easy_strerror");
    lookUp(library, slistAppend, "curl_slist_append");
    lookUp(library, slistFreeAll, "curl_slist_free_all");
    lookUp(library, multiInit, "curl_multi_init");
    lookUp(library, multiCleanup, "curl_multi_cleanup");
    lookUp(library, multiAddHandle, "curl_multi_add_handle");
    lookUp(library, multiRemoveHandle, "curl_multi_remove_handle");
    lookUp(library, multiPerform, "curl_multi_perform");
    lookUp(library, multiPoll, "curl_multi_poll");
    lookUp(library, multiInfoRead, "curl_multi_info_read");
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl cannot start");
}

} // namespace web
