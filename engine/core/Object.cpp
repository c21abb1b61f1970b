/*
 * Numbers objects from 1 and creates the shared flag that can outlive each one, set false on
 * destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace hl {
namespace {
uint64_t nextId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Object::Object() : id_(nextId()), alive_(std::make_shared<bool>(true)) {}
Object::~Object() { *alive_ = false; }

std::string Object::describe() const { return "Object#" + std::to_string(id_); }

}  // namespace hl
