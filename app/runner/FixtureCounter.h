#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// A test fixture for scenario scripts, not part of the game: a behaviour
// with fields of every kind and operations of every argument kind, that
// keeps count of its frames, fixed steps, keys and driving inputs. Scenes
// under tests/scenarios/fixtures use it; only the tests, the fuzz targets and
// haulage-fixtures link it.
class FixtureCounter : public Behaviour {
public:
    int count = 0;
    float step = 1;
    std::string label;
    Ref<GameObject> target;
    // Kept by the behaviour itself.
    int countAtCreate = -1;
    float elapsed = 0;  // game time seen by frames
    int frames = 0;
    int fixedSteps = 0;
    std::string lastKey;
    float throttle = 0, steer = 0;

    void Increment();
    void Add(int n);
    void SetLabel(const std::string& s) { label = s; }
    void SetStep(float s) { step = s; }
    void ShowTarget(bool show);
    void SaveCount();  // the count into the store under "Count"
    void LoadScene(int index);
    void SetTimeScale(float s);
    void Say(const std::string& line);
    void Quit();
    void Explode();  // adds 100, then fails as a configuration fault

    static void reflect(TypeBuilder<FixtureCounter>& t);

protected:
    void onCreate() override { countAtCreate = count; }
    void onFrame() override;
    void onFixedStep() override { ++fixedSteps; }
};

}  // namespace hl
