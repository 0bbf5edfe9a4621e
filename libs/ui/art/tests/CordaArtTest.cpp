// The art provider: every picture the windows ask for is built in at its
// natural size, renders, and is found the way the windows name it; missing
// names fail softly; the PAD-front pictures are all different; the splash
// picture is a Windows bitmap in the working directory.
#include "CordaArtProvider.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct Group {
    const char* what;
    wxSize size;
    std::vector<const char*> names;
};

const std::vector<Group>& groups()
{
    static const std::vector<Group> table = {
        // Picture buttons of the main window and the trace dialog.
        { "buttons", wxSize(32, 32),
          { "pad32", "PDU32", "Nsr", "Back32", "ViewDoc32", "download", "settings", "time", "config",
            "tests", "ExitDoor32", "Export32", "Import32", "BlueDelete32", "prefs", "erase", "SaveBlue32",
            "eraseGrey32", "SaveGrey32", "Printer32", "PrintPreview32" } },
        // Application icon.
        { "application icon", wxSize(32, 32), { "sample" } },
        // Status icons of the device event list.
        { "list icons", wxSize(16, 16), { "blank", "tick", "cross", "clock", "clockFail" } },
        // Left column and dialogs.
        { "logo", wxSize(150, 60), { "logo" } },
        { "left-column graphics", wxSize(150, 160), { "cordaZORBM", "padBM", "pdu2BM", "padAS" } },
        // PAD fronts of the diagnostics canvas, in the canvas's index order.
        { "PAD fronts", wxSize(180, 190),
          { "beep", "insert_bat", "led_clear", "led_cpr", "led_none", "led_pads", "led_placement",
            "led_shock", "led_shock_now", "on_off_now", "led_auto_none", "led_auto_shock",
            "led_auto_placement", "led_auto_clear", "led_auto_cpr", "led_auto_pads", "led_auto_on_off",
            "led_auto_beep", "cpr_led_clear", "cpr_led_cpr", "cpr_4led_cpr", "cpr_8led_cpr",
            "cpr_led_none", "cpr_led_pads", "cpr_led_placement", "cpr_led_shock", "cpr_led_shock_now",
            "cpr_on_off_now" } },
    };
    return table;
}

int opaquePixels(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 0)
                ++count;
    return count;
}

std::string pixels(const wxImage& image)
{
    std::string data(reinterpret_cast<const char*>(image.GetData()),
                     static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3);
    if (image.HasAlpha())
        data.append(reinterpret_cast<const char*>(image.GetAlpha()),
                    static_cast<std::size_t>(image.GetWidth()) * image.GetHeight());
    return data;
}

class WarningCounter : public wxLog {
public:
    int warnings = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Warning)
            ++warnings;
    }
};

} // namespace

TEST(CordaArt, EveryNamedPictureIsBuiltInAtItsNaturalSizeAndRenders)
{
    for (const Group& group : groups()) {
        for (const char* name : group.names) {
            SCOPED_TRACE(std::string(group.what) + ": " + name);
            ASSERT_TRUE(CordaArt::Has(name));
            EXPECT_EQ(CordaArt::DefaultSize(name), group.size);
            const wxBitmap bitmap = CordaArt::GetBitmap(name);
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_EQ(bitmap.GetSize(), group.size);
            if (std::string(name) != "blank") {
                EXPECT_GT(opaquePixels(bitmap.ConvertToImage()), group.size.x * group.size.y / 10);
            }
        }
    }
}

TEST(CordaArt, NamesAreFoundTheWayTheWindowsWriteThem)
{
    // Resource names are compared without regard to case; the pixmap names of
    // the trace dialog carry an "_xpm" suffix.
    const char* const same[][2] = {
        { "LED_NONE", "led_none" },  { "Back32", "back32" },     { "SaveBlue32_xpm", "SaveBlue32" },
        { "Printer32_xpm", "Printer32" }, { "PrintPreview32_xpm", "PrintPreview32" }, { "Back32_xpm", "Back32" },
    };
    for (const auto& pair : same) {
        SCOPED_TRACE(pair[0]);
        ASSERT_TRUE(CordaArt::Has(pair[0]));
        EXPECT_EQ(pixels(CordaArt::GetBitmap(pair[0]).ConvertToImage()),
                  pixels(CordaArt::GetBitmap(pair[1]).ConvertToImage()));
    }
}

TEST(CordaArt, MissingNamesGiveInvalidPicturesAndAWarning)
{
    WarningCounter* counter = new WarningCounter;
    wxLog* previous = wxLog::SetActiveTarget(counter);
    // Unknown, empty, with a file extension, and a known name with a stray blank.
    for (const char* name : { "nothing", "", "Back32.svg", "Back32 ", "splash", "base" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CordaArt::Has(name));
        EXPECT_EQ(CordaArt::DefaultSize(name), wxDefaultSize);
        const int before = counter->warnings;
        EXPECT_FALSE(CordaArt::GetBundle(name).IsOk());
        EXPECT_FALSE(CordaArt::GetBitmap(name).IsOk());
        EXPECT_FALSE(CordaArt::GetIcon(name).IsOk());
        EXPECT_TRUE(CordaArt::GetIconBundle(name).IsEmpty());
        EXPECT_EQ(counter->warnings, before + 4);
    }
    wxLog::SetActiveTarget(previous);
    delete counter;
}

TEST(CordaArt, PicturesRenderAtTheSizeAskedFor)
{
    EXPECT_EQ(CordaArt::GetBitmap("Back32", wxSize(64, 64)).GetSize(), wxSize(64, 64));
    EXPECT_EQ(CordaArt::GetBundle("led_none", wxSize(90, 95)).GetDefaultSize(), wxSize(90, 95));
    EXPECT_EQ(CordaArt::GetIcon("tick", wxSize(24, 24)).GetSize(), wxSize(24, 24));
    EXPECT_EQ(CordaArt::GetIcon("sample").GetSize(), wxSize(32, 32));

    const wxIconBundle icons = CordaArt::GetIconBundle("sample");
    for (int side : { 16, 32, 48, 256 }) {
        SCOPED_TRACE(side);
        EXPECT_EQ(icons.GetIcon(wxSize(side, side), wxIconBundle::FALLBACK_NONE).GetSize(), wxSize(side, side));
    }
}

TEST(CordaArt, APictureAskedForAgainIsNotRenderedAgain)
{
    // Pages and dialogs ask for the same pictures many times over.
    const wxBitmap first = CordaArt::GetBitmap("Back32", wxSize(32, 32));
    EXPECT_TRUE(first.IsSameAs(CordaArt::GetBitmap("back32_xpm", wxSize(32, 32))));
    EXPECT_FALSE(first.IsSameAs(CordaArt::GetBitmap("Back32", wxSize(48, 48))));
    EXPECT_FALSE(first.IsSameAs(CordaArt::GetBitmap("Export32", wxSize(32, 32))));

    const wxIconBundle icons = CordaArt::GetIconBundle("sample");
    const wxIconBundle again = CordaArt::GetIconBundle("sample");
    ASSERT_EQ(again.GetIconCount(), icons.GetIconCount());
    for (size_t i = 0; i < icons.GetIconCount(); ++i)
        EXPECT_TRUE(again.GetIconByIndex(i).IsSameAs(icons.GetIconByIndex(i)));
}

TEST(CordaArt, EveryPadFrontShowsSomethingDifferent)
{
    // Each of the 28 pictures stands for one indicator, key or action; two
    // equal pictures would hide a test step from the user.
    const Group& fronts = groups().back();
    std::set<std::string> seen;
    for (const char* name : fronts.names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(pixels(CordaArt::GetBitmap(name).ConvertToImage())).second);
    }
}

TEST(CordaArt, DisabledVariantsAreGrey)
{
    for (const char* name : { "eraseGrey32", "SaveGrey32" }) {
        SCOPED_TRACE(name);
        const wxImage image = CordaArt::GetBitmap(name).ConvertToImage();
        int coloured = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                const int spread = std::max({ r, g, b }) - std::min({ r, g, b });
                if ((!image.HasAlpha() || image.GetAlpha(x, y) > 0) && spread > 24)
                    ++coloured;
            }
        }
        EXPECT_EQ(coloured, 0);
    }
}

TEST(CordaArt, SplashIsAWindowsBitmapInTheWorkingDirectory)
{
    const wxString path = wxString(CORDA_STAGE_DIR) + "/CordaImages/Splash/brenlow.bmp";
    wxFFile file(path, "rb");
    ASSERT_TRUE(file.IsOpened());
    unsigned char header[30] = {};
    ASSERT_EQ(file.Read(header, sizeof header), sizeof header);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(header[28] | (header[29] << 8), 24); // bits per pixel: plain RGB, no alpha

    wxBitmap splash;
    ASSERT_TRUE(splash.LoadFile(path, wxBITMAP_TYPE_BMP));
    EXPECT_EQ(splash.GetSize(), wxSize(480, 300));
}
