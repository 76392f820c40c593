#pragma once
#include <cstddef>
#include <list>
#include <utility>

namespace veltora::ui {

// The pages of a lazily read list that were used last, at most `capacity`:
// a grid scrolled through a whole country keeps a few pages, not the list.
template <typename Page> class RecentPages {
public:
    explicit RecentPages(std::size_t capacity) : capacity_(capacity) {}

    // The page kept under `number`, now the most recently used; nullptr when
    // it is not kept.
    const Page* find(std::size_t number)
    {
        for (auto it = pages_.begin(); it != pages_.end(); ++it)
            if (it->first == number) {
                pages_.splice(pages_.begin(), pages_, it);
                return &pages_.front().second;
            }
        return nullptr;
    }

    // Keeps a page just read as the most recently used, letting the least
    // recently used go beyond the capacity.
    const Page& keep(std::size_t number, Page page)
    {
        pages_.emplace_front(number, std::move(page));
        if (pages_.size() > capacity_)
            pages_.pop_back();
        return pages_.front().second;
    }

    void clear() { pages_.clear(); }

private:
    std::size_t capacity_;
    std::list<std::pair<std::size_t, Page>> pages_; // most recently used first
};

} // namespace veltora::ui
