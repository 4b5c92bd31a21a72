#pragma once
// The main window's title: the open database's file name, a read-only mark,
// the application's name and the template's classification, handed to the
// main window's title setter when there is one.
#include <functional>
#include <string>

class CHdrList;

namespace Rux::App
{
class CDatabaseFile;
class CDocumentBoxes;

class CDocumentTitle
{
public:
    // The application's name is the message boxes' caption as well.
    CDocumentTitle(const CDatabaseFile& file, CDocumentBoxes& boxes, const CHdrList& header)
        : m_file(file), m_boxes(boxes), m_header(header)
    {}
    CDocumentTitle(const CDocumentTitle&) = delete;
    CDocumentTitle& operator=(const CDocumentTitle&) = delete;

    // Makes the title of the database at path, keeps it and shows it.
    std::string UpdateTitle(const std::string& path);
    // Tells the operator that the database is open read only (nothing
    // otherwise).
    void ShowReadOnlyNotice() const;
    // The notice: the database and why it is read only.
    std::string ReadOnlyNoticeText() const;
    // The application's name, appended to the title.
    void SetApplicationName(std::string name);
    // The main window's title setter; without one the title is only kept.
    void SetTitleSink(std::function<void(const std::string&)> sink) { m_titleSink = std::move(sink); }
    const std::string& GetTitle() const { return m_title; }

private:
    const CDatabaseFile& m_file;
    CDocumentBoxes& m_boxes;
    const CHdrList& m_header;
    std::string m_title;
    std::function<void(const std::string&)> m_titleSink;
};
} // namespace Rux::App
