/*
 * Turns any wxString into printable ASCII: ICU transliteration first, then a byte pass that
 * replaces what remains.
 */
#include "AsciiText.h"

#include <memory>
#include <mutex>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace AsciiText {

namespace {

// Built once, thread-safely; if ICU cannot create it, it stays null and Transliterate skips that
// step, so every non-ASCII character becomes one "?".
icu::Transliterator* toAscii()
{
    static std::unique_ptr<icu::Transliterator> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        instance.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            instance.reset();
    });
    return instance.get();
}

} // namespace

std::string Transliterate(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.length())));
    if (icu::Transliterator* translit = toAscii())
        translit->transliterate(unicode);
    std::string out;
    unicode.toUTF8String(out);
    std::string ascii;
    for (unsigned char c : out)
        if (c >= 0x80) {
            // A whole UTF-8 sequence becomes one "?".
            if ((c & 0xC0) != 0x80)
                ascii += '?';
        } else {
            // Control bytes and DEL become spaces, for example a tab or a newline.
            ascii += (c >= 32 && c < 127) ? char(c) : ' ';
        }
    return ascii;
}

} // namespace AsciiText
