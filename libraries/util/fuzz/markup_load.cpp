// CQMarkup loading (byte-order marks, declared encodings, the parse) and the
// edits that follow a load.
#include "libraries/util/QMarkup.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    if (!CQMarkup::DecodeFile(bytes, text))
        return 0;
    CQMarkup doc;
    if (!doc.SetDoc(text))
        return 0;
    doc.FindElem();
    doc.IntoElem();
    while (doc.FindElem())
    {
        doc.GetData();
        doc.GetAttrib("id");
        doc.SetAttrib("id", "x&\"y");
        doc.AddChildElem("Added", "<v>");
        doc.FindChildElem();
    }
    doc.EncodeForFile();
    CQMarkup again;
    if (!again.SetDoc(doc.GetDocText()))
        __builtin_trap(); // edits must keep the document well-formed
    doc.RemoveElement("Added");
    doc.EmptyElement("a");
    return 0;
}
