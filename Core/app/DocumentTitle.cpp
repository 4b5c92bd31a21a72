/*
 * Builds the main window's title and words the read-only notice. UpdateTitle reads the file's
 * read-only state, the message boxes' application name and the header list at the moment it is
 * called, so a later change to one of them appears only after another call. SetApplicationName
 * passes the name on to the boxes and leaves the current title as it is.
 */
#include "Core/app/DocumentTitle.h"

#include <cstring>
#include <strings.h>

#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentMessages.h"
#include "libraries/core/QLog.h"
#include "libraries/database/HdrList.h"

namespace Rux::App
{
namespace
{
constexpr int kClassificationRecord = 3;
} // namespace

std::string CDocumentTitle::UpdateTitle(const std::string& path)
{
    std::string title = DocFileNameOf(path);
    if (m_file.IsReadOnly())
        title += std::string(" (") + DocText::kReadOnlyTitle + ")";
    if (!m_boxes.ApplicationName().empty())
        title += " - " + m_boxes.ApplicationName();
    const sHdrEntry* entry = m_header.FindEntry(kClassificationRecord, 1);
    if (entry && entry->data() && entry->Size > 0)
    {
        const char* text = reinterpret_cast<const char*>(entry->data());
        // The length is capped at the entry's size, so a record without a terminating null is not
        // read past its end.
        const std::string value(text, strnlen(text, entry->Size));
        // Case is ignored, but the title takes the spelling listed here: a record holding "SECRET"
        // adds " [Secret]", and text that matches none adds nothing.
        for (const char* level : {"Unclassified", "Confidential", "Secret"})
            if (!value.empty() && strcasecmp(value.c_str(), level) == 0)
            {
                title += std::string(" [") + level + "]";
                break;
            }
    }
    m_title = title;
    if (m_titleSink)
        m_titleSink(title);
    return title;
}

std::string CDocumentTitle::ReadOnlyNoticeText() const
{
    if (m_file.ReadOnlyReason().empty())
        return DocText::kReadOnlyNotice;
    // Held by another program: locked, or in use; else its file cannot be written.
    const char* notice = m_file.ReadOnlyReason() == DocText::kReadOnlyHeld ? DocText::kReadOnlyNotice
                                                                           : DocText::kReadOnlyUnwritableNotice;
    return DocText::FormatText(DocText::kReadOnlyWhich, {notice, m_file.GetDatabasePath(), m_file.ReadOnlyReason()});
}

void CDocumentTitle::ShowReadOnlyNotice() const
{
    if (m_file.IsReadOnly())
        QLog::LogEx(QLog::MaskMessageBox, QLog::Info, "%s", ReadOnlyNoticeText().c_str());
}

void CDocumentTitle::SetApplicationName(std::string name)
{
    m_boxes.SetApplicationName(std::move(name));
}
} // namespace Rux::App
