#pragma once
// Output templates: one output of the survey described by a header (where the
// records go and how they are framed) and a list of items (the fields with
// their formatting). Templates are XML files made outside this program; the
// real-time modules render the records. This program lists the templates of
// each target kind, loads them, uses the controller template for its own
// status window, and writes back only the header after the user edited it,
// splicing it into the file so that everything else stays as it was.
#include "libraries/ascii/output/TaboluHeader.h"
#include "libraries/ascii/output/TaboluItem.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/util/QMarkup.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CTabolu
{
public:
    // The template's own project object resolves its folders.
    CTabolu();
    virtual ~CTabolu();
    CTabolu(const CTabolu&) = delete;
    // A deep copy of the content (header, created information, items, file
    // time); the last uid starts again.
    CTabolu& operator=(const CTabolu& other);

    virtual void Clear();
    // Takes the item; returns the new number of items.
    int AddItem(std::unique_ptr<CTaboluItem> item);
    int NextUid();
    void EnsureUniqueUids();
    // The items as they are output, their Order renumbered 1, 2, 3 ...
    int GetOrderedItems(std::vector<CTaboluItem*>& list);
    // The non-zero values of one reference id (CTaboluItem::RefId) of the top-level items.
    void CollectReferenceIds(int column, std::set<int>& ids) const;
    // Lower case; "now" becomes today's UTC date "yyyy.mm.dd.1".
    void SetVersion(const CString& text);
    const Rux::IProjectFolders* GetProjectSettings() const { return m_projectSettings.get(); }

    CTaboluHeader m_header;
    std::vector<std::unique_ptr<CTaboluItem>> m_items;
    int64_t m_fileTime = 0; // seconds since 1970 of the loaded file; 0 when not loaded
    int32_t m_lastUid = 0;
    CString m_createdDate;
    CString m_createdVersion;
    CString m_createdProduct;
    CString m_createdDatabase;
    CString m_createdProject;

private:
    std::shared_ptr<Rux::IProjectFolders> m_projectSettings;
};

// The folder of a target kind's templates, without a trailing separator;
// empty for other kinds.
CString GetTemplateFolder(int kind, const Rux::IProjectFolders* projectSettings);

class CTaboluXml : public CTabolu, public CQMarkup
{
public:
    CTaboluXml();
    ~CTaboluXml() override = default;

    void Clear() override;
    // Copies of the headers of every template of a kind in its folder, in
    // file-name order without regard to case; true when there is one.
    bool ListTemplates(int kind, std::vector<std::unique_ptr<CTaboluHeader>>& headers);
    // kind -1 accepts any target kind.
    bool Load(const CString& path, int kind);
    // Writes the header into its template file, leaving the rest of the file
    // as it is and keeping the file's encoding.
    bool SaveHeader(const CTaboluHeader& header);

protected:
    bool Parse(int kind);
    void WriteHeader();

private:
    // How the file was read, so that it is written back the same way.
    enum class FileEncoding
    {
        SingleByte, // the Windows code page
        Utf8,
        Utf8Mark,
        Utf16Mark,
    };

    using Attributes = std::map<std::string, std::string>;
    void ReadCreated(const Attributes& a);
    void ReadHeaderAttributes(const Attributes& a);
    void ReadItemAttributes(CTaboluItem& item, const Attributes& a);
    std::string EncodeLikeTheFile() const;

    FileEncoding m_fileEncoding = FileEncoding::SingleByte;
};

// The building block of the controller window's layout holder: a template and
// a working list into its items.
class CTaboluEncode
{
public:
    CTaboluEncode();
    virtual ~CTaboluEncode();
    CTaboluEncode(const CTaboluEncode&) = delete;
    CTaboluEncode& operator=(const CTaboluEncode&) = delete;

    void Clear();

    CTaboluXml m_xml;
    std::vector<CTaboluItem*> m_list; // not owned
};
