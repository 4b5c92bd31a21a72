// Walks every block of arbitrary bytes as a geometry block file, descending into every
// hierarchical block: headers, sizes and ranges must hold whatever the bytes say.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/cad/file_iterator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try
    {
        // An explicit stack: the walk itself must not recurse on the file's nesting.
        std::vector<Rux::ylm::file_iterator> stack{Rux::ylm::file_iterator(in)};
        std::size_t blocks = 0;
        while (!stack.empty())
        {
            Rux::ylm::file_iterator& it = stack.back();
            if (it == it.end())
            {
                stack.pop_back();
                continue;
            }
            const Rux::ylm::block_header h = it.header();
            (void)Rux::ylm::tag_text(h.tag);
            ++blocks;
            Rux::ylm::file_iterator inner = it;
            it.next();
            if ((h.flags & Rux::ylm::hierarchical_flag) != 0)
                stack.push_back(inner.descend());
        }
        (void)blocks;
    }
    catch (const Rux::ylm::read_error&)
    {}
    return 0;
}
