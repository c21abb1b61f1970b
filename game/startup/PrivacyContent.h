#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

// Puts the privacy-policy text into its text field when created.
class PrivacyContent : public Behaviour {
public:
    static const std::string str;

    Ref<Text> c_txt;

    static void reflect(TypeBuilder<PrivacyContent>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
