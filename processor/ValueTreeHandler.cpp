/*
 * Builds the plug-in's parameter state and forwards each change of a listened parameter to the
 * engine adapter under the patch's own IDs. The constructor finds each parameter's raw atomic once
 * and registers as listener for the ten IDs. parameterChanged then reads those atomics rather than
 * the value it is given, and sends through an engine pointer that detachEngine can clear at any
 * time. Parameters go out in groups: Headroom with Ceiling, and Release with Type and Clip, so
 * changing one re-sends its whole group.
 */
#include "ValueTreeHandler.h"

#include "ParameterIDs.h"
#include "ParameterLayout.h"
#include "RNBOAudioProcessor.h"

namespace
{
    // The ten plug-in parameters that drive the patch, in the order the handler
    // listens to them; the two switches are read by the processor core instead.
    const char* const listenedIDs[] = { ParameterIDs::headroom, ParameterIDs::ceiling, ParameterIDs::release,
                                        ParameterIDs::type,     ParameterIDs::clip,    ParameterIDs::drive,
                                        ParameterIDs::color,    ParameterIDs::dryWet,  ParameterIDs::lookahead,
                                        ParameterIDs::mode };

    // The patch's parameter IDs, made once: building a juce::String allocates,
    // and the mapping runs on the audio thread.
    struct PatchIDs
    {
        // The patch's names differ from the plug-in's in places: Drive goes to "saturation" and
        // Dry/Wet to "drywet".
        const juce::String headroom { "headroom" }, ceiling { "ceiling" }, release { "release" }, type { "type" },
            clip { "clip" }, saturation { "saturation" }, color { "color" }, dryWet { "drywet" },
            lookahead { "lookahead" }, mode { "mode" };
    };

    const PatchIDs& patchIDs()
    {
        static const PatchIDs ids;
        return ids;
    }
} // namespace

ValueTreeHandler::ValueTreeHandler (juce::AudioProcessor& processor, RNBO::RNBOAudioProcessor* engine)
    : audioProcessor (processor)
    , apvts (processor, &undoManager, juce::Identifier ("Tolvane"), createParameterLayout())
    , rnboProcessor (engine)
{
    // Builds the static here on the message thread, so the first call from the audio thread finds
    // it already made and allocates nothing.
    patchIDs();

    // Each pointer is the state's own atomic, read later without any lookup by text; the listeners
    // below are added only once every pointer is set.
    headroom = apvts.getRawParameterValue (ParameterIDs::headroom);
    ceiling = apvts.getRawParameterValue (ParameterIDs::ceiling);
    release = apvts.getRawParameterValue (ParameterIDs::release);
    type = apvts.getRawParameterValue (ParameterIDs::type);
    clip = apvts.getRawParameterValue (ParameterIDs::clip);
    drive = apvts.getRawParameterValue (ParameterIDs::drive);
    color = apvts.getRawParameterValue (ParameterIDs::color);
    dryWet = apvts.getRawParameterValue (ParameterIDs::dryWet);
    lookahead = apvts.getRawParameterValue (ParameterIDs::lookahead);
    mode = apvts.getRawParameterValue (ParameterIDs::mode);

    for (const auto* id : listenedIDs)
        apvts.addParameterListener (id, this);
}

ValueTreeHandler::~ValueTreeHandler()
{
    // Cancelled first, so no queued push calls parameterChanged while the listeners are being
    // removed.
    push.cancelPendingUpdate();

    for (const auto* id : listenedIDs)
        apvts.removeParameterListener (id, this);
}

void ValueTreeHandler::send (const juce::String& patchId, const std::atomic<float>* rawValue)
{
    // Loaded once, so the null check and the call use the same pointer even if detachEngine runs
    // in between.
    if (auto* engine = rnboProcessor.load())
        engine->setParameterValue (patchId, rawValue->load());
}

void ValueTreeHandler::parameterChanged (const juce::String& parameterID, float)
{
    const auto& ids = patchIDs();

    if (parameterID == ParameterIDs::headroom || parameterID == ParameterIDs::ceiling)
    {
        // Both values are read whichever of the two changed, because the patch's headroom may
        // depend on Ceiling.
        const auto ceilingValue = ceiling->load();
        const auto headroomValue = headroom->load();
        const auto linked = headroomLinked.load (std::memory_order_relaxed);

        if (auto* engine = rnboProcessor.load())
        {
            engine->setParameterValue (ids.ceiling, ceilingValue);
            // When linked, the patch's headroom follows Ceiling: with Ceiling at -1 and Headroom
            // at -3, both settings are sent as -1.
            engine->setParameterValue (ids.headroom, linked ? ceilingValue : headroomValue);
        }
    }
    else if (parameterID == ParameterIDs::release || parameterID == ParameterIDs::type || parameterID == ParameterIDs::clip)
    {
        // These three are sent together whichever one changed.
        send (ids.release, release);
        send (ids.type, type);
        send (ids.clip, clip);
    }
    else if (parameterID == ParameterIDs::drive)
    {
        send (ids.saturation, drive);
    }
    else if (parameterID == ParameterIDs::color)
    {
        send (ids.color, color);
    }
    else if (parameterID == ParameterIDs::dryWet)
    {
        send (ids.dryWet, dryWet);
    }
    else if (parameterID == ParameterIDs::lookahead)
    {
        send (ids.lookahead, lookahead);
    }
    else if (parameterID == ParameterIDs::mode)
    {
        send (ids.mode, mode);
    }
}

void ValueTreeHandler::setHeadroomLinked (bool linked)
{
    // exchange returns the old value, so only a real change re-sends the pair; the 0.0f is ignored
    // by parameterChanged.
    if (headroomLinked.exchange (linked) != linked)
        parameterChanged (ParameterIDs::headroom, 0.0f);
}

void ValueTreeHandler::updateAllParametersAsync()
{
    push.triggerAsyncUpdate();
}

void ValueTreeHandler::updateAllParameters()
{
    // Parameters without an ID, or unknown to the state, are skipped; Headroom and Ceiling each
    // send the pair, so it goes out twice.
    for (auto* parameter : audioProcessor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (const auto* raw = apvts.getRawParameterValue (withId->paramID))
                parameterChanged (withId->paramID, raw->load());
}
