/*
    The C interface of the "Tolvane AAX" stand-in module.

    The module exports exactly seven functions with C linkage. Their names are the
    ones an AAX module exports; their signatures are this module's own, because the
    real ones belong to an SDK that this build does not use. Everything a caller
    needs beyond the seven (creating instances, audio, state) is reached through the
    function table that ACFGetClassFactory fills in.

    Threads:
    - The thread that calls ACFStartup first becomes JUCE's message thread. Every
      function except ACFCanUnloadNow, ACFGetSDKVersion, ACFGetClassFactory and
      the table's `process` must be called from that thread; other threads get
      TOLVANE_AAX_ERROR_WRONG_THREAD.
    - `process` runs on the caller's audio thread. The caller must not run it for an
      instance at the same time as `prepare`, `destroyInstance` or a chunk call on
      that instance, as a host would not.
    - The module starts no thread. JUCE's timers and posted tasks run when the caller
      calls the table's `dispatchMessages` on the message thread, the way a host
      gives its plug-ins idle time.

    Strings handed out are UTF-8 and stay valid while the module is loaded.
*/

#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The version of this interface. ACFGetSDKVersion reports it and
    ACFGetClassFactory refuses any other. It is not an AAX SDK version. */
#define TOLVANE_AAX_INTERFACE_VERSION 1u

typedef int32_t TolvaneAAXResult;

enum
{
    TOLVANE_AAX_OK = 0,
    TOLVANE_AAX_ERROR_INVALID_ARGUMENT = -1,
    TOLVANE_AAX_ERROR_NOT_STARTED = -2,
    TOLVANE_AAX_ERROR_WRONG_THREAD = -3,
    /** Live instances or an active start-up keep the module in use. */
    TOLVANE_AAX_ERROR_BUSY = -4,
    TOLVANE_AAX_ERROR_OUT_OF_RANGE = -5,
    TOLVANE_AAX_ERROR_NOT_PREPARED = -6,
    /** The chunk is larger than the caller's buffer; the size was still reported. */
    TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL = -7,
    TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE = -8,
    TOLVANE_AAX_ERROR_VERSION_MISMATCH = -9,
    /** Anything else, e.g. memory exhausted while creating an instance. */
    TOLVANE_AAX_ERROR_FAILED = -10
};

/** The speaker layouts that JUCE maps to AAX stem formats, in the order of JUCE's
    own plug-in ID derivation. A component pairs one input and one output layout. */
enum
{
    TOLVANE_AAX_LAYOUT_MONO = 0,
    TOLVANE_AAX_LAYOUT_STEREO,
    TOLVANE_AAX_LAYOUT_LCR,
    TOLVANE_AAX_LAYOUT_LCRS,
    TOLVANE_AAX_LAYOUT_QUAD,
    TOLVANE_AAX_LAYOUT_5_0,
    TOLVANE_AAX_LAYOUT_5_1,
    TOLVANE_AAX_LAYOUT_6_0,
    TOLVANE_AAX_LAYOUT_6_1,
    TOLVANE_AAX_LAYOUT_7_0,
    TOLVANE_AAX_LAYOUT_7_1,
    TOLVANE_AAX_LAYOUT_7_0_SDDS,
    TOLVANE_AAX_LAYOUT_7_1_SDDS,
    TOLVANE_AAX_LAYOUT_7_0_2,
    TOLVANE_AAX_LAYOUT_7_1_2,
    TOLVANE_AAX_LAYOUT_AMBISONIC_1,
    TOLVANE_AAX_LAYOUT_AMBISONIC_2,
    TOLVANE_AAX_LAYOUT_AMBISONIC_3,
    TOLVANE_AAX_NUM_LAYOUTS
};

/** Bits of the effect's category field, as JUCE's build numbers AAX categories. */
#define TOLVANE_AAX_CATEGORY_DYNAMICS 0x00000002u

/** What the module tells a host about its one effect. */
typedef struct TolvaneAAXEffectDescription
{
    const char* effectID;
    const char* manufacturerName;
    const char* const* packageNames; /**< in the order a host should list them */
    uint32_t numPackageNames;
    uint32_t packageVersion; /**< 0xMMmmpp */
    const char* effectName;
    uint32_t category; /**< TOLVANE_AAX_CATEGORY_... bits */
    uint32_t manufacturerID; /**< four-character code, first character in the top byte */
    uint32_t productID;
    int32_t canBypass;
    int32_t supportsMultiMono;
    int32_t observesTransport;
    const char* midiInputNodeName; /**< NULL when the effect takes no MIDI */
    uint32_t midiInputChannelMask; /**< bit n: MIDI channel n + 1 */
    const char* bypassParameterName;
    uint32_t chunkType; /**< the one chunk type that getChunk/setChunk accept */
    uint32_t numComponents; /**< one per accepted input/output layout pair */
} TolvaneAAXEffectDescription;

/** One input/output layout pair that the effect runs in. */
typedef struct TolvaneAAXComponentDescription
{
    int32_t inputLayout; /**< TOLVANE_AAX_LAYOUT_... */
    uint32_t numInputChannels;
    int32_t outputLayout;
    uint32_t numOutputChannels;
    int32_t nativePlugInID;
    int32_t audioSuitePlugInID;
} TolvaneAAXComponentDescription;

typedef struct TolvaneAAXInstance TolvaneAAXInstance;

/** Filled in by ACFGetClassFactory. */
typedef struct TolvaneAAXInstanceFactory
{
    /** Creates an instance running in the layouts of the given component. */
    TolvaneAAXResult (*createInstance) (uint32_t componentIndex, TolvaneAAXInstance** instance);
    TolvaneAAXResult (*destroyInstance) (TolvaneAAXInstance* instance);

    /** Allocates everything `process` needs; may be called again at any time
        the instance is not processing. maximumBlockSize: 1 to 65536 samples. */
    TolvaneAAXResult (*prepare) (TolvaneAAXInstance* instance, double sampleRate, int32_t maximumBlockSize);

    /** Runs one block of non-interleaved float audio, numInputChannels inputs and
        numOutputChannels outputs of the instance's component, 0 to the prepared
        maximum samples. Input and output buffers may be the same memory. */
    TolvaneAAXResult (*process) (TolvaneAAXInstance* instance,
                                 const float* const* inputs,
                                 float* const* outputs,
                                 int32_t numSamples);

    /** Writes the instance's state chunk. *size always receives its size; with a
        NULL destination or too small a capacity nothing is written and the result
        is TOLVANE_AAX_ERROR_BUFFER_TOO_SMALL (unless the chunk is empty). */
    TolvaneAAXResult (*getChunk) (TolvaneAAXInstance* instance, uint32_t chunkType,
                                  void* destination, uint32_t capacity, uint32_t* size);

    /** Restores a state chunk. A chunk the plug-in cannot read is ignored. */
    TolvaneAAXResult (*setChunk) (TolvaneAAXInstance* instance, uint32_t chunkType,
                                  const void* data, uint32_t size);

    /** Runs JUCE's queued messages (timers, posted tasks) and returns. */
    TolvaneAAXResult (*dispatchMessages) (void);
} TolvaneAAXInstanceFactory;

/** Starts JUCE; calls nest. The calling thread becomes the message thread. */
TolvaneAAXResult ACFStartup (void);

/** Ends one ACFStartup; the last one shuts JUCE down, and is refused with
    TOLVANE_AAX_ERROR_BUSY while instances exist. */
TolvaneAAXResult ACFShutdown (void);

/** TOLVANE_AAX_OK when no start-up is active and no instance exists, so the
    module may be unloaded; TOLVANE_AAX_ERROR_BUSY otherwise. Any thread. */
TolvaneAAXResult ACFCanUnloadNow (void);

/** Reports TOLVANE_AAX_INTERFACE_VERSION. Needs no start-up. */
TolvaneAAXResult ACFGetSDKVersion (uint64_t* version);

/** Describes the effect. */
TolvaneAAXResult ACFRegisterPlugin (TolvaneAAXEffectDescription* description);

/** Describes component `index`, 0 to numComponents - 1. */
TolvaneAAXResult ACFRegisterComponent (uint32_t index, TolvaneAAXComponentDescription* component);

/** Fills in the instance functions; interfaceVersion must be TOLVANE_AAX_INTERFACE_VERSION. */
TolvaneAAXResult ACFGetClassFactory (uint32_t interfaceVersion, TolvaneAAXInstanceFactory* factory);

#ifdef __cplusplus
}
#endif
