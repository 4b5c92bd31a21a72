// The pull reader against expat alone on a generated 10 MB document. The
// reader suspends the parser after every node; the target is to stay within
// three times the time of a plain expat parse.
#include "libraries/core/XmlReader.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <sstream>
#include <string>

namespace
{

const std::string& Document()
{
    static const std::string doc = [] {
        std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<survey xmlns:g=\"urn:geo\">\n";
        int i = 0;
        while (d.size() < 10 * 1024 * 1024)
        {
            d += "  <g:point id=\"" + std::to_string(i) +
                 "\" kind=\"fix\">\n"
                 "    <x>" +
                 std::to_string(512345.125 + i) +
                 "</x>\n"
                 "    <y>" +
                 std::to_string(6123456.5 - i) +
                 "</y>\n"
                 "    <!-- sounding -->\n"
                 "    <z>-" +
                 std::to_string(i % 97) +
                 ".25</z><flag/>\n"
                 "  </g:point>\n";
            ++i;
        }
        d += "</survey>\n";
        return d;
    }();
    return doc;
}

// Reads the document in place, so that the measure is the reader's and not a
// copy of 10 MB into a string stream.
struct MemoryBuffer : std::streambuf
{
    explicit MemoryBuffer(const std::string& s)
    {
        char* p = const_cast<char*>(s.data());
        setg(p, p, p + s.size());
    }
};

void BM_PullReader(benchmark::State& state)
{
    const std::string& doc = Document();
    for (auto _ : state)
    {
        MemoryBuffer buffer(doc);
        std::istream in(&buffer);
        Rux::xml::reader r(in);
        long nodes = 0;
        while (r.read())
            nodes += r.node_type() != Rux::xml::node_kind::none;
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_PullReader)->Unit(benchmark::kMillisecond);

struct Counter
{
    long nodes = 0;
};

void XMLCALL OnStart(void* u, const XML_Char*, const XML_Char**)
{
    ++static_cast<Counter*>(u)->nodes;
}
void XMLCALL OnEnd(void* u, const XML_Char*)
{
    ++static_cast<Counter*>(u)->nodes;
}
void XMLCALL OnChars(void* u, const XML_Char*, int)
{
    ++static_cast<Counter*>(u)->nodes;
}
void XMLCALL OnComment(void* u, const XML_Char*)
{
    ++static_cast<Counter*>(u)->nodes;
}

// expat alone, fed in the reader's 1024-byte chunks (chunked = 1) or at once
void BM_ExpatAlone(benchmark::State& state)
{
    const std::string& doc = Document();
    const bool chunked = state.range(0) != 0;
    for (auto _ : state)
    {
        XML_Parser p = XML_ParserCreateNS(nullptr, '|');
        Counter c;
        XML_SetUserData(p, &c);
        XML_SetElementHandler(p, OnStart, OnEnd);
        XML_SetCharacterDataHandler(p, OnChars);
        XML_SetCommentHandler(p, OnComment);
        if (chunked)
        {
            for (std::size_t pos = 0; pos < doc.size(); pos += 1024)
            {
                const std::size_t n = std::min<std::size_t>(1024, doc.size() - pos);
                XML_Parse(p, doc.data() + pos, static_cast<int>(n), pos + n >= doc.size());
            }
        }
        else
        {
            XML_Parse(p, doc.data(), static_cast<int>(doc.size()), XML_TRUE);
        }
        benchmark::DoNotOptimize(c.nodes);
        XML_ParserFree(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ExpatAlone)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
