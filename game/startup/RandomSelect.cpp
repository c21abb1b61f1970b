#include "game/startup/RandomSelect.h"

#include "engine/core/ConfigError.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"

namespace hl {

void RandomSelect::onEnable() {
    // Every sprite has the same chance, the last one included.
    const int n = static_cast<int>(ExitAdImage.size());
    const int drawn = Random::range(0, n);
    ExitAd->sprite = at(ExitAdImage, drawn, "ExitAdImage");
    num = drawn;
}

void RandomSelect::reflect(TypeBuilder<RandomSelect>& t) {
    t.field("ExitAdImage", &RandomSelect::ExitAdImage, rules::nonEmpty());
    t.field("ExitAd", &RandomSelect::ExitAd);
    t.field("num", &RandomSelect::num);
}

}  // namespace hl
