// Pull reader with the document model and the reader's searches over any bytes.
#include "libraries/core/XmlDom.h"
#include "libraries/core/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Parses the same text twice, with a new stream and reader each time because a reader cannot go
// back. The first pass builds the document model and accepts standard exceptions; the second runs
// the searches with no try block, so an exception leaving them counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        std::istringstream in(text);
        Rux::xml::reader r(in);
        Rux::xml::dom d(r);
        if (d.size() > 0)
        {
            d.child_texts(d.root());
            d.element_text(d.root());
            for (std::size_t v = 0; v < d.size(); ++v)
                d.find_child(v, "a");
        }
    }
    catch (const std::exception&)
    {}
    {
        std::istringstream in(text);
        Rux::xml::reader r(in);
        std::string value;
        std::pair<std::string, std::string> pair;
        while (r.next_element(0))
        {
            r.attribute_value("id", value);
            for (int i = 0; r.move_to_attribute(i); ++i)
                (void)r.value();
            // Goes back from the last attribute to its element before the next search.
            r.move_to_element();
            if (r.next_text_element(pair))
                r.element_text();
        }
    }
    return 0;
}
