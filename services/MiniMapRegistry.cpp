#include "services/MiniMapRegistry.h"

#include <algorithm>

#include "services/MiniMapComponent.h"
#include "services/MiniMapItem.h"

namespace hl {
namespace {

// In the order they were made, whatever order they went live in: a page
// shown again puts its markers back where they were in the drawing order.
template <class T>
void sortByAge(std::vector<T*>& list, bool& sorted) {
    if (sorted) return;
    std::sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->instanceId() < b->instanceId(); });
    sorted = true;
}

template <class T>
void drop(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

const std::vector<MiniMapItem*>& MiniMapRegistry::items() const {
    sortByAge(items_, itemsSorted_);
    return items_;
}

const std::vector<MiniMapComponent*>& MiniMapRegistry::maps() const {
    sortByAge(maps_, mapsSorted_);
    return maps_;
}

void MiniMapRegistry::add(MiniMapItem& item) {
    if (std::find(items_.begin(), items_.end(), &item) != items_.end()) return;
    items_.push_back(&item);
    itemsSorted_ = false;
}

void MiniMapRegistry::remove(MiniMapItem& item) { drop(items_, item); }

void MiniMapRegistry::add(MiniMapComponent& map) {
    if (std::find(maps_.begin(), maps_.end(), &map) != maps_.end()) return;
    maps_.push_back(&map);
    mapsSorted_ = false;
}

void MiniMapRegistry::remove(MiniMapComponent& map) { drop(maps_, map); }

}  // namespace hl
