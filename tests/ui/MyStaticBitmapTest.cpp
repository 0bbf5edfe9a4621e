// The picture window of the main window's left column: mirrored on Hebrew and
// Arabic systems (whatever the program's own language), scaled to a size
// given, at its natural size otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "MyStaticBitmap.h"

namespace {

// 40 x 20: the left half red, the right half blue.
wxBitmap halves()
{
    wxImage image(40, 20);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            image.SetRGB(x, y, x < 20 ? 255 : 0, 0, x < 20 ? 0 : 255);
    return wxBitmap(image);
}

// Samples pixel (1, 1), inside the left half: it is blue only if the picture was flipped left to
// right, and red otherwise.
bool leftIsBlue(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    return image.GetBlue(1, 1) == 255 && image.GetRed(1, 1) == 0;
}

// Sets LANG alone, clearing LC_ALL, LC_MESSAGES and LANGUAGE so none of them can override it, and
// on destruction puts each of the four back as it was.
class ScopedSystemLanguage {
public:
    explicit ScopedSystemLanguage(const char* lang)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* old = std::getenv(name);
            // The flag keeps a variable that was set to an empty string apart from one that was
            // not set at all, so the destructor restores the right one.
            m_saved.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }
    ~ScopedSystemLanguage()
    {
        for (const auto& s : m_saved) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> m_saved;
};

} // namespace

TEST(MyStaticBitmap, MirroredOnRightToLeftSystemsAndScaled)
{
    const struct {
        const char* lang;
        bool mirrored;
    } cases[] = {
        {"en_GB.UTF-8", false},
        {"de_DE.UTF-8", false},
        {"he_IL.UTF-8", true},
        {"ar_EG.UTF-8", true}, // every Arabic variant
        {"ar_SA.UTF-8", true},
        {"ar.UTF-8", true},
    };
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "pictures");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Each case's language lasts only for its own pass of the loop.
        ScopedSystemLanguage system(c.lang);
        EXPECT_EQ(MyStaticBitmap::systemIsRightToLeft(), c.mirrored);

        // Without a size the window takes the bitmap's own 40 x 20.
        auto* natural = new MyStaticBitmap(frame, halves());
        EXPECT_EQ(natural->GetSize(), wxSize(40, 20));
        EXPECT_EQ(leftIsBlue(natural->GetShownBitmap()), c.mirrored);

        // With 80 x 10 given, the shown bitmap is scaled to that size, and its left edge is still
        // checked for mirroring.
        auto* scaled = new MyStaticBitmap(frame, halves(), wxID_ANY, wxDefaultPosition, wxSize(80, 10));
        EXPECT_EQ(scaled->GetSize(), wxSize(80, 10));
        EXPECT_EQ(scaled->GetShownBitmap().GetSize(), wxSize(80, 10));
        EXPECT_EQ(leftIsBlue(scaled->GetShownBitmap()), c.mirrored);
        // Both pictures are destroyed on every pass so they do not pile up in the shared frame.
        natural->Destroy();
        scaled->Destroy();
    }
    frame->Destroy();
}
