// The question box offscreen: each case is answered by a timer that finds the
// box, looks at its buttons and clicks like a user would; the headless service
// answers with the default button; boxes nest; Help opens the program's help
// file through a test URL handler, or says that there is none.
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/tests/message_box_with_check_tests.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using BoxAction = std::function<void(Rux::MessageBoxCheckDialog*)>;

// Waits (on the event loop) for a question box other than `outer` to be up,
// then runs the action on it once.
void ScriptNextMessageBox(BoxAction action, QWidget* outer = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action, outer] {
        auto* box = qobject_cast<Rux::MessageBoxCheckDialog*>(QApplication::activeModalWidget());
        if (!box || box == outer || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(box);
    });
    timer->start();
}

QPushButton* MessageBoxButton(QWidget* box, int id)
{
    return box->findChild<QPushButton*>(QString("mbx_button_%1").arg(id));
}

std::vector<std::string> MessageBoxButtonTexts(QWidget* box)
{
    std::vector<std::string> texts;
    for (auto* button : box->findChildren<QPushButton*>())
        texts.push_back(button->text().toStdString());
    return texts;
}

class MessageBoxWithCheckQt : public ::testing::Test
{
protected:
    void SetUp() override { Rux::SetMessageBoxService(std::make_shared<Rux::QtMessageBoxService>()); }
    void TearDown() override { Rux::SetMessageBoxService(nullptr); }
};

TEST_F(MessageBoxWithCheckQt, ClickedButtonAndCheckComeBack)
{
    struct
    {
        UINT flags;
        int click;
        bool tick;
        std::vector<std::string> texts;
        int defaultButton;
        int expected;
    } const cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MBX_DONTASKAGAIN, IDYES, true, {"&Yes", "&No"}, IDYES, 0x01000006},
        {MB_YESNO | MBX_DONTASKAGAIN, IDNO, true, {"&Yes", "&No"}, IDYES, 0x01000007},
        {MB_YESNOCANCEL | MBX_DONTASKAGAIN, IDCANCEL, true, {"&Yes", "&No", "Cancel"}, IDYES, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MBX_YESTOALL | MBX_NOTOALL,
         IDYESTOALL,
         false,
         {"&Yes", "Yes to &All", "&No", "No to A&ll"},
         IDYES,
         IDYESTOALL},
        {MB_YESNO | MBX_YESTOALL | MBX_NOTOALL | MBX_DEFBUTTON5, IDNOTOALL, false, {}, IDYES, IDNOTOALL},
        {MB_YESNOCANCEL | MBX_YESTOALL | MBX_NOTOALL | MBX_DEFBUTTON5, IDNO, false, {}, IDCANCEL, IDNO},
        {MB_YESNOCANCEL | MBX_YESTOALL | MBX_NOTOALL | MB_HELP | MBX_DEFBUTTON6, IDYES, false, {}, IDMBXHELP, IDYES},
        {MBX_CONTINUEABORT | MBX_DONTTELLAGAIN | MBX_CHECKED,
         IDCONTINUE,
         false,
         {"&Continue", "&Abort"},
         IDCONTINUE,
         0x0200000B},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDRETRY, false, {"&Abort", "&Retry", "&Ignore"}, IDIGNORE, IDRETRY},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "flags 0x" << c.flags);
        std::vector<std::string> texts;
        int focused = 0;
        int defaultId = 0;
        ScriptNextMessageBox([&](Rux::MessageBoxCheckDialog* box) {
            texts = MessageBoxButtonTexts(box);
            for (auto* button : box->findChildren<QPushButton*>())
                if (button->isDefault())
                    defaultId = button->objectName().mid(QString("mbx_button_").size()).toInt();
            if (auto* focus = qobject_cast<QPushButton*>(box->focusWidget()))
                focused = focus->objectName().mid(QString("mbx_button_").size()).toInt();
            if (c.tick)
                box->findChild<QCheckBox*>("mbx_check")->click();
            MessageBoxButton(box, c.click)->click();
        });
        EXPECT_EQ(Rux::MessageBoxWithCheck("Overwrite the display set?", "Display sets", c.flags | MBX_NOBEEP),
                  c.expected);
        if (!c.texts.empty())
        {
            EXPECT_EQ(texts, c.texts);
        }
        EXPECT_EQ(defaultId, c.defaultButton);
        EXPECT_EQ(focused, c.defaultButton);
    }
}

TEST_F(MessageBoxWithCheckQt, EscapeAnswersOnlyWhereTheBoxCanBeCancelled)
{
    // OK box: 1; a box with Cancel: 2 and no check bit; Yes/No: nothing, the
    // box stays until a button is pressed.
    ScriptNextMessageBox([](Rux::MessageBoxCheckDialog* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Done.", "t", MB_OK | MBX_DONTTELLAGAIN | MBX_CHECKED | MBX_NOBEEP), IDOK);

    ScriptNextMessageBox([](Rux::MessageBoxCheckDialog* box) {
        box->findChild<QCheckBox*>("mbx_check")->click();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Save?", "t", MB_OKCANCEL | MBX_DONTASKAGAIN | MBX_NOBEEP), IDCANCEL);

    bool stayed = false;
    ScriptNextMessageBox([&](Rux::MessageBoxCheckDialog* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stayed = box->isVisible() && box->result() == 0;
        MessageBoxButton(box, IDNO)->click();
    });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Delete?", "t", MB_YESNO | MBX_NOBEEP), IDNO);
    EXPECT_TRUE(stayed);
}

TEST_F(MessageBoxWithCheckQt, YesToAllAnswersTheRestOfTheList)
{
    // The caller's loop over three items: one box, then every item taken.
    const std::vector<std::string> items = {"a.set", "b.set", "c.set"};
    int asked = 0;
    std::vector<std::string> overwritten;
    bool yesToAll = false;
    ScriptNextMessageBox([](Rux::MessageBoxCheckDialog* box) { MessageBoxButton(box, IDYESTOALL)->click(); });
    for (const auto& item : items)
    {
        int answer = IDYES;
        if (!yesToAll)
        {
            ++asked;
            answer = Rux::MessageBoxWithCheck(("Overwrite " + item + "?").c_str(), "t",
                                              MB_YESNOCANCEL | MBX_YESTOALL | MBX_NOTOALL | MBX_NOBEEP);
        }
        if (answer == IDYESTOALL)
            yesToAll = true;
        if (answer == IDYES || answer == IDYESTOALL)
            overwritten.push_back(item);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(overwritten, items);

    // No to All: the first answer skips the rest.
    ScriptNextMessageBox([](Rux::MessageBoxCheckDialog* box) { MessageBoxButton(box, IDYES)->click(); });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Overwrite a?", "t", MB_YESNO | MBX_YESTOALL | MBX_NOTOALL | MBX_NOBEEP), IDYES);
    ScriptNextMessageBox([](Rux::MessageBoxCheckDialog* box) { MessageBoxButton(box, IDNOTOALL)->click(); });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Overwrite b?", "t", MB_YESNO | MBX_YESTOALL | MBX_NOTOALL | MBX_NOBEEP),
              IDNOTOALL);
}

TEST_F(MessageBoxWithCheckQt, BoxesNestWithTheirOwnState)
{
    int inner = 0;
    ScriptNextMessageBox([&](Rux::MessageBoxCheckDialog* outer) {
        ScriptNextMessageBox(
            [](Rux::MessageBoxCheckDialog* box) {
                box->findChild<QCheckBox*>("mbx_check")->click();
                MessageBoxButton(box, IDNO)->click();
            },
            outer);
        inner = Rux::MessageBoxWithCheck("Inner", "inner", MB_YESNO | MBX_DONTTELLAGAIN | MBX_NOBEEP);
        // The outer box kept its own check box and buttons.
        EXPECT_TRUE(outer->findChild<QCheckBox*>("mbx_check")->isChecked());
        MessageBoxButton(outer, IDOK)->click();
    });
    const int outer =
        Rux::MessageBoxWithCheck("Outer", "outer", MB_OKCANCEL | MBX_DONTASKAGAIN | MBX_CHECKED | MBX_NOBEEP);
    EXPECT_EQ(inner, 0x02000007);
    EXPECT_EQ(outer, 0x01000001);
}

TEST_F(MessageBoxWithCheckQt, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    const std::string path = Rux::MessageBoxHelpFilePath();
    std::remove(path.c_str());
    MessageBoxHelpUrls handler;
    QDesktopServices::setUrlHandler("file", &handler, "Open");

    // No help file: a nested box says so, the question stays open.
    std::string missingText;
    ScriptNextMessageBox([&](Rux::MessageBoxCheckDialog* box) {
        ScriptNextMessageBox(
            [&](Rux::MessageBoxCheckDialog* note) {
                missingText = note->findChild<QWidget*>("mbx_text")->property("text").toString().toStdString();
                MessageBoxButton(note, IDOK)->click();
            },
            box);
        MessageBoxButton(box, IDMBXHELP)->click();
        EXPECT_TRUE(box->isVisible());
        MessageBoxButton(box, IDYES)->click();
    });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Help?", "t", MB_YESNO | MB_HELP | MBX_NOBEEP, 42), IDYES);
    EXPECT_NE(missingText.find(path), std::string::npos) << missingText;
    EXPECT_TRUE(handler.urls.empty());

    // With the file: the desktop opens it, the box stays open.
    if (FILE* file = std::fopen(path.c_str(), "w"))
        std::fclose(file);
    ScriptNextMessageBox([&](Rux::MessageBoxCheckDialog* box) {
        MessageBoxButton(box, IDMBXHELP)->click();
        MessageBoxButton(box, IDNO)->click();
    });
    EXPECT_EQ(Rux::MessageBoxWithCheck("Help?", "t", MB_YESNO | MB_HELP | MBX_NOBEEP, 42), IDNO);
    ASSERT_EQ(handler.urls.size(), 1u);
    EXPECT_EQ(handler.urls[0], QUrl::fromLocalFile(QString::fromStdString(path)));
    QDesktopServices::unsetUrlHandler("file");
    std::remove(path.c_str());
}

TEST_F(MessageBoxWithCheckQt, PlainBoxesShowTheirStandardSet)
{
    struct
    {
        UINT style;
        std::vector<std::string> texts;
        int defaultButton;
        int click;
    } const cases[] = {
        {MB_RETRYCANCEL | MB_ICONWARNING, {"&Retry", "Cancel"}, IDRETRY, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {"Cancel", "&Try Again", "&Continue"}, IDCONTINUE, IDTRYAGAIN},
        {MB_YESNO | MB_DEFBUTTON2, {"&Yes", "&No"}, IDNO, IDYES},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> texts;
        QWidget* focused = nullptr;
        QWidget* expectedFocus = nullptr;
        ScriptNextMessageBox([&](Rux::MessageBoxCheckDialog* box) {
            texts = MessageBoxButtonTexts(box);
            focused = box->focusWidget();
            expectedFocus = MessageBoxButton(box, c.defaultButton);
            MessageBoxButton(box, c.click)->click();
        });
        EXPECT_EQ(MessageBox("Plain", "t", c.style), c.click);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(focused, expectedFocus);
    }
}

TEST(MessageBoxWithCheckHeadless, AnswersTheDefaultWithTheStartingCheck)
{
    std::vector<Rux::MessageBoxRequest> seen;
    Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
        [&](const Rux::MessageBoxRequest& request) { seen.push_back(request); }));
    EXPECT_EQ(Rux::MessageBoxWithCheck("q", "c", MB_YESNO | MB_DEFBUTTON2 | MBX_DONTASKAGAIN | MBX_CHECKED),
              0x01000007);
    EXPECT_EQ(Rux::MessageBoxWithCheck("q", "c", MB_YESNOCANCEL | MB_DEFBUTTON3 | MBX_DONTASKAGAIN | MBX_CHECKED),
              IDCANCEL);
    EXPECT_EQ(Rux::MessageBoxWithCheck("q", "", MB_YESNO | MBX_YESTOALL | MB_DEFBUTTON2), IDYESTOALL);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[2].caption.empty()); // a box always has a title

    // A system-modal error goes to the standard box with the same flags.
    const UINT flags = MB_ICONERROR | MB_SYSTEMMODAL | MB_OKCANCEL | MBX_DONTASKAGAIN;
    EXPECT_EQ(Rux::MessageBoxWithCheck("disk full", "Logging", flags), IDOK);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[3].buttons.empty());
    EXPECT_EQ(seen[3].style, flags);
    EXPECT_EQ(seen[3].text, "disk full");
    Rux::SetMessageBoxService(nullptr);
}
} // namespace
