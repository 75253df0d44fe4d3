// The seven exported entry points and the instance function table. Each one
// turns every C++ exception into an error code: nothing may unwind into a C caller.

#include "TolvaneAAXStandIn.h"

#include "AAXStandInInstance.h"
#include "AAXStandInModule.h"

// Default visibility keeps these seven names exported even when the build hides symbols by
// default, and extern "C" keeps them unmangled for a C caller.
#define TOLVANE_AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
    // Every entry point that reaches module code goes through here. The catch-all turns any
    // exception, std::bad_alloc included, into TOLVANE_AAX_ERROR_FAILED, and noexcept stops
    // anything from escaping past it.
    template <typename Function>
    TolvaneAAXResult guarded (Function&& function) noexcept
    {
        try
        {
            return function();
        }
        catch (...)
        {
            return TOLVANE_AAX_ERROR_FAILED;
        }
    }

    // All calls share the one module object from getInstance, so instance lists and start-up state
    // are common to every entry point.
    AAXStandInModule& module() { return AAXStandInModule::getInstance(); }

    /** Runs a message-thread call on a live instance. */
    template <typename Function>
    TolvaneAAXResult withInstance (TolvaneAAXInstance* handle, Function&& function) noexcept
    {
        return guarded ([&]() -> TolvaneAAXResult
        {
            // The thread check runs before the lookup, so a call from a wrong thread gets
            // WRONG_THREAD even with a bad handle.
            if (auto result = module().checkMessageThread(); result != TOLVANE_AAX_OK)
                return result;

            auto* instance = module().findInstance (handle);
            // An unknown or already destroyed handle makes findInstance return null; the function
            // is then never called and the result is INVALID_ARGUMENT.
            return instance != nullptr ? function (*instance) : TOLVANE_AAX_ERROR_INVALID_ARGUMENT;
        });
    }

    TolvaneAAXResult createInstance (uint32_t componentIndex, TolvaneAAXInstance** instance)
    {
        // The out-pointer is checked and cleared before the module is touched, so after any
        // failure the caller reads null rather than a stale handle.
        if (instance == nullptr)
            return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

        *instance = nullptr;
        return guarded ([&] { return module().createInstance (componentIndex, instance); });
    }

    TolvaneAAXResult destroyInstance (TolvaneAAXInstance* instance)
    {
        return guarded ([&] { return module().destroyInstance (instance); });
    }

    TolvaneAAXResult prepare (TolvaneAAXInstance* handle, double sampleRate, int32_t maximumBlockSize)
    {
        return withInstance (handle, [&] (AAXStandInInstance& instance)
                             { return instance.prepare (sampleRate, maximumBlockSize); });
    }

    // The audio thread cannot look the handle up among the live instances (that
    // list belongs to the message thread), so here the caller's handle is trusted.
    TolvaneAAXResult process (TolvaneAAXInstance* handle, const float* const* inputs,
                              float* const* outputs, int32_t numSamples)
    {
        // Only null is rejected here. This path has no thread check and no lookup, so the caller's
        // handle must come from createInstance and still be live.
        if (handle == nullptr)
            return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

        // The handle is taken as the address of the instance object itself.
        return reinterpret_cast<AAXStandInInstance*> (handle)->process (inputs, outputs, numSamples);
    }

    TolvaneAAXResult getChunk (TolvaneAAXInstance* handle, uint32_t chunkType,
                               void* destination, uint32_t capacity, uint32_t* size)
    {
        // *size is zeroed before the instance or chunk type is checked, so every failure that
        // happens before the instance writes it reports 0.
        if (size == nullptr)
            return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

        *size = 0;

        return withInstance (handle, [&] (AAXStandInInstance& instance) -> TolvaneAAXResult
        {
            // Only the single chunk type the module reports is accepted; setChunk applies the same
            // check.
            if (chunkType != AAXStandInModule::getChunkType())
                return TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE;

            return instance.getChunk (destination, capacity, *size);
        });
    }

    TolvaneAAXResult setChunk (TolvaneAAXInstance* handle, uint32_t chunkType, const void* data, uint32_t size)
    {
        return withInstance (handle, [&] (AAXStandInInstance& instance) -> TolvaneAAXResult
        {
            if (chunkType != AAXStandInModule::getChunkType())
                return TOLVANE_AAX_ERROR_UNKNOWN_CHUNK_TYPE;

            return instance.setChunk (data, size);
        });
    }

    // This takes no instance, so it is wrapped by guarded alone rather than by withInstance.
    TolvaneAAXResult dispatchMessages()
    {
        return guarded ([] { return module().dispatchMessages(); });
    }
} // namespace

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFStartup (void)
{
    return guarded ([] { return module().startup(); });
}

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFShutdown (void)
{
    return guarded ([] { return module().shutdown(); });
}

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFCanUnloadNow (void)
{
    // This is not wrapped in guarded and asks only whether the module can unload: true maps to OK
    // and false to BUSY.
    return module().canUnload() ? TOLVANE_AAX_OK : TOLVANE_AAX_ERROR_BUSY;
}

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFGetSDKVersion (uint64_t* version)
{
    // This touches no module state, so it answers even before ACFStartup.
    if (version == nullptr)
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    *version = TOLVANE_AAX_INTERFACE_VERSION;
    return TOLVANE_AAX_OK;
}

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFRegisterPlugin (TolvaneAAXEffectDescription* description)
{
    if (description == nullptr)
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    // The module fills in the caller's struct; the null check stays outside guarded because it
    // needs no module.
    return guarded ([&] { return module().describeEffect (*description); });
}

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFRegisterComponent (uint32_t index, TolvaneAAXComponentDescription* component)
{
    if (component == nullptr)
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    return guarded ([&] { return module().describeComponent (index, *component); });
}

TOLVANE_AAX_EXPORT TolvaneAAXResult ACFGetClassFactory (uint32_t interfaceVersion, TolvaneAAXInstanceFactory* factory)
{
    if (factory == nullptr)
        return TOLVANE_AAX_ERROR_INVALID_ARGUMENT;

    // The table is filled only after both checks pass, so after a version mismatch the caller's
    // table is left as it was.
    if (interfaceVersion != TOLVANE_AAX_INTERFACE_VERSION)
        return TOLVANE_AAX_ERROR_VERSION_MISMATCH;

    *factory = { createInstance, destroyInstance, prepare, process, getChunk, setChunk, dispatchMessages };
    return TOLVANE_AAX_OK;
}
