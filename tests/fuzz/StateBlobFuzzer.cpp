// libFuzzer target: any bytes as the host's state blob. Whatever they hold, the
// instance must not crash or leak, every parameter must stay finite and in its
// range, and the state written afterwards must read back.

#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>

namespace
{
    // One instance for the whole run: building one scans the preset folder.
    // Held through these pointers to the end, so the leak checker sees them as live.
    juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr;
    VoduveroDAVE11AudioProcessor* processor = nullptr;

    void check (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    void checkParameters()
    {
        for (auto* parameter : processor->getParameters())
        {
            const auto value = parameter->getValue();
            check (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    processor = new VoduveroDAVE11AudioProcessor();
    processor->prepareToPlay (48000.0, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, (int) std::min<size_t> (size, 0x7fffffff));
    checkParameters();

    // A blob that was taken is one the instance can write and take back.
    juce::MemoryBlock written;
    processor->getStateInformation (written);
    check (written.getSize() > 9);
    processor->getCore()->stateRestored = false;
    processor->setStateInformation (written.getData(), (int) written.getSize());
    check (processor->getCore()->stateRestored.load());
    checkParameters();

    // Runs the parameter pushes and the parameter state's tree updates.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    return 0;
}
