// The X11 window finder: its property decoders on hostile values, and the
// finder itself on a private X server (Xvfb) with a window manager (openbox),
// placing, minimising, maximising and restoring a window of this process.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <unistd.h>

#include "platform/win32/x11/X11WindowFinder.h"
#include "platform/win32/x11/tests/private_desktop.h"

namespace
{
using namespace Rux::X11;

// The result points into the caller's vector and owns nothing, so the vector must live as long as
// the property is used. A temporary passed here lasts until the end of the full expression, which
// is why the tests call the decoder around Prop in the same expression.
sProperty Prop(uint8_t format, const std::vector<uint8_t>& bytes)
{
    return sProperty{0, format, bytes.data(), bytes.size()};
}

// Lays the words out in the machine's own byte order, four bytes each, so three words give a
// 12-byte value.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> b(words.size() * 4);
    std::memcpy(b.data(), std::data(words), b.size());
    return b;
}
} // namespace

TEST(X11Properties, DecodersCheckFormatAndLength)
{
    // After "Nav" and a valid é, C3 lacks its continuation byte and becomes one U+FFFD while the
    // "(" (28) after it is kept. ED A0 80 encodes a surrogate and gives three replacements, one
    // per byte; the cut-off E2 82 gives two.
    const std::vector<uint8_t> utf8 = {'N', 'a', 'v', 0xC3, 0xA9, 0xC3, 0x28, 0xED, 0xA0, 0x80, 0xE2, 0x82};
    EXPECT_EQ(DecodeTitle(Prop(8, utf8), false), "Nav\xC3\xA9\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                                 "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(DecodeTitle(Prop(8, {'c', 0xE9, 0, 'x'}), true), "c\xC3\xA9"); // Latin-1, cut at the zero
    EXPECT_EQ(DecodeTitle(Prop(32, Words({0x41414141})), false), "");        // not text
    EXPECT_EQ(DecodeTitle(Prop(8, std::vector<uint8_t>(10000, 'a')), false).size(), kMaxTitleBytes);
    // Replaced bytes grow threefold: the bound is on the text kept (a fuzzer's find: c0 c0 ... a7).
    std::vector<uint8_t> bad(5000, 0xC0);
    bad.back() = 0xA7;
    EXPECT_LE(DecodeTitle(Prop(8, bad), false).size(), kMaxTitleBytes);
    // Each E9 becomes two bytes of UTF-8, 5000 growing to 10000, so the bound has to hold after
    // the conversion and not only on the input.
    EXPECT_LE(DecodeTitle(Prop(8, std::vector<uint8_t>(5000, 0xE9)), true).size(), kMaxTitleBytes);

    EXPECT_EQ(DecodePid(Prop(32, Words({4242}))), 4242u);
    EXPECT_FALSE(DecodePid(Prop(32, {1, 2, 3})));   // short
    EXPECT_FALSE(DecodePid(Prop(8, {1, 2, 3, 4}))); // wrong format
    EXPECT_FALSE(DecodePid(Prop(32, Words({0}))));  // no process

    ASSERT_TRUE(DecodeFrameExtents(Prop(32, Words({1, 2, 24, 3}))));
    EXPECT_EQ(DecodeFrameExtents(Prop(32, Words({1, 2, 24, 3})))->top, 24);
    EXPECT_FALSE(DecodeFrameExtents(Prop(32, Words({1, 2, 24}))));
    // Taken as signed, the third word is -16; one value out of range rejects the whole property.
    EXPECT_FALSE(DecodeFrameExtents(Prop(32, Words({1, 2, 0xFFFFFFF0u, 3}))));

    // Two desktops of four words each: x, y, width, height. Index 1 starts at the fifth word, so
    // right is 10 + 1000 = 1010 and bottom is 24 + 720 = 744. Index 2 lies past the end, and a
    // zero width is refused as an empty area.
    const auto area = Words({0, 0, 1024, 744, 10, 24, 1000, 720});
    ASSERT_TRUE(DecodeWorkArea(Prop(32, area), 1));
    const RECT second = *DecodeWorkArea(Prop(32, area), 1);
    EXPECT_EQ(std::vector<long>({second.left, second.top, second.right, second.bottom}),
              std::vector<long>({10, 24, 1010, 744}));
    EXPECT_FALSE(DecodeWorkArea(Prop(32, area), 2));
    EXPECT_FALSE(DecodeWorkArea(Prop(32, Words({0, 0, 0, 744})), 0));

    // Zero ids are dropped and the others keep their order.
    EXPECT_EQ(DecodeWindowList(Prop(32, Words({7, 0, 9}))), (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(DecodeWindowList(Prop(16, Words({7, 9}))).empty());
}

namespace
{
using X11Test::Eventually;
using X11Test::PrivateDesktop;

// Creates the atom if the server lacks it; 0 means that no reply came. Each call waits for a round
// trip.
uint32_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const uint32_t a = r ? r->atom : 0;
    free(r);
    return a;
}
} // namespace

TEST(X11WindowFinder, PlacesAndRestoresAWindowOfThisProcess)
{
    // Declared first so that it is destroyed last, after the finder, even when an assertion leaves
    // the test early. It also sets DISPLAY, which Connect() without an argument relies on.
    PrivateDesktop desktop;
    if (desktop.Display().empty())
        GTEST_SKIP() << "Xvfb and openbox are needed (scripts/bootstrap installs them)";
    // A display program's window: this process's, with its title.
    xcb_connection_t* c = nullptr;
    // xcb_connect returns an object even when it fails, so each retry first releases the previous
    // one.
    ASSERT_TRUE(Eventually([&]() {
        if (c)
            xcb_disconnect(c);
        c = xcb_connect(desktop.Display().c_str(), nullptr);
        return !xcb_connection_has_error(c);
    }));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const uint32_t pid = uint32_t(::getpid());
    // The process id and title are set before the window is mapped, so they are already there when
    // the window manager takes it on.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const char* title = "Survey.NavDisplay.Bridge";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 8,
                        uint32_t(strlen(title)), title);
    xcb_map_window(c, window);
    xcb_flush(c);

    std::unique_ptr<CX11WindowFinder> finder = CX11WindowFinder::Connect();
    ASSERT_NE(finder, nullptr);
    // One listing both counts and names the window: while the window manager
    // reparents it into its frame, a second listing can miss it.
    Rux::WindowHandle handle = 0;
    ASSERT_TRUE(Eventually([&]() {
        const auto windows = finder->WindowsOfProcess(::getpid());
        if (windows.size() != 1)
            return false;
        handle = windows.front();
        return true;
    }));
    // The handle is the client window itself, not the frame the window manager puts around it.
    EXPECT_EQ(handle, window);
    EXPECT_EQ(finder->WindowTitle(handle), title);
    EXPECT_TRUE(finder->IsWindow(handle));
    EXPECT_FALSE(finder->IsWindow(0x7FFFFFF));
    EXPECT_TRUE(Eventually([&]() { return finder->IsWindowVisible(handle); }));
    EXPECT_TRUE(finder->WindowsOfProcess(1).empty());

    const std::vector<RECT> monitors = finder->MonitorWorkAreas();
    ASSERT_FALSE(monitors.empty());
    EXPECT_LE(monitors.front().right, 1024);

    // Kept outside the lambda so that a failed check can print the last placement read.
    WINDOWPLACEMENT last{};
    // Polls because the window manager applies requests later. A null rectangle compares the state
    // alone. Waiting after each step also means the next request starts from a settled state.
    auto placementIs = [&](UINT showCmd, const RECT* rect) {
        return Eventually([&]() {
            WINDOWPLACEMENT& wp = last;
            if (!finder->GetPlacement(handle, wp) || wp.showCmd != showCmd)
                return false;
            if (!rect)
                return true;
            const RECT& r = wp.rcNormalPosition;
            return r.left == rect->left && r.top == rect->top && r.right == rect->right && r.bottom == rect->bottom;
        });
    };
    // Placed on its target rectangle (the frame's outer edges).
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = 1;
    // Differs from the 300 by 200 window created at 10, 10, so the starting geometry cannot pass
    // for a placement that was applied.
    wp.rcNormalPosition = RECT{100, 120, 500, 420};
    ASSERT_TRUE(finder->SetPlacement(handle, wp));
    EXPECT_TRUE(placementIs(1, &wp.rcNormalPosition));

    wp.showCmd = 2; // minimised
    ASSERT_TRUE(finder->SetPlacement(handle, wp));
    EXPECT_TRUE(placementIs(2, nullptr));
    wp.showCmd = 3; // maximised from minimised
    ASSERT_TRUE(finder->SetPlacement(handle, wp));
    EXPECT_TRUE(placementIs(3, nullptr));
    wp.showCmd = 1; // restored to a new place
    wp.rcNormalPosition = RECT{200, 150, 600, 450};
    ASSERT_TRUE(finder->SetPlacement(handle, wp));
    EXPECT_TRUE(placementIs(1, &wp.rcNormalPosition))
        << last.showCmd << " " << last.rcNormalPosition.left << "," << last.rcNormalPosition.top << ","
        << last.rcNormalPosition.right << "," << last.rcNormalPosition.bottom;

    // A move made by someone else through the window manager is read back.
    const uint32_t data[5] = {1u | (0xFu << 8) | (2u << 12), 40, 60, 320, 240};
    // In data, the first word holds gravity 1 (north-west), the four bits marking x, y, width and
    // height as present, and source 2 (a pager).
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = Atom(c, "_NET_MOVERESIZE_WINDOW");
    std::memcpy(e.data.data32, data, sizeof data);
    // Sent to the root with the substructure masks, which is where the window manager listens. It
    // leaves on the test's connection, so the finder can learn of the move only by reading it from
    // the server.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    // Only the corner is compared: 320 by 240 is the size of the client area, and the frame adds
    // its borders to that.
    EXPECT_TRUE(Eventually([&]() {
        WINDOWPLACEMENT now{};
        return finder->GetPlacement(handle, now) && now.rcNormalPosition.left == 40 && now.rcNormalPosition.top == 60;
    }));
    finder.reset();
    xcb_disconnect(c);
}
