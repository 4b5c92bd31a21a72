/*
 * Checks which button answers a message box when nobody can click, and how the process-wide
 * service is swapped. The default answer is tested with a table of styles, the headless service
 * with a callback that records requests, and the free functions with a scripted service installed.
 * That installed service is global state, so the last test ends by resetting it.
 */
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct DefaultAnswerCase
{
    UINT style;
    int answer;
};

TEST(MessageBoxService, HeadlessAnswersTheDefaultButton)
{
    // The button set gives the possible answers and the MB_DEFBUTTON flag the position among them:
    // Yes, No, Cancel with MB_DEFBUTTON3 gives IDCANCEL. Icon bits do not change the answer.
    const DefaultAnswerCase cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON3, IDOK}, // no third button: the first answers
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {0x0000000F, IDOK}, // unknown button set
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::DefaultMessageBoxAnswer(c.style), c.answer) << std::hex << c.style;
}

TEST(MessageBoxService, SinkReceivesTextCaptionAndStyle)
{
    std::vector<Rux::MessageBoxRequest> seen;
    Rux::HeadlessMessageBoxService service([&](const Rux::MessageBoxRequest& r) { seen.push_back(r); });
    EXPECT_EQ(service.Show({"Disk full", "Storage", MB_YESNO | MB_ICONWARNING}), IDYES);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Disk full");
    EXPECT_EQ(seen[0].caption, "Storage");
    EXPECT_EQ(seen[0].style & MB_ICONMASK, MB_ICONWARNING);
}

// Answers No to everything. The headless service would give Yes or OK for the styles used with it
// below, so a No proves that the call came here.
class ScriptedService : public Rux::IMessageBoxService
{
public:
    int Show(const Rux::MessageBoxRequest& r) override
    {
        texts.push_back(r.text);
        return IDNO;
    }
    std::vector<std::string> texts;
};

TEST(MessageBoxService, InstalledServiceAnswersAndResetRestoresHeadless)
{
    auto scripted = std::make_shared<ScriptedService>();
    Rux::SetMessageBoxService(scripted);
    EXPECT_EQ(MessageBox("Overwrite?", "Save", MB_YESNO), IDNO);
    // A null text reaches the service as an empty string, and its No is passed back although this
    // box has no such button.
    EXPECT_EQ(AfxMessageBox(nullptr, MB_OKCANCEL), IDNO);
    ASSERT_EQ(scripted->texts.size(), 2u);
    EXPECT_EQ(scripted->texts[0], "Overwrite?");
    EXPECT_EQ(scripted->texts[1], "");

    Rux::SetMessageBoxService(nullptr);
    // This No comes from MB_DEFBUTTON2; the unchanged count of two below shows that the scripted
    // service was not asked.
    EXPECT_EQ(MessageBox("Overwrite?", "Save", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox("Done", nullptr, MB_OK), IDOK);
    EXPECT_EQ(scripted->texts.size(), 2u);
}
} // namespace
