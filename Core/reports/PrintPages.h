#pragma once
// A printed report is a list of page producers. Asked with a page below 0, a
// producer says how many pages it needs; asked with page n (1-based), it draws
// page n on the layout that called it. The owner of a print job (the
// document, a dialog) answers with the page that belongs to it, so the same
// job can be printed, previewed or written to a file without the owner
// knowing which.
#include <utility>
#include <vector>

namespace Rux::Reports
{
class IPrintPages
{
public:
    virtual ~IPrintPages() = default;
    // Draws page `page` (1-based) of the job.
    virtual void PrintPage(int page) = 0;
    // Asked once the page layout is known: the job's page count when it
    // depends on the layout, 0 when the count set before stands.
    virtual int CountPages() { return 0; }
};

// One producer of a job's pages: how many it needs, and drawing one of them.
class IPageProducer
{
public:
    virtual ~IPageProducer() = default;
    virtual int PageCount() = 0;
    // Draws its page `page` (1-based, counted within this producer).
    virtual void DrawPage(int page) = 0;
};

// The producers of a job in order; page n of the job is drawn by the
// producer that owns it.
class CPageSequence final : public IPrintPages
{
public:
    void Add(IPageProducer* producer) { m_parts.push_back({producer, 0}); }
    // Asks every producer for its count; the job's page count.
    int CountPages() override
    {
        int total = 0;
        for (auto& [producer, pages] : m_parts)
            total += (pages = producer ? producer->PageCount() : 0);
        return total;
    }
    void PrintPage(int page) override
    {
        for (auto& [producer, pages] : m_parts)
        {
            if (page <= pages)
            {
                producer->DrawPage(page);
                return;
            }
            page -= pages;
        }
    }

private:
    std::vector<std::pair<IPageProducer*, int>> m_parts;
};
} // namespace Rux::Reports
