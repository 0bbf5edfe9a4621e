/*
 * Runs one bounded HTTP(S) fetch of the update page through libcurl's multi interface, loading
 * libcurl at run time. curl() loads and initialises the library once and hands out its function
 * table. Start builds a Transfer, which owns the multi and easy handles and collects head and body
 * within the size limits. Each Poll waits briefly and drives the transfer; on completion, error or
 * the deadline it calls Finish, which keeps the body only on success and destroys the Transfer.
 * Once the check has ended, Poll and Cancel do nothing.
 */
#include "UpdateCheck.h"

#include "Update.h"

#include <dlfcn.h>

#include <algorithm>

#include <curl/curl.h>
#include <wx/log.h>

namespace {

// libcurl is opened when the first check starts rather than with the
// program: it and the twenty-odd libraries it needs (TLS, Kerberos, LDAP,
// SSH...) are not loaded and bound at every start for a check that runs
// after the window is up, or not at all.
struct Curl {
    // Each member has the exact type of the libcurl function of the same name, so calls through
    // the table are type-checked against curl.h.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

template <typename Function>
bool lookUp(void* library, const char* name, Function& function)
{
    // Function is deduced from the member passed in, so one template fills every entry of the
    // table.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The library with every function this file calls, initialised; null when
// it cannot be opened (the check then fails as without a network).
const Curl* curl()
{
    // Runs once, on first use. A failure is remembered as well, so later checks get null at once
    // without trying the library again.
    static const Curl* const loaded = [] () -> const Curl* {
        // The handle is never closed, so the function pointers stay valid for the rest of the
        // program.
        void* library = dlopen(CORDA_LIBCURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            wxLogWarning("The update check cannot open libcurl: %s", dlerror());
            return nullptr;
        }
        static Curl api;
        const bool complete = lookUp(library, "curl_global_init", api.global_init) &&
                              lookUp(library, "curl_easy_init", api.easy_init) &&
                              lookUp(library, "curl_easy_setopt", api.easy_setopt) &&
                              lookUp(library, "curl_easy_getinfo", api.easy_getinfo) &&
                              lookUp(library, "curl_easy_cleanup", api.easy_cleanup) &&
                              lookUp(library, "curl_multi_init", api.multi_init) &&
                              lookUp(library, "curl_multi_add_handle", api.multi_add_handle) &&
                              lookUp(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
                              lookUp(library, "curl_multi_perform", api.multi_perform) &&
                              lookUp(library, "curl_multi_poll", api.multi_poll) &&
                              lookUp(library, "curl_multi_info_read", api.multi_info_read) &&
                              lookUp(library, "curl_multi_cleanup", api.multi_cleanup);
        if (!complete) {
            wxLogWarning("The update check's libcurl lacks a function it needs");
            return nullptr;
        }
        if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &api;
    }();
    return loaded;
}

} // namespace

// What the transfer collects, with the bounds it enforces: a callback that
// takes fewer bytes than offered makes libcurl end the transfer with an error.
struct UpdateCheck::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // Set once the easy handle is in the multi handle. The destructor must then remove it before
    // cleaning up either handle.
    bool added = false;
    std::string body;
    size_t headBytes = 0;

    const Curl& api;

    explicit Transfer(const Curl& library) : multi(library.multi_init()), easy(library.easy_init()), api(library) {}
    ~Transfer()
    {
        if (added)
            api.multi_remove_handle(multi, easy);
        if (easy)
            api.easy_cleanup(easy);
        if (multi)
            api.multi_cleanup(multi);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    static size_t OnBody(char* data, size_t, size_t size, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        // Example: with 262,000 bytes held, a 200-byte chunk would pass 262,144 bytes, so it is
        // refused and the transfer ends.
        if (self->body.size() + size > Update::MAX_PAGE_BYTES)
            return 0;
        self->body.append(data, size);
        return size;
    }
    static size_t OnHeader(char* data, size_t, size_t size, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        // Each answer of a redirect chain has its own head.
        if (size >= 5 && std::char_traits<char>::compare(data, "HTTP/", 5) == 0)
            self->headBytes = 0;
        self->headBytes += size;
        return self->headBytes > Update::MAX_HEAD_BYTES ? 0 : size;
    }

    bool SetUp(const std::string& url, const std::string& trusted)
    {
        CURL* c = easy;
        const std::string agent = "CordaZOR/" + Update::GetOwnVersion().ToStdString();
        // Every option must be accepted or the check does not start. NOSIGNAL keeps libcurl from
        // using signals for its time-outs. MAXFILESIZE lets libcurl refuse an announced oversized
        // body before OnBody sees it.
        bool ok = api.easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_MAXREDIRS, Update::MAX_REDIRECTS) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Update::CONNECT_TIMEOUT_MS) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_TIMEOUT_MS, Update::TOTAL_TIMEOUT_MS) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Update::MAX_PAGE_BYTES)) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_WRITEDATA, this) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader) == CURLE_OK &&
                  api.easy_setopt(c, CURLOPT_HEADERDATA, this) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075700
        // A name lookup still running when time is up is abandoned rather
        // than waited for: the resolver thread is left to finish on its own.
        ok = ok && api.easy_setopt(c, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
#endif
        // A given file replaces the system's authorities entirely; clearing CAPATH stops libcurl
        // from also searching its default directory.
        if (ok && !trusted.empty())
            ok = api.easy_setopt(c, CURLOPT_CAINFO, trusted.c_str()) == CURLE_OK &&
                 api.easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
        return ok;
    }
};

UpdateCheck::UpdateCheck() = default;

UpdateCheck::~UpdateCheck() = default;

bool UpdateCheck::Start(const wxString& address, const wxString& caFile)
{
    // A check still running is abandoned first, so one object can be started again.
    Cancel();
    m_succeeded = false;
    m_page.clear();
    if (address.empty())
        return false;
    const Curl* library = curl();
    if (!library)
        return false;
    auto transfer = std::make_unique<Transfer>(*library);
    // Returning here destroys the Transfer, whose destructor cleans up whichever handles were
    // made. added is still false, so nothing is removed from the multi handle.
    if (!transfer->multi || !transfer->easy ||
        !transfer->SetUp(address.ToStdString(wxConvUTF8), caFile.ToStdString(wxConvUTF8)) ||
        library->multi_add_handle(transfer->multi, transfer->easy) != CURLM_OK)
        return false;
    transfer->added = true;
    // Measured from the end of set-up on the monotonic clock, so changes to the wall clock do not
    // move it.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Update::TOTAL_TIMEOUT_MS);
    m_transfer = std::move(transfer);
    Poll(0);
    return true;
}

bool UpdateCheck::Poll(int waitMs)
{
    if (!m_transfer)
        return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline -
                                                                           std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        Finish(false);
        return true;
    }
    // The wait is cut to the time left: with waitMs 100 and 40 ms left, multi_poll waits at most
    // 40 ms.
    if (waitMs > 0)
        m_transfer->api.multi_poll(m_transfer->multi, nullptr, 0, static_cast<int>(std::min<long long>(waitMs, left.count())),
                        nullptr);
    int running = 0;
    if (m_transfer->api.multi_perform(m_transfer->multi, &running) != CURLM_OK) {
        Finish(false);
        return true;
    }
    int queued = 0;
    // Messages of other kinds, or for other handles, are skipped. The first completion of this
    // handle ends the check.
    while (CURLMsg* message = m_transfer->api.multi_info_read(m_transfer->multi, &queued)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != m_transfer->easy)
            continue;
        long status = 0;
        // A transfer libcurl finished cleanly still fails unless the final answer after redirects
        // has status 200, so a 404 page is dropped.
        const bool ok = message->data.result == CURLE_OK &&
                        m_transfer->api.easy_getinfo(m_transfer->easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                        status == 200;
        Finish(ok);
        return true;
    }
    // The wait and perform may run past the deadline; this second check ends the check without
    // another round.
    if (std::chrono::steady_clock::now() >= m_deadline) {
        Finish(false);
        return true;
    }
    return false;
}

void UpdateCheck::Cancel()
{
    if (m_transfer)
        Finish(false);
}

void UpdateCheck::Finish(bool succeeded)
{
    m_succeeded = succeeded;
    // Only a successful transfer's body is kept. On failure m_page stays as Start cleared it.
    if (succeeded)
        m_page.swap(m_transfer->body);
    // Destroying the Transfer removes and cleans up its handles, which is also what makes
    // IsRunning false.
    m_transfer.reset();
}
