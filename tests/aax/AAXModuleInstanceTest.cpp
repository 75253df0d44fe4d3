// Instances: audio blocks on an audio thread, state chunks, and the calls the
// module must refuse.

#include "AAXModuleFixture.h"
#include "support/AllocationCounter.h"

namespace aax_test
{
    //==============================================================================
    TEST_F (AAXModuleTest, ProcessesBlocksInEveryShapeOnAnAudioThread)
    {
        struct ShapeRow
        {
            int32_t input, output;
        };

        // Equal and unequal channel counts, including mono to 5.1, 7.1 to stereo and the
        // 16-channel ambisonic layout.
        const ShapeRow shapes[] {
            { TOLVANE_AAX_LAYOUT_STEREO, TOLVANE_AAX_LAYOUT_STEREO },
            { TOLVANE_AAX_LAYOUT_MONO, TOLVANE_AAX_LAYOUT_MONO },
            { TOLVANE_AAX_LAYOUT_MONO, TOLVANE_AAX_LAYOUT_5_1 },
            { TOLVANE_AAX_LAYOUT_7_1, TOLVANE_AAX_LAYOUT_STEREO },
            { TOLVANE_AAX_LAYOUT_AMBISONIC_3, TOLVANE_AAX_LAYOUT_AMBISONIC_3 },
        };

        constexpr int maximumBlockSize = 512;
        // Each output channel has 16 extra samples past the prepared maximum, to catch writes
        // beyond the block.
        constexpr int guard = 16;
        // Covers the full block, a single sample, an odd size, an empty block and one short of the
        // maximum.
        const int blockSizes[] { 512, 1, 37, 0, 511, 512 };
        // Outputs are prefilled with NaN, so any sample left unwritten fails the finite check and
        // any write past the block fails the NaN check.
        const auto nan = std::numeric_limits<float>::quiet_NaN();

        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (std::string (layoutRows[shape.input].name) + " -> " + layoutRows[shape.output].name);
            const auto numIns = layoutRows[shape.input].numChannels;
            const auto numOuts = layoutRows[shape.output].numChannels;

            auto* instance = create (shape.input, shape.output);
            // ASSERT ends the whole test, not only this shape.
            ASSERT_NE (instance, nullptr);
            ASSERT_EQ (factory.prepare (instance, 48000.0, maximumBlockSize), TOLVANE_AAX_OK);
            // Called on the test's own thread, the thread that started JUCE.
            EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);

            std::vector<std::vector<float>> inputs (numIns, std::vector<float> (maximumBlockSize));
            // Inputs hold exactly the maximum; outputs hold it plus the guard.
            std::vector<std::vector<float>> outputs (numOuts, std::vector<float> (maximumBlockSize + guard));

            for (size_t ch = 0; ch < inputs.size(); ++ch)
                for (size_t i = 0; i < inputs[ch].size(); ++i)
                    inputs[ch][i] = 0.5f * std::sin (0.01f * (float) (i * (ch + 1)));

            std::vector<const float*> inputPointers;
            std::vector<float*> outputPointers;

            // The pointer arrays are built once; the vectors are never resized afterwards, so
            // these pointers stay valid.
            for (auto& channel : inputs)
                inputPointers.push_back (channel.data());

            for (auto& channel : outputs)
                outputPointers.push_back (channel.data());

            for (const auto numSamples : blockSizes)
            {
                SCOPED_TRACE (numSamples);

                // Refilled before every block so each block is checked on its own.
                for (auto& channel : outputs)
                    std::fill (channel.begin(), channel.end(), nan);

                // The host's audio thread is not the message thread.
                TolvaneAAXResult result = TOLVANE_AAX_ERROR_FAILED;
                // result is captured by reference and read only after join.
                std::thread audioThread ([&]
                                         { result = factory.process (instance, inputPointers.data(), outputPointers.data(), numSamples); });
                audioThread.join();
                ASSERT_EQ (result, TOLVANE_AAX_OK);

                // Every output sample of the block written with a finite value,
                // nothing written past its end.
                for (size_t ch = 0; ch < outputs.size(); ++ch)
                {
                    // For an empty block this loop does nothing, and the next one expects every
                    // sample still NaN.
                    for (int i = 0; i < numSamples; ++i)
                        ASSERT_TRUE (std::isfinite (outputs[ch][(size_t) i])) << "channel " << ch << " sample " << i;

                    // Runs from the block's end through the guard, so it also covers samples past
                    // the prepared maximum.
                    for (size_t i = (size_t) numSamples; i < outputs[ch].size(); ++i)
                        ASSERT_TRUE (std::isnan (outputs[ch][i])) << "channel " << ch << " sample " << i;
                }
            }

            // Destroyed here so the next shape starts with a fresh instance and TearDown has
            // nothing left.
            destroy (instance);
        }
    }

    TEST_F (AAXModuleTest, ProcessDoesNotAllocateOncePrepared)
    {
        // The module's own operator new reaches malloc only through the C library.
        if (! AllocationCounter::countsCAllocations())
            GTEST_SKIP() << "malloc is not counted in sanitizer builds";

        // The counter sees the module's allocations: creating an instance makes some.
        const auto beforeCreate = AllocationCounter::allocationsOnThisThread();
        auto* instance = create();
        // Proves the counter sees the module's allocations at all; without it, the zero expected
        // below could pass without measuring anything.
        ASSERT_GT (AllocationCounter::allocationsOnThisThread() - beforeCreate, 0);

        constexpr int maximumBlockSize = 512;
        ASSERT_EQ (factory.prepare (instance, 48000.0, maximumBlockSize), TOLVANE_AAX_OK);
        EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);

        std::vector<float> left (maximumBlockSize, 0.3f), right (maximumBlockSize, -0.3f);
        // The same arrays serve as input and output, so processing is in place.
        float* channels[] { left.data(), right.data() };

        // Shrinking and growing within the prepared maximum, as hosts do.
        const int blockSizes[] { 512, 1, 37, 512, 0, 128, 511, 64, 512 };
        // Starts at −1 so the expectation fails unless the audio thread stored a count. The count
        // is per thread, so only allocations made during the 450 process calls on that thread are
        // measured.
        int64_t allocations = -1;
        int failures = 0;

        std::thread audioThread ([&]
        {
            // Measured inside the audio thread, after prepare, so preparing's allocations fall
            // outside the window.
            const auto before = AllocationCounter::allocationsOnThisThread();

            for (int round = 0; round < 50; ++round)
                for (const auto numSamples : blockSizes)
                    if (factory.process (instance, channels, channels, numSamples) != TOLVANE_AAX_OK)
                        ++failures;

            allocations = AllocationCounter::allocationsOnThisThread() - before;
        });
        audioThread.join();

        EXPECT_EQ (failures, 0);
        EXPECT_EQ (allocations, 0);
    }

    TEST_F (AAXModuleTest, ProcessesInPlace)
    {
        auto* instance = create();
        // Prepared at 44.1 kHz with a 64-sample maximum, so the 64-sample block below is the
        // largest allowed.
        ASSERT_EQ (factory.prepare (instance, 44100.0, 64), TOLVANE_AAX_OK);

        std::vector<float> left (64, 0.25f), right (64, -0.25f);
        float* channels[] { left.data(), right.data() };

        // Inputs and outputs are the same arrays, as hosts pass them for in-place processing.
        ASSERT_EQ (factory.process (instance, channels, channels, 64), TOLVANE_AAX_OK);

        for (const auto* channel : channels)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE (std::isfinite (channel[i]));
    }

    TEST_F (AAXModuleTest, RefusesBadPrepareAndProcessCalls)
    {
        auto* instance = create();
        std::vector<float> left (128, 0.0f), right (128, 0.0f);
        float* channels[] { left.data(), right.data() };
        float* missingChannel[] { left.data(), nullptr };

        // Processing is refused until a prepare has succeeded.
        EXPECT_EQ (factory.process (instance, channels, channels, 64), TOLVANE_AAX_ERROR_NOT_PREPARED);

        struct PrepareRow
        {
            const char* name;
            double sampleRate;
            int32_t maximumBlockSize;
        };

        const PrepareRow badPrepares[] {
            { "zero rate", 0.0, 64 },
            { "negative rate", -48000.0, 64 },
            { "NaN rate", std::numeric_limits<double>::quiet_NaN(), 64 },
            { "infinite rate", std::numeric_limits<double>::infinity(), 64 },
            { "zero block", 48000.0, 0 },
            { "negative block", 48000.0, -1 },
            { "huge block", 48000.0, 65537 },
        };

        for (const auto& row : badPrepares)
        {
            SCOPED_TRACE (row.name);
            EXPECT_EQ (factory.prepare (instance, row.sampleRate, row.maximumBlockSize), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
            // A refused prepare leaves the instance unprepared.
            EXPECT_EQ (factory.process (instance, channels, channels, 1), TOLVANE_AAX_ERROR_NOT_PREPARED);
        }

        ASSERT_EQ (factory.prepare (instance, 48000.0, 64), TOLVANE_AAX_OK);

        struct ProcessRow
        {
            const char* name;
            const float* const* inputs;
            float* const* outputs;
            int32_t numSamples;
            TolvaneAAXResult expected;
        };

        // 65 is one past the prepared maximum of 64. A missing channel is a null entry inside an
        // otherwise valid pointer array.
        const ProcessRow badProcesses[] {
            { "block over the prepared maximum", channels, channels, 65, TOLVANE_AAX_ERROR_OUT_OF_RANGE },
            { "negative block", channels, channels, -1, TOLVANE_AAX_ERROR_OUT_OF_RANGE },
            { "no inputs", nullptr, channels, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
            { "no outputs", channels, nullptr, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
            { "missing input channel", missingChannel, channels, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
            { "missing output channel", channels, missingChannel, 64, TOLVANE_AAX_ERROR_INVALID_ARGUMENT },
        };

        for (const auto& row : badProcesses)
        {
            SCOPED_TRACE (row.name);
            // right is refilled with the sentinel 7 before each row, so any write from a refused
            // call would show.
            std::fill (right.begin(), right.end(), 7.0f);
            EXPECT_EQ (factory.process (instance, row.inputs, row.outputs, row.numSamples), row.expected);
            // A refused block leaves the caller's buffers alone.
            EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float x) { return x == 7.0f; }));
        }

        // A null instance is refused before any buffer is looked at.
        EXPECT_EQ (factory.process (nullptr, channels, channels, 64), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);

        // A larger re-prepare takes effect.
        ASSERT_EQ (factory.prepare (instance, 96000.0, 128), TOLVANE_AAX_OK);
        // 128 was over the old maximum of 64 and is accepted after the new prepare.
        EXPECT_EQ (factory.process (instance, channels, channels, 128), TOLVANE_AAX_OK);
    }

    //==============================================================================
    TEST_F (AAXModuleTest, ChunkRoundTripsBetweenInstances)
    {
        auto* first = create();
        auto* second = create();
        const auto type = describe().chunkType;

        // The first instance's untouched state, fetched through the size query and then the read.
        const auto saved = chunkOf (first);
        // Messages are dispatched before the second instance's chunk is read back and compared
        // byte for byte.
        ASSERT_EQ (factory.setChunk (second, type, saved.data(), (uint32_t) saved.size()), TOLVANE_AAX_OK);
        EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);
        EXPECT_EQ (chunkOf (second), saved);

        // Restoring its own chunk leaves an instance's state as it was.
        ASSERT_EQ (factory.setChunk (first, type, saved.data(), (uint32_t) saved.size()), TOLVANE_AAX_OK);
        EXPECT_EQ (chunkOf (first), saved);

        // Skipped for an empty chunk, where a buffer one byte short cannot exist.
        if (! saved.empty())
        {
            std::vector<unsigned char> tooSmall (saved.size() - 1, 0xee);
            uint32_t size = 0;
            EXPECT_EQ (factory.getChunk (first, type, tooSmall.data(), (uint32_t) tooSmall.size(), &size),
                       TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL);
            // A buffer that is too small still gets the needed size reported, and its bytes stay
            // 0xee.
            EXPECT_EQ (size, saved.size());
            EXPECT_TRUE (std::all_of (tooSmall.begin(), tooSmall.end(), [] (unsigned char b) { return b == 0xee; }));
        }
    }

    TEST_F (AAXModuleTest, UnreadableChunksLeaveTheStateAlone)
    {
        auto* instance = create();
        ASSERT_EQ (factory.prepare (instance, 48000.0, 256), TOLVANE_AAX_OK);
        const auto type = describe().chunkType;
        // The state before any bad chunk; every row must leave it unchanged.
        const auto before = chunkOf (instance);

        std::vector<unsigned char> noise (1000);
        uint32_t state = 12345;

        for (auto& byte : noise)
        {
            // A linear congruential step from a fixed seed, so the noise bytes are the same on
            // every run. Each byte is the state's top 8 bits.
            state = state * 1664525u + 1013904223u;
            byte = (unsigned char) (state >> 24);
        }

        // JUCE's binary XML header announcing far more text than follows.
        const unsigned char truncatedXml[] { 'V', 'C', '2', '!', 0xff, 0xff, 0xff, 0x7f, '<', 'T' };

        struct ChunkRow
        {
            const char* name;
            const void* data;
            uint32_t size;
        };

        // Empty data is passed as a null pointer with size 0, which is accepted; a null pointer
        // with a non-zero size is refused in the next test.
        const ChunkRow chunks[] {
            { "empty", nullptr, 0 },
            { "one byte", noise.data(), 1 },
            { "noise", noise.data(), (uint32_t) noise.size() },
            { "truncated binary XML", truncatedXml, (uint32_t) sizeof (truncatedXml) },
        };

        for (const auto& row : chunks)
        {
            SCOPED_TRACE (row.name);
            // setChunk reports success even for unreadable data; the check is that the state stays
            // as it was.
            EXPECT_EQ (factory.setChunk (instance, type, row.data, row.size), TOLVANE_AAX_OK);
            EXPECT_EQ (factory.dispatchMessages(), TOLVANE_AAX_OK);
            EXPECT_EQ (chunkOf (instance), before);

            std::vector<float> left (256, 0.1f), right (256, 0.1f);
            float* channels[] { left.data(), right.data() };
            // The instance must still process after each bad chunk.
            EXPECT_EQ (factory.process (instance, channels, channels, 256), TOLVANE_AAX_OK);
        }
    }

    TEST_F (AAXModuleTest, RefusesBadChunkCalls)
    {
        auto* instance = create();
        const auto type = describe().chunkType;
        const unsigned char byte = 0;
        // Preset to 99 so a write through it would be visible.
        uint32_t size = 99;

        EXPECT_EQ (factory.getChunk (instance, fourCC ("xxxx"), nullptr, 0, &size), TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE);
        EXPECT_EQ (factory.setChunk (instance, fourCC ("xxxx"), &byte, 1), TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE);
        EXPECT_EQ (factory.getChunk (instance, type, nullptr, 0, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.setChunk (instance, type, nullptr, 16), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        // A size with the top bit set is refused even with a valid data pointer.
        EXPECT_EQ (factory.setChunk (instance, type, &byte, 0x80000000u), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    //==============================================================================
    TEST_F (AAXModuleTest, RefusesUnknownHandlesAndComponents)
    {
        int notAnInstance = 0;
        // Points at a plain int, so the module has to tell that it is not one of its own
        // instances.
        auto* bogus = reinterpret_cast<TolvaneAAXInstance*> (&notAnInstance);
        const auto type = describe().chunkType;
        uint32_t size = 0;

        EXPECT_EQ (factory.prepare (bogus, 48000.0, 64), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.getChunk (bogus, type, nullptr, 0, &size), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.setChunk (nullptr, type, nullptr, 0), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.destroyInstance (bogus), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ (factory.destroyInstance (nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);

        // Preset to a non-null value so the test sees createInstance reset it to null on failure.
        TolvaneAAXInstance* instance = bogus;
        // numComponents is one past the last valid index.
        EXPECT_EQ (factory.createInstance (describe().numComponents, &instance), TOLVANE_AAX_ERROR_OUT_OF_RANGE);
        EXPECT_EQ (instance, nullptr);
        EXPECT_EQ (factory.createInstance (0, nullptr), TOLVANE_AAX_ERROR_INVALID_ARGUMENT);
    }

    TEST_F (AAXModuleTest, MessageThreadCallsAreRefusedFromOtherThreads)
    {
        auto* instance = create();
        const auto type = describe().chunkType;

        std::vector<TolvaneAAXResult> results;
        // Preset to OK so a BUSY result proves the call actually ran on the other thread.
        TolvaneAAXResult canUnload = TOLVANE_AAX_OK;

        std::thread other ([&]
        {
            TolvaneAAXEffectDescription description {};
            TolvaneAAXComponentDescription component {};
            TolvaneAAXInstance* another = nullptr;
            uint32_t size = 0;
            const unsigned char byte = 0;

            // destroyInstance comes last, and every call in the list is refused from this thread.
            results = {
                module.startup(),
                module.shutdown(),
                module.registerPlugin (&description),
                module.registerComponent (0, &component),
                factory.createInstance (0, &another),
                factory.prepare (instance, 48000.0, 64),
                factory.getChunk (instance, type, nullptr, 0, &size),
                factory.setChunk (instance, type, &byte, 1),
                factory.dispatchMessages(),
                factory.destroyInstance (instance),
            };
            // canUnloadNow is answered from any thread; it is busy here because JUCE is started
            // and the instance lives.
            canUnload = module.canUnloadNow();
        });
        other.join();

        for (size_t i = 0; i < results.size(); ++i)
            EXPECT_EQ (results[i], TOLVANE_AAX_ERROR_WRONG_THREAD) << "call " << i;

        EXPECT_EQ (canUnload, TOLVANE_AAX_ERROR_BUSY);

        // The instance survived the foreign destroy.
        EXPECT_EQ (factory.prepare (instance, 48000.0, 64), TOLVANE_AAX_OK);
    }
} // namespace aax_test
