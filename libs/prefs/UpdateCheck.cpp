#include "UpdateCheck.h"

#include "Update.h"

#include <algorithm>

#include <curl/curl.h>

// What the transfer collects, with the bounds it enforces: a callback that
// takes fewer bytes than offered makes libcurl end the transfer with an error.
struct UpdateCheck::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
    std::string body;
    size_t headBytes = 0;

    Transfer() : multi(curl_multi_init()), easy(curl_easy_init()) {}
    ~Transfer()
    {
        if (added)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    static size_t OnBody(char* data, size_t, size_t size, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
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
        bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_MAXREDIRS, Update::MAX_REDIRECTS) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, Update::CONNECT_TIMEOUT_MS) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, Update::TOTAL_TIMEOUT_MS) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Update::MAX_PAGE_BYTES)) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_WRITEDATA, this) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader) == CURLE_OK &&
                  curl_easy_setopt(c, CURLOPT_HEADERDATA, this) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075700
        // A name lookup still running when time is up is abandoned rather
        // than waited for: the resolver thread is left to finish on its own.
        ok = ok && curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK;
#endif
        if (ok && !trusted.empty())
            ok = curl_easy_setopt(c, CURLOPT_CAINFO, trusted.c_str()) == CURLE_OK &&
                 curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
        return ok;
    }
};

UpdateCheck::UpdateCheck() = default;

UpdateCheck::~UpdateCheck() = default;

bool UpdateCheck::Start(const wxString& address, const wxString& caFile)
{
    Cancel();
    m_succeeded = false;
    m_page.clear();
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready || address.empty())
        return false;
    auto transfer = std::make_unique<Transfer>();
    if (!transfer->multi || !transfer->easy ||
        !transfer->SetUp(address.ToStdString(wxConvUTF8), caFile.ToStdString(wxConvUTF8)) ||
        curl_multi_add_handle(transfer->multi, transfer->easy) != CURLM_OK)
        return false;
    transfer->added = true;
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
    if (waitMs > 0)
        curl_multi_poll(m_transfer->multi, nullptr, 0, static_cast<int>(std::min<long long>(waitMs, left.count())),
                        nullptr);
    int running = 0;
    if (curl_multi_perform(m_transfer->multi, &running) != CURLM_OK) {
        Finish(false);
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_transfer->multi, &queued)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != m_transfer->easy)
            continue;
        long status = 0;
        const bool ok = message->data.result == CURLE_OK &&
                        curl_easy_getinfo(m_transfer->easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                        status == 200;
        Finish(ok);
        return true;
    }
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
    if (succeeded)
        m_page.swap(m_transfer->body);
    m_transfer.reset();
}
