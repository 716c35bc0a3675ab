#pragma once
#include <curl/curl.h>

namespace web {

// libcurl as the transfers use it, loaded with its TLS stack when the first transfer is made, not
// at start: a run that fetches only files never loads it. The library is opened once for the
// process and its set-up (curl_global_init) done once, as libcurl wants; it stays loaded until
// the process ends. The functions are libcurl's own, looked up by name.
class CurlLibrary {
public:
    // The loaded library; the first call loads and sets it up. Throws std::runtime_error when it
    // cannot be loaded ("cannot load libcurl.so.4: ..."), lacks a function or cannot start
    // ("libcurl cannot start"); a later call tries again.
    static const CurlLibrary& get();

    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;

private:
    CurlLibrary();
};

} // namespace web
