// An objective no rule completes or fails: it stays running, and as a required objective it keeps
// its puzzle from counting as complete while it is active. Derived is the objective's own class,
// which adds its typed down-cast and its element name; TypeFlag is its type flag.
#pragma once

#include "game/objectives/IObjective.h"

namespace QUORB
{
template <class Derived, std::uint32_t TypeFlag> class CPendingObjective : public IObjective
{
public:
    static constexpr std::uint32_t kType = TypeFlag;

    IObjective* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    void ApplyToGob() override {}
    void Update(double, float) override {}
    bool IsRequired() const override { return true; }
    std::uint32_t GetType() const override { return kType; }
    void Reset() override {}
    void Begin() override {}
    void End() override {}
    bool EndsPuzzle() const override { return false; }
};
} // namespace QUORB
