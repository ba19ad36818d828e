// The objective to cause a destruction, one that no rule completes or fails.
#pragma once

#include "game/objectives/CPendingObjective.h"

namespace QUORB
{
class CCauseDestruction : public CPendingObjective<CCauseDestruction, 2>
{
public:
    CCauseDestruction* AsCauseDestruction() override { return this; }
    const CCauseDestruction* AsCauseDestruction() const override { return this; }

protected:
    const char* GetElementName() const override { return "CauseDestruction"; }
};
} // namespace QUORB
