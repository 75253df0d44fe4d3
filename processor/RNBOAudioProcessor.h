#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "rnbo/CoreObjectHolder.h"
#include "rnbo/EventHandler.h"
#include "rnbo/MidiEventList.h"

#include <atomic>
#include <memory>
#include <vector>

namespace RNBO
{
    /** Runs the limiter patch for one plug-in instance: owns the runtime's core
        object with exactly one rnbomatic, sets patch parameters by their text IDs
        and runs float blocks with their MIDI through the engine in double precision.

        Threads: setParameterValue from any thread; process on the audio thread;
        prepareToProcess, construction and destruction on the message thread while
        process cannot run. */
    class RNBOAudioProcessor : public EventHandler,
                               public CoreObjectHolder,
                               public juce::AsyncUpdater
    {
    public:
        /** The patch buffer of the processor core: two inputs in, four outputs
            back, one spare channel that comes back zero. */
        static constexpr int maxChannels = 5;
        /** MIDI events per block that fit without allocating; later ones are dropped
            (the patch declares no MIDI input, so nothing audible is lost). */
        static constexpr int midiEventCapacity = 256;

        RNBOAudioProcessor();
        ~RNBOAudioProcessor() override;

        //==============================================================================
        // Any thread

        /** Sets the patch parameter with this (lower-case) ID to value, in the
            patch's own units; applied at the start of the next block. An unknown
            ID changes nothing. Virtual so tests can watch what the mapping sends. */
        virtual void setParameterValue (const juce::String& parameterId, float value);

        //==============================================================================
        // Message thread, while process cannot run

        /** Prepares the engine (force off) and sizes the double buffers for
            maxBlockSize, so that process never allocates for blocks up to it. */
        void prepareToProcess (double sampleRate, int maxBlockSize);

        //==============================================================================
        // Audio thread

        /** Runs the engine on every channel (at most maxChannels) of buffer, in
            place, and replaces midi with the patch's MIDI output. A block longer
            than the prepared maximum is run in pieces no longer than it. */
        void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

        /** Whole-channel conversions, one pass each way. */
        static void convertToDouble (const float* source, double* destination, int numSamples) noexcept;
        static void convertToFloat (const double* source, float* destination, int numSamples) noexcept;

        //==============================================================================
        // EventHandler
        void notifyEventsPending() override;
        void receivePresetEvent (const PresetEvent&) override {}
        void receiveStartupEvent (const StartupEvent&) override {}

        // AsyncUpdater: message thread.
        void handleAsyncUpdate() override;

        /** Receives the engine's notices at once, on the thread that raises them,
            and passes parameter events on only while a preset is being set. */
        class SyncEventHandler : public EventHandler
        {
        public:
            explicit SyncEventHandler (RNBOAudioProcessor& owner) : adapter (owner) {}
            ~SyncEventHandler() override = default;

            void receiveParameterEvent (const ParameterEvent& event) override;
            void receivePresetEvent (const PresetEvent& event) override;

        private:
            RNBOAudioProcessor& adapter;
            bool isSettingPreset = false;
        };

    private:
        void runPiece (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, bool withMidi);

        // notifyEventsPending runs on the audio thread, where posting a message
        // would lock JUCE's message queue and allocate; it only raises this flag,
        // which the drain timer turns into the asynchronous update.
        class DrainTimer : public juce::Timer
        {
        public:
            explicit DrainTimer (RNBOAudioProcessor& owner) : adapter (owner) {}
            void timerCallback() override;

        private:
            RNBOAudioProcessor& adapter;
        };

        MidiEventList midiInput, midiOutput;
        SyncEventHandler syncEventHandler { *this };
        std::unique_ptr<ParameterEventInterface> syncParameterInterface;

        std::vector<double> inputStorage, outputStorage;
        double* inputChannels[maxChannels] = {};
        double* outputChannels[maxChannels] = {};
        int preparedBlockSize = 0;

        std::atomic<bool> eventsPending { false };
        DrainTimer drainTimer { *this };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RNBOAudioProcessor)
    };
} // namespace RNBO
