#pragma once
// What a PDF written by a test holds, read by poppler's own tools rather than
// by Qt: the pages rendered with pdftoppm (their number and pictures) and the
// text of a page from pdftotext.
#include "platform/win32/Process.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pdf_reader
{
inline bool Run(const std::string& program, const std::vector<std::string>& args, const std::string& log = {})
{
    Rux::SpawnOptions options;
    options.program = program;
    options.args = args;
    options.output_log = log;
    Rux::Process tool = Rux::Process::Spawn(options);
    return tool.Valid() && tool.Wait(60000) && tool.ExitCode().value_or(99) == 0;
}

// The pages of the PDF rendered at 50 dpi, in page order.
inline std::vector<QImage> RenderPages(const std::string& pdf)
{
    const std::string folder = pdf + ".pages";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(Run("/usr/bin/pdftoppm", {"-png", "-r", "50", pdf, folder + "/p"})) << pdf;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::vector<QImage> pages;
    for (const std::string& file : files)
        pages.emplace_back(QString::fromStdString(file));
    return pages;
}

// The text of one page (1-based), laid out as on the page; false when the
// file cannot be read (yet: a file still being written is not an error to a
// caller that waits for it).
inline bool TryPageText(const std::string& pdf, int page, std::string& text)
{
    const std::string out = pdf + ".p" + std::to_string(page) + ".txt";
    std::filesystem::remove(out);
    text.clear();
    if (!Run("/usr/bin/pdftotext", {"-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf, out}))
        return false;
    std::ifstream in(out);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

inline std::string PageText(const std::string& pdf, int page)
{
    std::string text;
    EXPECT_TRUE(TryPageText(pdf, page, text)) << pdf;
    return text;
}

inline std::string TempPath(const std::string& name)
{
    return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
}
} // namespace pdf_reader
