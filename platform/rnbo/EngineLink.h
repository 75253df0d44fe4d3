#pragma once

namespace RNBO
{
class EngineInterface;
class PatcherInterface;

/** Connects a patcher to the engine that runs it and, for a sub-patcher, to its parent. */
class EngineLink
{
public:
    virtual ~EngineLink() = default;

    virtual void setEngineAndPatcher (EngineInterface* engine, PatcherInterface* parentPatcher) = 0;
    virtual EngineInterface* getEngine() const = 0;
    /** The parent patcher; nullptr for a top-level patch. */
    virtual PatcherInterface* getPatcher() const = 0;
};
} // namespace RNBO
