#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Text;

struct ServiceSettings;

// Puts the privacy-policy text into its text field when created. The policy
// is the game's own; who runs the game and where to write to come from the
// player's service settings, so whoever ships a build names themselves
// without touching the text.
class PrivacyContent : public Behaviour {
public:
    // The text as last built by text().
    static std::string str;

    // Builds the text from the installed service settings, keeps it in str
    // and returns it.
    static const std::string& text();
    // The text with these two values put in as they stand: they are copied,
    // never read as a pattern, so a value with braces or percent signs in it
    // shows those characters.
    static std::string policyText(const std::string& operatorName, const std::string& contact);

    Ref<Text> c_txt;

    static void reflect(TypeBuilder<PrivacyContent>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
