#pragma once
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {

// Everything the objects of a world are made of, as text: each object's
// name, tag, layer, active flags, exact local pose and parent, and each
// component's type, enabled flag and every registered field, references
// written as positions in the world's list. Two worlds built alike give
// the same text to the bit.
inline std::string sceneSnapshot(const World& w) {
    class Positions : public RefCodec {
    public:
        std::unordered_map<const Object*, std::string> at;
        Object* resolve(const json&) override { return nullptr; }
        json encode(const Object* o) override {
            auto it = at.find(o);
            return it == at.end() ? json("(outside)") : json(it->second);
        }
    } refs;
    const auto& objects = w.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        refs.at[objects[i].get()] = std::string("#").append(std::to_string(i));
        const auto& comps = objects[i]->components();
        for (size_t k = 0; k < comps.size(); ++k) {
            std::string at = "#";
            at.append(std::to_string(i)).append(".").append(std::to_string(k));
            refs.at[comps[k].get()] = at;
        }
    }
    // A stream, not chains of +: the optimiser takes those for overlapping copies.
    std::ostringstream out;
    out << std::hexfloat;
    for (size_t i = 0; i < objects.size(); ++i) {
        const GameObject& o = *objects[i];
        const Transform& t = o.transform();
        const GameObject* p = o.parent();
        out << "#" << i << " " << o.name << " tag=" << o.tag << " layer=" << o.layer << " active=" << o.activeSelf()
            << o.activeInHierarchy() << " parent=" << (p ? refs.at[p] : std::string("-")) << " pose=";
        for (float f :
             {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().x, t.localRotation().y,
              t.localRotation().z, t.localRotation().w, t.localScale().x, t.localScale().y, t.localScale().z})
            out << f << " ";
        out << "\n";
        for (const auto& c : o.components()) {
            const TypeInfo* type = c->typeInfo();
            out << "  " << (type ? type->name : std::string("(unregistered)")) << " enabled=" << c->enabled();
            for (const TypeInfo* ti = type; ti; ti = ti->base) {
                const void* self = ti->cast ? ti->cast(c.get()) : nullptr;
                if (!self) continue;
                for (const FieldInfo& f : ti->fields) out << " " << f.name << "=" << f.get(self, refs).dump();
            }
            out << "\n";
        }
    }
    return out.str();
}

}  // namespace hl
