#pragma once
// Position-based XML markup document. The document is kept as its text,
// byte for byte: edits change only the bytes they concern, so comments,
// formatting and the declaration survive. Navigation uses three positions,
// as the markup kit's callers expect: the parent element (the current level),
// the main element at that level and a child element below the main one.

#include "platform/mfc/CString.h"

#include <cstddef>
#include <string>
#include <vector>

class CMarkup
{
public:
    CMarkup();
    explicit CMarkup(const char* doc);
    virtual ~CMarkup() = default;

    // Replaces the document text and parses it; false when it is not
    // well-formed (the text is kept, no element can be found then). The
    // text ends at its first zero byte, whichever form it is given in.
    bool SetDoc(const char* doc);
    bool SetDoc(const std::string& doc);
    bool SetDoc(const CString& doc) { return SetDoc(doc.str()); }
    CString GetDoc() const { return CString(m_doc); }
    const std::string& GetDocText() const { return m_doc; }
    bool IsWellFormed() const { return m_wellFormed; }

    void ResetPos();
    void ResetMainPos();
    void ResetChildPos();

    // Next element at the current level after the main position (the first
    // when there is none) with that tag name, any name when empty or null.
    bool FindElem(const char* name = nullptr);
    // Next child of the main element after the child position; with no main
    // position the first element of the level becomes main first.
    bool FindChildElem(const char* name = nullptr);
    bool IntoElem();
    bool OutOfElem();

    CString GetTagName() const;
    CString GetChildTagName() const;
    CString GetData() const;
    CString GetChildData() const;
    CString GetAttrib(const char* name) const;
    CString GetChildAttrib(const char* name) const;
    bool HasAttrib(const char* name) const;

    bool SetAttrib(const char* name, const char* value);
    bool SetAttrib(const char* name, int value);
    bool SetChildAttrib(const char* name, const char* value);
    bool SetData(const char* data);
    bool SetChildData(const char* data);

    // Adds an element after the main (child) element, or at the end of the
    // level when there is none; the new element becomes the main (child) one.
    bool AddElem(const char* name, const char* data = nullptr);
    bool AddChildElem(const char* name, const char* data = nullptr);
    // Removes the main (child) element; the position goes to the element before it.
    bool RemoveElem();
    bool RemoveChildElem();

    static std::string EscapeText(const std::string& text, bool attribute);
    static std::string UnescapeText(const std::string& text);

private:
    struct Elem
    {
        std::size_t start = 0;      // '<' of the start tag
        std::size_t tagEnd = 0;     // after the start tag's '>'
        std::size_t contentEnd = 0; // '<' of the end tag (tagEnd when empty)
        std::size_t end = 0;        // after the element
        bool selfClosing = false;
        int parent = -1, first = -1, last = -1, prev = -1, next = -1;
        std::string name;
    };
    static constexpr int kDoc = 0; // the document node: top-level elements are its children
    static constexpr int kNone = -1;

    bool Parse();
    void Replace(std::size_t a, std::size_t b, const std::string& text);
    bool FindSibling(int parent, int after, const char* name, int& found) const;
    CString DataOf(int e) const;
    CString AttribOf(int e, const char* name) const;
    bool AttribRange(int e, const std::string& name, std::size_t& a, std::size_t& b) const;
    std::size_t AttribInsertPos(int e) const;
    bool SetAttribOf(int e, const char* name, const char* value);
    bool SetDataOf(int e, const char* data);
    void OpenSelfClosing(int e);
    int InsertElem(int parent, int after, const char* name, const char* data);
    bool RemoveOf(int e);
    void Unlink(int e);

    std::string m_doc;
    std::vector<Elem> m_elems;
    bool m_wellFormed = false;
    bool m_parsed = false; // the element list matches the text
    int m_parent = kDoc;
    int m_main = kNone;
    int m_child = kNone;
};
