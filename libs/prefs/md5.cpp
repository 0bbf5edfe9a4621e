/*
 * Computes MD5 digests through nettle and prints them as 32 lower-case hexadecimal digits. The md5
 * class wraps a nettle context: Init, then any number of Update calls, then Finalize, which fills
 * the 16-byte digest. MD5Memory, MD5String and MD5File run that sequence over memory, a C string
 * or a file's contents.
 */
#include "md5.h"

#include <cstdio>
#include <cstring>

#include <nettle/md5.h>

struct md5::Context {
    md5_ctx ctx;
};

md5::md5() : m_ctx(std::make_unique<Context>())
{
    Init();
}

md5::~md5() = default;

void md5::Init()
{
    md5_init(&m_ctx->ctx);
    std::memset(m_digest, 0, sizeof m_digest);
}

void md5::Update(const void* data, size_t length)
{
    // Zero-length input is skipped, so MD5String(nullptr) hashes the empty input.
    if (length > 0)
        md5_update(&m_ctx->ctx, length, static_cast<const uint8_t*>(data));
}

void md5::Finalize()
{
    // nettle's md5_digest also resets the context for a new digest.
    md5_digest(&m_ctx->ctx, DIGEST_SIZE, m_digest);
}

std::string PrintMD5(const unsigned char* digest)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * md5::DIGEST_SIZE);
    for (size_t i = 0; i < md5::DIGEST_SIZE; ++i) {
        // High nibble first: byte 0xA7 prints as "a7".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

std::string MD5Memory(const void* data, size_t length)
{
    md5 digest;
    digest.Update(data, length);
    digest.Finalize();
    return PrintMD5(digest.Digest());
}

std::string MD5String(const char* text)
{
    return MD5Memory(text, text ? std::strlen(text) : 0);
}

std::string MD5File(const char* path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
        return std::string();
    md5 digest;
    unsigned char buffer[1024];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        digest.Update(buffer, got);
    // A read error gives an empty string, just like a file that cannot be opened.
    if (std::ferror(file.get()))
        return std::string();
    digest.Finalize();
    return PrintMD5(digest.Digest());
}
