// The question box's plan: buttons, ids and captions per flag set, the
// default button (fifth and sixth included), the Escape answer and the
// check box with the bit it adds. Expected values are the box's tables.
#include "libraries/ui/base/MessageBoxCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An empty texts list means that the captions are not compared for that case. The ids are given in
// the order of the buttons.
struct MessageBoxPlanCase
{
    UINT flags;
    std::vector<int> ids;
    std::vector<std::string> texts;
    int defaultButton;
    int escapeAnswer;
};

std::vector<int> MessageBoxPlanIds(const Rux::MessageBoxRequest& request)
{
    std::vector<int> ids;
    for (const auto& button : request.buttons)
        ids.push_back(button.id);
    return ids;
}

TEST(MessageBoxCheckPlan, ButtonsDefaultAndEscapeByFlags)
{
    // The "to all" buttons are placed right behind Yes and No, and Help comes last. The default
    // number counts buttons in that final order: with Yes, No and No to All, MB_DEFBUTTON3 selects
    // 14, and with six buttons MBX_DEFBUTTON6 selects Help. An escape answer of 0 means that
    // Escape gives no answer, as in the sets without Cancel, except for the plain OK box.
    const MessageBoxPlanCase cases[] = {
        {MB_OK, {1}, {"OK"}, 1, 1},
        {MB_OKCANCEL, {1, 2}, {"OK", "Cancel"}, 1, 2},
        {MB_ABORTRETRYIGNORE, {3, 4, 5}, {"&Abort", "&Retry", "&Ignore"}, 3, 0},
        {MB_YESNOCANCEL, {6, 7, 2}, {"&Yes", "&No", "Cancel"}, 6, 2},
        {MB_YESNO, {6, 7}, {"&Yes", "&No"}, 6, 0},
        {MB_RETRYCANCEL, {4, 2}, {"&Retry", "Cancel"}, 4, 2},
        {MBX_CONTINUEABORT, {11, 3}, {"&Continue", "&Abort"}, 11, 0},
        // An unlisted type shows OK but is not an OK box: Escape does nothing.
        {7, {1}, {"OK"}, 1, 0},
        {MB_YESNO | MB_ICONQUESTION | MBX_YESTOALL | MBX_NOTOALL,
         {6, 13, 7, 14},
         {"&Yes", "Yes to &All", "&No", "No to A&ll"},
         6,
         0},
        {MB_YESNOCANCEL | MBX_YESTOALL | MBX_NOTOALL | MBX_DEFBUTTON5, {6, 13, 7, 14, 2}, {}, 2, 2},
        {MB_YESNOCANCEL | MBX_YESTOALL | MBX_NOTOALL | MB_HELP | MBX_DEFBUTTON6, {6, 13, 7, 14, 2, 300}, {}, 300, 2},
        {MB_YESNO | MBX_NOTOALL | MB_DEFBUTTON3, {6, 7, 14}, {}, 14, 0},
        {MB_YESNO | MB_DEFBUTTON2, {6, 7}, {}, 7, 0},
        // A number past the last push button, or an unknown value: the first.
        {MB_YESNO | MB_DEFBUTTON4, {6, 7}, {}, 6, 0},
        {MB_OKCANCEL | 0x00000600, {1, 2}, {}, 1, 2},
        {MB_OKCANCEL | 0x00000F00, {1, 2}, {}, 1, 2},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, {1, 300}, {"OK", "&Help"}, 300, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "flags 0x" << c.flags);
        const auto request = Rux::PlanMessageBoxWithCheck("text", "caption", c.flags, Rux::BuiltInMessageBoxCaptions());
        EXPECT_EQ(MessageBoxPlanIds(request), c.ids);
        // The second bound matters because a failed id comparison doesn't stop the test, and a
        // plan with too few buttons would otherwise be read past its end.
        for (size_t i = 0; i < c.texts.size() && i < request.buttons.size(); ++i)
            EXPECT_EQ(request.buttons[i].text, c.texts[i]);
        EXPECT_EQ(request.defaultButton, c.defaultButton);
        EXPECT_EQ(request.escapeAnswer, c.escapeAnswer);
        EXPECT_EQ(request.helpButton, (c.flags & MB_HELP) ? 300 : 0);
        // No case in this table sets a check box flag, so the text must stay empty.
        EXPECT_TRUE(request.checkText.empty());
    }
}

TEST(MessageBoxCheckPlan, CheckBoxTextStateAndBit)
{
    // If both check box flags are given, "Don't ask me again" wins and only its bit is reported.
    // MBX_CHECKED without either of them has no box to tick, so checked stays false.
    struct
    {
        UINT flags;
        const char* text;
        bool checked;
        UINT bits;
    } const cases[] = {
        {MBX_DONTASKAGAIN, "Don't ask me again", false, MBX_DONTASKAGAIN},
        {MBX_DONTTELLAGAIN | MBX_CHECKED, "Don't tell me again", true, MBX_DONTTELLAGAIN},
        {MBX_DONTASKAGAIN | MBX_DONTTELLAGAIN, "Don't ask me again", false, MBX_DONTASKAGAIN},
        {MBX_CHECKED, "", false, 0},
    };
    for (const auto& c : cases)
    {
        const auto request =
            Rux::PlanMessageBoxWithCheck("t", "c", MB_YESNO | c.flags, Rux::BuiltInMessageBoxCaptions());
        EXPECT_EQ(request.checkText, c.text);
        EXPECT_EQ(request.checked, c.checked);
        EXPECT_EQ(request.checkBits, c.bits);
    }
    // The beep is on unless MBX_NOBEEP turns it off.
    EXPECT_TRUE(Rux::PlanMessageBoxWithCheck("t", "c", MB_OK, Rux::BuiltInMessageBoxCaptions()).beep);
    EXPECT_FALSE(Rux::PlanMessageBoxWithCheck("t", "c", MB_OK | MBX_NOBEEP, Rux::BuiltInMessageBoxCaptions()).beep);
}

TEST(MessageBoxCheckPlan, AnswerCarriesOfferedBitNeverOnCancel)
{
    // The service's answer is a button id with the check bit added on top: IDYES is 6, so with
    // 0x01000000 it becomes 0x01000006. That bit is passed on only if the flags offered the
    // matching check box, and it is removed from Cancel, so cancelling can't make a choice
    // permanent.
    struct
    {
        UINT flags;
        int serviceAnswer;
        int expected;
    } const cases[] = {
        {MBX_DONTASKAGAIN, IDYES | 0x01000000, 0x01000006},
        {MBX_DONTASKAGAIN, IDNO | 0x01000000, 0x01000007},
        {MBX_DONTASKAGAIN, IDCANCEL | 0x01000000, IDCANCEL},
        {MBX_DONTASKAGAIN, IDYESTOALL, IDYESTOALL},
        {MBX_DONTTELLAGAIN, IDOK | 0x02000000, 0x02000001},
        // A bit the flags did not offer never reaches the caller.
        {MBX_DONTASKAGAIN, IDYES | 0x02000000, IDYES},
        {0, IDOK | 0x01000000, IDOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rux::ComposeMessageBoxWithCheckAnswer(c.flags, c.serviceAnswer), c.expected)
            << std::hex << c.flags << " " << c.serviceAnswer;
}
} // namespace
