// About boxes offscreen: the version line from a module's version resource
// (the program's own, as the build stamped it, and a stand-in module's), the
// credits of the extended box, the support link through a test URL handler,
// and the launchers ending with OK.
#include "libraries/ui/AboutBox.h"

#include "libraries/core/VersionInfo.h"
#include "libraries/ui/tests/message_box_with_check_tests.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
// The value of one #define of the generated version header.
std::string AboutStampedDefine(const std::string& name)
{
    std::ifstream in(std::string(RUX_UI_VERSION_HEADER));
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string all = text.str();
    if (std::regex_search(all, match, std::regex("#define " + name + " \"([^\"]*)\"")))
        return match[1];
    return "<missing " + name + ">";
}

std::string AboutLabel(QWidget* box, int id)
{
    auto* label = box->findChild<QLabel*>(QString("about_%1").arg(id));
    return label ? label->text().toStdString() : "<none>";
}

const char* const kAboutStandInModule = "/opt/survey/modules/standin.so";

class AboutBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Rux::SetVersionResourceSource([](const std::string& path) -> std::optional<Rux::VersionResource> {
            if (path != kAboutStandInModule)
                return std::nullopt;
            Rux::VersionResource resource;
            auto& table = resource.stringTables["040904E4"];
            table["ProductVersion"] = "3.2";
            table["FileVersion"] = "3.2.17.4";
            table["SpecialBuild"] = "trial";
            table["LegalCopyright"] = "Copyright (C) Stand-in";
            return resource;
        });
    }
    void TearDown() override { Rux::SetVersionResourceSource(nullptr); }
};

TEST_F(AboutBoxes, VersionLineFromTheStampedResource)
{
    const std::string product = AboutStampedDefine("RUX_VI_PRODUCT_VERSION");
    const std::string build = AboutStampedDefine("RUX_VI_FILE_VERSION");
    CAboutBoxDlg own;
    own.m_strName = "Controller";
    own.m_strModulePath = GetModuleFilePath();
    own.OnInitDialog();
    EXPECT_EQ(own.windowTitle().toStdString(), "About Controller");
    EXPECT_EQ(AboutLabel(&own, 50708), "Controller");
    // No special build: nothing after the build.
    EXPECT_EQ(AboutLabel(&own, 50709), "Version " + product + " (Build " + build + ")");
    EXPECT_EQ(AboutLabel(&own, 50710), AboutStampedDefine("RUX_VI_LEGAL_COPYRIGHT"));

    CAboutBoxDlgInfo info; // the caller's version wins over the product version
    info.m_strName = "Stand-in";
    info.m_strModulePath = kAboutStandInModule;
    info.m_strVersion = "3.2 beta";
    info.OnInitDialog();
    EXPECT_EQ(AboutLabel(&info, 50709), "Version 3.2 beta (Build 3.2.17.4) (trial)");
    // No support contacts are known to this installation: no support part,
    // and no made-up address or number.
    for (int id : {50716, 50719, 50720, 50721, 50722, 50723, 50724, 50725})
        EXPECT_EQ(AboutLabel(&info, id), "<none>") << id;

    CAboutBoxDlg missing; // no resource: empty parts, no error
    missing.m_strName = "Nothing";
    missing.m_strModulePath = "/nonexistent/module";
    missing.OnInitDialog();
    EXPECT_EQ(AboutLabel(&missing, 50709), "Version  (Build )");
    EXPECT_EQ(AboutLabel(&missing, 50710), "");
}

TEST_F(AboutBoxes, ExtendedBoxListsCopyrightCreditsAndExtraText)
{
    struct
    {
        int flags;
        const char* extra;
        std::string expected;
    } const cases[] = {
        {0, "", "Copyright (C) Stand-in\n\n"},
        {ABOUTBOX_CREDIT1 | ABOUTBOX_CREDIT3, "",
         "Copyright (C) Stand-in\n\nThis program uses the Qt toolkit. Qt is copyright The Qt Company Ltd. and other "
         "contributors.\nThis program uses the Boost libraries. Boost is distributed under the Boost Software License "
         "1.0.\n"},
        {ABOUTBOX_EXTRATEXT, "Survey edition", "Copyright (C) Stand-in\n\nSurvey edition\n"},
        {ABOUTBOX_EXTRATEXT, "", "Copyright (C) Stand-in\n\n"},
    };
    for (const auto& c : cases)
    {
        CAboutBoxDlgEx box;
        box.m_strName = "Stand-in";
        box.m_strModulePath = kAboutStandInModule;
        box.m_strVersion = "ignored";
        box.m_nCreditFlags = c.flags;
        box.m_strCopyright = c.extra;
        box.OnInitDialog();
        // The extended box always shows the product version.
        EXPECT_EQ(AboutLabel(&box, 50709), "Version 3.2 (Build 3.2.17.4) (trial)");
        auto* text = box.findChild<QPlainTextEdit*>("about_50711");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText().toStdString(), c.expected) << c.flags;
    }
}

TEST_F(AboutBoxes, LinkOpensThroughTheDesktopAndLaunchersEndWithOk)
{
    MessageBoxHelpUrls handler;
    QDesktopServices::setUrlHandler("https", &handler, "Open");
    std::string title;
    int shown = 0;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++shown;
        title = box->windowTitle().toStdString();
        box->findChild<QPushButton*>("about_ok")->click();
    });
    timer->start();
    EXPECT_EQ(ShowAboutBox("Controller", GetModuleFilePath()), QDialog::Accepted);
    EXPECT_EQ(title, "About Controller");
    EXPECT_EQ(ShowAboutBoxInfo("Stand-in", kAboutStandInModule, "1.0", 0), QDialog::Accepted);
    EXPECT_EQ(ShowAboutBoxEx("Stand-in", kAboutStandInModule, "extra"), QDialog::Accepted);
    EXPECT_EQ(title, "About Stand-in");
    delete timer;
    EXPECT_EQ(shown, 3);
    // Contacts given by the caller: the support part with its link, which
    // opens through the desktop, and only the numbers that are known.
    CAboutBoxDlgInfo info;
    info.m_strName = "Stand-in";
    info.m_strModulePath = kAboutStandInModule;
    info.m_strLink = "<a href=\"https://support.test/\">https://support.test/</a>";
    info.m_strPhone[1] = "+1 555 0100";
    info.OnInitDialog();
    EXPECT_EQ(AboutLabel(&info, 50716), "Support Information:");
    EXPECT_EQ(AboutLabel(&info, 50720), "North America:");
    EXPECT_EQ(AboutLabel(&info, 50724), "+1 555 0100");
    EXPECT_EQ(AboutLabel(&info, 50719), "<none>");
    EXPECT_EQ(AboutLabel(&info, 50723), "<none>");
    auto* link = info.findChild<QLabel*>("about_50722");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated("https://support.test/");
    ASSERT_EQ(handler.urls.size(), 1u);
    EXPECT_EQ(handler.urls[0], QUrl("https://support.test/"));
    QDesktopServices::unsetUrlHandler("https");
}
} // namespace
