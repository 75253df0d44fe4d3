#pragma once

#include "TolvaneAAXStandIn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

class AAXStandInInstance;

/** The module-wide state behind the seven entry points: JUCE's lifetime, the
    effect's description and the live instances. One per loaded module. */
class AAXStandInModule
{
public:
    static AAXStandInModule& getInstance();

    //==============================================================================
    // Any thread
    bool canUnload() const noexcept;

    /** The one chunk type the state travels under. */
    static uint32_t getChunkType() noexcept;

    //==============================================================================
    // The thread that started JUCE (the message thread)
    TolvaneAAXResult startup();
    TolvaneAAXResult shutdown();

    TolvaneAAXResult describeEffect (TolvaneAAXEffectDescription& description);
    TolvaneAAXResult describeComponent (uint32_t index, TolvaneAAXComponentDescription& component);

    TolvaneAAXResult createInstance (uint32_t componentIndex, TolvaneAAXInstance** instance);
    TolvaneAAXResult destroyInstance (TolvaneAAXInstance* instance);

    /** The live instance behind a caller's handle, or nullptr for a handle this
        module did not hand out (or has destroyed). */
    AAXStandInInstance* findInstance (TolvaneAAXInstance* instance) const;

    TolvaneAAXResult dispatchMessages();

    /** TOLVANE_AAX_OK on the message thread of a started module; otherwise the
        error that the caller gets. */
    TolvaneAAXResult checkMessageThread() const;

private:
    AAXStandInModule() = default;

    static std::unique_ptr<juce::AudioProcessor> createProcessor();
    TolvaneAAXResult buildComponents();

    std::atomic<int> startups { 0 };
    std::atomic<int> liveInstanceCount { 0 };

    std::vector<TolvaneAAXComponentDescription> components;
    std::vector<std::unique_ptr<AAXStandInInstance>> instances;
};
