#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hl {

// What the game may ask of the application around it.
class Application {
public:
    std::string version = "0.1.0";
    std::string platform = "desktop";

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void clearQuit() { quitRequested_ = false; }

    // Opens a link in the player's browser. Only http and https links are
    // passed on; anything else is refused with a log line. Returns whether the
    // link was passed on.
    bool openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    static bool isWebLink(const std::string& url);

    // The app layer installs the real opener; headless runs only record links.
    void setUrlOpener(void (*opener)(const std::string&)) { opener_ = opener; }

    // Whether the player is with the game: the window has the focus and the
    // app is not in the background. The app layer reports changes; what a
    // loss means (a pause) is the game's to decide, by reading the flag or by
    // listening. A listener's fault is logged and the others still hear.
    bool hasFocus() const { return focused_; }
    void setFocus(bool focused);
    int addFocusListener(std::function<void(bool focused)> listener);
    void removeFocusListener(int id);

private:
    struct FocusListener {
        int id;
        std::function<void(bool)> call;
    };
    bool focused_ = true;
    std::vector<FocusListener> focusListeners_;
    int nextFocusListener_ = 1;
    bool quitRequested_ = false;
    std::vector<std::string> opened_;
    void (*opener_)(const std::string&) = nullptr;
};

}  // namespace hl
