#pragma once

namespace RNBO
{
/** Where a patch would expose signal probes for debugging; the patches this
    runtime hosts have none, so it declares nothing beyond the base. */
class ProbingInterface
{
public:
    virtual ~ProbingInterface() = default;
};
} // namespace RNBO
