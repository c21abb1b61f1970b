/*
 * Fills the shared Registry with the engine's built-in component types and two plain records,
 * pairing each C++ type with a string name and, for every component but the root, its direct base.
 * A local flag guards the single function, so the work is done on the first call. Entries go in
 * one after another, each base class ahead of the classes that name it.
 */
#include "engine/data/EngineTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchWheel.h"

namespace hl {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    // Set before anything is registered, so a call made while registration is still running
    // returns at once too.
    done = true;
    Registry& r = Registry::get();
    r.addComponent<Component>("Component");
    r.addComponent<Behaviour, Component>("Behaviour");
    // Records are plain structs and take no base type, unlike the component entries around them.
    r.record<ButtonBinding>("ButtonBinding");
    r.component<Button, Behaviour>("Button");
    r.component<Camera, Component>("Camera");
    r.component<MeshRenderer, Component>("MeshRenderer");
    r.component<Light, Component>("Light");
    r.record<AudioClip>("AudioClip");
    r.component<AudioSource, Component>("AudioSource");
    r.component<RectTransform, Component>("RectTransform");
    r.component<Canvas, Component>("Canvas");
    r.component<CanvasGroup, Component>("CanvasGroup");
    r.component<Image, Component>("Image");
    r.component<Text, Component>("Text");
    r.component<HoldButton, Behaviour>("HoldButton");
    r.component<Slider, Component>("Slider");
    r.component<TouchWheel, Behaviour>("TouchWheel");
    r.component<TweenAnimation, Behaviour>("TweenAnimation");
    r.component<Rigidbody, Component>("Rigidbody");
    // Stays ahead of the six shapes below, which name Collider and not Component as their base;
    // another shape belongs after this line.
    r.component<Collider, Component>("Collider");
    r.component<BoxCollider, Collider>("BoxCollider");
    r.component<SphereCollider, Collider>("SphereCollider");
    r.component<CapsuleCollider, Collider>("CapsuleCollider");
    r.component<CylinderCollider, Collider>("CylinderCollider");
    r.component<MeshCollider, Collider>("MeshCollider");
    r.component<TerrainCollider, Collider>("TerrainCollider");
    r.component<TerrainRenderer, Component>("TerrainRenderer");
}

}  // namespace hl
