#pragma once
// MD5 message digest (RFC 1321) for the password store.
//
// A thin wrapper over nettle's implementation: the class md5 digests data fed
// in pieces; the functions digest a whole text, a memory block or a file and
// give the digest as 32 lower-case hexadecimal characters ("%02x" per byte,
// first digest byte first).

#include <cstddef>
#include <memory>
#include <string>

class md5 {
public:
    static constexpr size_t DIGEST_SIZE = 16;

    md5();
    ~md5();
    md5(const md5&) = delete;
    md5& operator=(const md5&) = delete;

    // Starts a new digest, forgetting anything fed before.
    void Init();
    void Update(const void* data, size_t length);
    // Ends the digest; Digest() then holds it until the next Init().
    void Finalize();
    // The 16 digest bytes (all zero before Finalize()).
    const unsigned char* Digest() const { return m_digest; }

private:
    struct Context;
    std::unique_ptr<Context> m_ctx;
    unsigned char m_digest[DIGEST_SIZE];
};

// Digest of the bytes of text up to its terminating zero.
std::string MD5String(const char* text);
// Digest of length bytes.
std::string MD5Memory(const void* data, size_t length);
// Digest of a whole file read in 1,024-byte pieces; empty when it cannot be read.
std::string MD5File(const char* path);
// The hexadecimal form of a 16-byte digest.
std::string PrintMD5(const unsigned char* digest);
