// The objective to squash the star object, one that no rule completes or fails.
#pragma once

#include "game/objectives/CPendingObjective.h"

namespace QUORB
{
class CSquashQuorbi : public CPendingObjective<CSquashQuorbi, 4>
{
public:
    CSquashQuorbi* AsSquashQuorbi() override { return this; }
    const CSquashQuorbi* AsSquashQuorbi() const override { return this; }

protected:
    const char* GetElementName() const override { return "Squash"; }
};
} // namespace QUORB
