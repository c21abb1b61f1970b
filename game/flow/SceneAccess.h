#pragma once
// Small null-tolerant helpers over the engine's widgets. A scene that does not
// use a panel, text or slider leaves its reference empty, and the game's
// operations then simply skip it; required references are dereferenced
// directly instead, so their absence is reported as a configuration fault.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hl::scene {

inline void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
// Shown to the player: active together with all its parents.
inline bool shown(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeInHierarchy();
}
inline bool activeSelf(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}
// Taken as a view so that a literal that reads as the text already does
// costs no string (the monitors call this every physics step).
inline void setText(const Ref<Text>& t, std::string_view s) {
    if (Text* x = t.get(); x && x->text != s) x->text = s;
}
inline std::string text(const Ref<Text>& t) {
    Text* x = t.get();
    return x ? x->text : std::string();
}
inline void setInteractable(const Ref<Button>& b, bool on) {
    if (Button* x = b.get()) x->interactable = on;
}

inline float value(const Ref<Slider>& s) { return s ? s->value() : 0.0f; }
inline float maxValue(const Ref<Slider>& s) { return s ? s->maxValue() : 0.0f; }
inline void setValue(const Ref<Slider>& s, float v) {
    if (Slider* x = s.get()) x->setValue(v);
}
inline void setMaxValue(const Ref<Slider>& s, float v) {
    if (Slider* x = s.get()) x->setMaxValue(v);
}

// The image of an object that "carries" one (buttons, arrows, markers).
inline Image* imageOf(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g ? g->getComponent<Image>() : nullptr;
}
inline void setImageEnabled(Image* i, bool on) {
    if (i) i->setEnabled(on);
}
inline void setImageEnabled(const Ref<Image>& i, bool on) { setImageEnabled(i.get(), on); }
inline bool imageEnabled(Image* i) { return i && i->enabled(); }
inline void setSprite(const Ref<Image>& i, const std::string& sprite) {
    if (Image* x = i.get()) x->sprite = sprite;
}

}  // namespace hl::scene
