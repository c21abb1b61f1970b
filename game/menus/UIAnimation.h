/*
 * Declares the page switcher: tween references filled through reflect, public transitions that can
 * be called directly or by registered name, and private helpers that play a whole page in or out.
 */
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// A forward declaration is enough here, since the header only holds references to tweens.
class TweenAnimation;

// Moves the menus from page to page: the outgoing page's tweens play
// backwards, the incoming page's forwards, the manager's panels follow, and
// screenNum records the page that is open.
class UIAnimation : public Behaviour {
public:
    // Set in onCreate; if a second one is created, the later one replaces the earlier.
    static Ref<UIAnimation> instance;

    // Single tweens may be left empty and are then skipped. Entries of the page lists are mostly
    // used unchecked, so a list should hold no empty reference.
    Ref<TweenAnimation> FadePanel;
    Ref<TweenAnimation> FadePanelReverce;
    std::vector<Ref<TweenAnimation>> HomePage;
    Ref<TweenAnimation> InfoPanel;
    std::vector<Ref<TweenAnimation>> SettingsPage;
    Ref<TweenAnimation> FadeSettingPanel;
    std::vector<Ref<TweenAnimation>> CityMap;
    std::vector<Ref<TweenAnimation>> JobPage;
    std::vector<Ref<TweenAnimation>> JobCompletePage;
    std::vector<Ref<TweenAnimation>> ExitMenu;
    std::vector<Ref<TweenAnimation>> FreeCoinPage;
    std::vector<Ref<TweenAnimation>> ModeSelectPage;
    // Not every change writes it: opening the exit menu leaves the number of the page underneath.
    int screenNum = 0;

    void GameStart();
    void HomeToPage();
    void PageToHome();
    void DoReset();
    void ExitOnButton();
    void InfoActive();
    void GarageToSettings();
    void SettingsToGarage();
    void miniMapActive(bool Active);
    void OnCompletePause();
    void GarageToCityMap();
    void GarageToModeSelect();
    void ModeSelectActive(bool active);
    void ModeSelectNum(int Num);
    void FreeModeSelected();
    void GarageToMap();
    void CityMapToGarage();
    void ExitMenuToGarage();
    void GameToJobPage();
    void JobPageToGame();
    void CompleteJob();
    void CompleteToGame();
    void NoAdPromptAnimate();

    static void reflect(TypeBuilder<UIAnimation>& t);

protected:
    void onCreate() override;
    void onFrame() override;
    void onAfterFrame() override;

private:
    void bringIn(const std::vector<Ref<TweenAnimation>>& page);
    void sendOut(const std::vector<Ref<TweenAnimation>>& page);
    void exitMenuOpen();
};

}  // namespace hl
