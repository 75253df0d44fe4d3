#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace RNBO
{
    class RNBOAudioProcessor;
}

/** Owns the plug-in's parameter state and its undo history, and turns every
    change of a plug-in parameter into settings of the limiter patch. */
class ValueTreeHandler : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** engine receives every patch setting; it must outlive this handler or be
        detached first (detachEngine). */
    ValueTreeHandler (juce::AudioProcessor& processor, RNBO::RNBOAudioProcessor* engine);
    ~ValueTreeHandler() override;

    //==============================================================================
    // Any thread

    /** Called on whichever thread changed the parameter (the audio thread for
        automation). Ignores newValue: sends the current raw values of the
        parameters concerned, so a late or repeated call is always right. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Queues the parameter push for the message thread and returns at once.
        Pushes queued before the first one runs are merged; a push still queued
        when this handler is destroyed never runs. */
    void updateAllParametersAsync();

    //==============================================================================
    // Message thread

    /** The parameter push: every parameter, in the processor's order, through
        parameterChanged with its current value (eighteen patch settings). */
    void updateAllParameters();

    /** From now on no patch setting is sent. Called by the owner before it
        destroys the engine adapter. */
    void detachEngine() noexcept { rnboProcessor.store (nullptr); }

    //==============================================================================
    juce::AudioProcessor& audioProcessor;
    // Declared before the state object, which keeps a pointer to it.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    /** Read by parameterChanged; written through setHeadroomLinked. */
    std::atomic<bool> headroomLinked { false };

    /** Message thread: the editor's Link button, and the main panel when it
        goes. A change re-sends Headroom and Ceiling at once, so the patch never
        keeps a headroom that belongs to the other state (after a linked editor
        closes, the patch's headroom is Headroom's own value again). */
    void setHeadroomLinked (bool linked);

private:
    class ParameterPush : public juce::AsyncUpdater
    {
    public:
        explicit ParameterPush (ValueTreeHandler& owner) : handler (owner) {}
        ~ParameterPush() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { handler.updateAllParameters(); }

    private:
        ValueTreeHandler& handler;
    };

    void send (const juce::String& patchId, const std::atomic<float>* rawValue);

    std::atomic<RNBO::RNBOAudioProcessor*> rnboProcessor;

    // The raw values, found once: no lookup by text on the audio thread.
    const std::atomic<float>* headroom = nullptr;
    const std::atomic<float>* ceiling = nullptr;
    const std::atomic<float>* release = nullptr;
    const std::atomic<float>* type = nullptr;
    const std::atomic<float>* clip = nullptr;
    const std::atomic<float>* drive = nullptr;
    const std::atomic<float>* color = nullptr;
    const std::atomic<float>* dryWet = nullptr;
    const std::atomic<float>* lookahead = nullptr;
    const std::atomic<float>* mode = nullptr;

    // Declared last, so it is gone before anything a push would touch.
    ParameterPush push { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueTreeHandler)
};
