#include "AAXStandInModule.h"

#include "AAXStandInInstance.h"
#include "AAXStemLayouts.h"

#include <algorithm>
#include <iterator>

namespace juce
{
    // JUCE's own host-driven event loops use this to run one round of queued
    // messages without blocking; it is not declared in a public header.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
    // Packs four characters into one number, the first in the top byte and the last in the bottom
    // byte; the casts through unsigned char keep characters above 127 from sign-extending into the
    // upper bits.
    constexpr uint32_t fourCharCode (const char (&code)[5]) noexcept
    {
        return ((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
             | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3];
    }

   #ifdef JucePlugin_AAX_Chunk_Identifier
    constexpr uint32_t chunkType = (uint32_t) JucePlugin_AAX_Chunk_Identifier;
   #else
    // The chunk type JUCE's AAX wrapper stores the state under, so projects
    // saved with this module would restore under the real wrapper.
    constexpr uint32_t chunkType = fourCharCode ("juce");
   #endif

   #if TOLVANE_AAX_CATEGORY_FROM_BUILD
    constexpr uint32_t effectCategory = (uint32_t) (JucePlugin_AAXCategory);
   #else
    // The build names the category in a form only the AAX SDK's headers can
    // turn into a number; this is the number JUCE's build gives Dynamics.
    constexpr uint32_t effectCategory = TOLVANE_AAX_CATEGORY_DYNAMICS;
   #endif

    // Namespace-scope storage, so the pointer describeEffect hands out stays valid for as long as
    // the module is loaded.
    const char* const packageNames[] { JucePlugin_Desc, JucePlugin_Name };

    // All 16 MIDI channels, one bit each.
    constexpr uint32_t allMidiChannels = 0xffff;

    // The bypass parameter JUCE's AAX wrapper adds when a processor has none.
    constexpr const char* bypassParameterName = "Master Bypass";

    // Remaining messages run at the next call, so that one that keeps posting
    // itself cannot hold the caller's thread here.
    constexpr int maximumMessagesPerDispatch = 1000;
} // namespace

AAXStandInModule& AAXStandInModule::getInstance()
{
    // A function-local static together with the private constructor gives one module per loaded
    // binary, made on first use.
    static AAXStandInModule module;
    return module;
}

bool AAXStandInModule::canUnload() const noexcept
{
    // Reads only the two atomics, so any thread may ask; unloading needs both the start-ups and
    // the instances to be gone.
    return startups.load() == 0 && liveInstanceCount.load() == 0;
}

uint32_t AAXStandInModule::getChunkType() noexcept
{
    return chunkType;
}

TolvaneAAXResult AAXStandInModule::checkMessageThread() const
{
    // Checked before the MessageManager, so a module that was never started answers NOT_STARTED,
    // not WRONG_THREAD.
    if (startups.load() == 0)
        return TOLVANE_AAX_ERROR_NOT_STARTED;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return TOLVANE_AAX_ERROR_NOT_STARTED;

    return messageManager->isThisTheMessageThread() ? TOLVANE_AAX_OK : TOLVANE_AAX_ERROR_WRONG_THREAD;
}

TolvaneAAXResult AAXStandInModule::startup()
{
    // Only calls after the first are held to the message thread; the first call has no message
    // thread yet to compare against.
    if (startups.load() > 0)
        if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
            return result;

    // JUCE's initialise and shutdown do not nest: only the first start-up creates
    // the MessageManager (making this thread its thread), only the last ends it.
    if (startups.load() == 0)
        juce::initialiseJuce_GUI();

    ++startups;
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInModule::shutdown()
{
    if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
        return result;

    // A processor must never outlive the MessageManager its parameter state uses.
    if (startups.load() == 1 && ! instances.empty())
        return TOLVANE_AAX_ERROR_BUSY;

    if (startups.load() == 1)
        juce::shutdownJuce_GUI();

    // Decremented after JUCE shuts down, so canUnload cannot report true while shutdownJuce_GUI is
    // still running.
    --startups;
    return TOLVANE_AAX_OK;
}

std::unique_ptr<juce::AudioProcessor> AAXStandInModule::createProcessor()
{
    // Marks the next processor as AAX-hosted, so its wrapperType matches the real wrapper;
    // resetting it afterwards keeps processors created elsewhere from inheriting the mark.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

TolvaneAAXResult AAXStandInModule::buildComponents()
{
    // Built once and cached; a failed build leaves the list empty, so the next describe or create
    // call tries again.
    if (! components.empty())
        return TOLVANE_AAX_OK;

    // As JUCE's AAX wrapper does, a processor of its own answers which layout
    // pairs it accepts and what plug-in IDs they get.
    auto processor = createProcessor();

    if (processor == nullptr || processor->getBusCount (true) < 1 || processor->getBusCount (false) < 1)
        return TOLVANE_AAX_ERROR_FAILED;

    std::vector<TolvaneAAXComponentDescription> accepted;

    // Tries every input layout against every output layout, input outer, so component indices run
    // through all outputs for the first input before moving to the next input.
    for (int in = 0; in < TOLVANE_AAX_NUM_LAYOUTS; ++in)
    {
        for (int out = 0; out < TOLVANE_AAX_NUM_LAYOUTS; ++out)
        {
            const auto inputSet = AAXStemLayouts::toChannelSet (in);
            const auto outputSet = AAXStemLayouts::toChannelSet (out);

            // Starts from the processor's current layout so that any buses past the main pair keep
            // their sets; only main bus 0 on each side is replaced.
            auto layout = processor->getBusesLayout();
            layout.getChannelSet (true, 0) = inputSet;
            layout.getChannelSet (false, 0) = outputSet;

            if (! processor->checkBusesLayoutSupported (layout))
                continue;

            TolvaneAAXComponentDescription component {};
            component.inputLayout = in;
            component.numInputChannels = (uint32_t) inputSet.size();
            component.outputLayout = out;
            component.numOutputChannels = (uint32_t) outputSet.size();
            component.nativePlugInID = processor->getAAXPluginIDForMainBusConfig (inputSet, outputSet, false);
            component.audioSuitePlugInID = processor->getAAXPluginIDForMainBusConfig (inputSet, outputSet, true);
            accepted.push_back (component);
        }
    }

    if (accepted.empty())
        return TOLVANE_AAX_ERROR_FAILED;

    // Assigned only once at least one pair passed, so components is either empty or complete. The
    // query processor is destroyed on return.
    components = std::move (accepted);
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInModule::describeEffect (TolvaneAAXEffectDescription& description)
{
    if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
        return result;

    if (auto result = buildComponents(); result != TOLVANE_AAX_OK)
        return result;

    // Resets every field first, so fields this build does not set read as zero or null.
    description = {};
    description.effectID = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    description.manufacturerName = JucePlugin_Manufacturer;
    description.packageNames = packageNames;
    description.numPackageNames = (uint32_t) std::size (packageNames);
    description.packageVersion = JucePlugin_VersionCode;
    description.effectName = JucePlugin_Name;
    description.category = effectCategory;
    description.manufacturerID = JucePlugin_AAXManufacturerCode;
    description.productID = JucePlugin_AAXProductId;
    // The build flags say what to disable, so they are inverted into the 1/0 the description
    // expects.
    description.canBypass = JucePlugin_AAXDisableBypass ? 0 : 1;
    description.supportsMultiMono = JucePlugin_AAXDisableMultiMono ? 0 : 1;
    description.observesTransport = 1;
    description.midiInputNodeName = JucePlugin_WantsMidiInput ? JucePlugin_Name : nullptr;
    description.midiInputChannelMask = JucePlugin_WantsMidiInput ? allMidiChannels : 0;
    description.bypassParameterName = bypassParameterName;
    description.chunkType = getChunkType();
    description.numComponents = (uint32_t) components.size();
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInModule::describeComponent (uint32_t index, TolvaneAAXComponentDescription& component)
{
    if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
        return result;

    if (auto result = buildComponents(); result != TOLVANE_AAX_OK)
        return result;

    // Also catches an index into an empty list, although buildComponents has already failed in
    // that case.
    if (index >= components.size())
        return TOLVANE_AAX_ERROR_OUT_OF_RANGE;

    component = components[index];
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInModule::createInstance (uint32_t componentIndex, TolvaneAAXInstance** instance)
{
    if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
        return result;

    if (auto result = buildComponents(); result != TOLVANE_AAX_OK)
        return result;

    if (componentIndex >= components.size())
        return TOLVANE_AAX_ERROR_OUT_OF_RANGE;

    const auto& component = components[componentIndex];
    auto processor = createProcessor();

    if (processor == nullptr)
        return TOLVANE_AAX_ERROR_FAILED;

    auto layout = processor->getBusesLayout();
    layout.getChannelSet (true, 0) = AAXStemLayouts::toChannelSet (component.inputLayout);
    layout.getChannelSet (false, 0) = AAXStemLayouts::toChannelSet (component.outputLayout);

    // A layout the query processor accepted can still be refused by this fresh one; the processor
    // is then freed and no instance is made.
    if (! processor->setBusesLayout (layout))
        return TOLVANE_AAX_ERROR_FAILED;

    // With room reserved, push_back cannot need to grow the vector. Once the instance exists it is
    // always stored, and the count rises only after that.
    instances.reserve (instances.size() + 1);
    instances.push_back (std::make_unique<AAXStandInInstance> (std::move (processor)));
    ++liveInstanceCount;

    *instance = reinterpret_cast<TolvaneAAXInstance*> (instances.back().get());
    return TOLVANE_AAX_OK;
}

AAXStandInInstance* AAXStandInModule::findInstance (TolvaneAAXInstance* instance) const
{
    // Only compares pointer values and never dereferences the handle, so a stale or foreign handle
    // simply yields nullptr.
    const auto* wanted = reinterpret_cast<AAXStandInInstance*> (instance);
    const auto found = std::find_if (instances.begin(), instances.end(),
                                     [wanted] (const auto& live) { return live.get() == wanted; });
    return found != instances.end() ? found->get() : nullptr;
}

TolvaneAAXResult AAXStandInModule::destroyInstance (TolvaneAAXInstance* instance)
{
    if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
        return result;

    auto* live = findInstance (instance);

    if (live == nullptr)
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    // Erasing the owning pointer destroys the instance, whose destructor releases the processor's
    // resources.
    instances.erase (std::find_if (instances.begin(), instances.end(),
                                   [live] (const auto& candidate) { return candidate.get() == live; }));
    --liveInstanceCount;
    return TOLVANE_AAX_OK;
}

TolvaneAAXResult AAXStandInModule::dispatchMessages()
{
    if (auto result = checkMessageThread(); result != TOLVANE_AAX_OK)
        return result;

    for (int i = 0; i < maximumMessagesPerDispatch; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;

    return TOLVANE_AAX_OK;
}
