/*
 * Filters and forwards links, and tells listeners about focus changes. openUrl puts a link through
 * isWebLink, records it and then calls the opener if one is installed. setFocus acts only on a
 * real change and calls the listeners in the order they were added.
 */
#include "engine/core/Application.h"

#include <cctype>

#include "engine/core/Log.h"

namespace hl {

bool Application::isWebLink(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme) return false;
    size_t host = url.find("//") + 2;
    if (host >= url.size()) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    return true;
}

bool Application::openUrl(const std::string& url) {
    if (!isWebLink(url)) {
        Log::write("refused to open a link that is not http or https: " + url);
        return false;
    }
    opened_.push_back(url);
    if (opener_) opener_(url);
    return true;
}

void Application::setFocus(bool focused) {
    if (focused == focused_) return;
    // Set before the calls, so a listener that reads hasFocus sees the new value.
    focused_ = focused;
    // A copy: a listener may remove itself (or another) while it is told.
    std::vector<FocusListener> listeners = focusListeners_;
    for (auto& l : listeners) {
        try {
            l.call(focused);
        } catch (const std::exception& e) {
            Log::write(std::string("fault in a focus listener: ") + e.what());
        }
    }
}

int Application::addFocusListener(std::function<void(bool)> listener) {
    int id = nextFocusListener_++;
    focusListeners_.push_back({id, std::move(listener)});
    return id;
}

void Application::removeFocusListener(int id) {
    std::erase_if(focusListeners_, [id](const FocusListener& l) { return l.id == id; });
}

}  // namespace hl
