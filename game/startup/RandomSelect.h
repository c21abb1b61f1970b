#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Image;

// A promotional picture on the exit panel, drawn afresh each time the panel
// is shown.
class RandomSelect : public Behaviour {
public:
    std::vector<std::string> ExitAdImage;  // sprite names, at least one
    Ref<Image> ExitAd;
    int num = 0;  // the index last shown

    static void reflect(TypeBuilder<RandomSelect>& t);

protected:
    void onEnable() override;
};

}  // namespace hl
