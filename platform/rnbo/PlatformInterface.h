#pragma once

#include <atomic>
#include <cstddef>

namespace RNBO
{
/** The process-wide hook through which patches get memory and text and
    report errors. One instance is current at a time; the module installs
    it once when it loads (tests may install their own, e.g. to count
    allocations).

    Every method may be called from any thread, including the audio thread
    (errors there mean a patch bug). */
class PlatformInterface
{
public:
    enum class ErrorCode
    {
        ListIndexOutOfRange,
        Other
    };

    PlatformInterface() = default;
    virtual ~PlatformInterface() = default;
    PlatformInterface (const PlatformInterface&) = delete;
    PlatformInterface& operator= (const PlatformInterface&) = delete;

    //==============================================================================
    virtual void* malloc (std::size_t bytes);
    /** Like std::realloc; a size of 0 frees the block and gives nullptr. */
    virtual void* realloc (void* block, std::size_t bytes);
    virtual void free (void* block);
    virtual void* memcpy (void* dest, const void* src, std::size_t bytes);
    virtual void* memset (void* dest, int value, std::size_t bytes);
    virtual std::size_t strlen (const char* text);
    virtual char* strcpy (char* dest, const char* src);

    /** Allocates a copy of text (nullptr gives an empty text); free it with free(). */
    char* duplicateText (const char* text);

    //==============================================================================
    /** Passes an error on to error(); "list index out of range" goes on only
        the first time, since a faulty index tends to repeat every sample. */
    void reportError (ErrorCode code, const char* message);

    //==============================================================================
    /** The current platform; never nullptr (a standard one until set() is called). */
    static PlatformInterface* get() noexcept;
    /** Installs platform as the current one; nullptr restores the standard one.
        The caller keeps ownership and must keep it alive while installed. */
    static void set (PlatformInterface* platform) noexcept;

protected:
    /** Where reported errors end up; the standard one prints to stderr. */
    virtual void error (ErrorCode code, const char* message);

private:
    std::atomic<bool> listErrorReported{false};
};
} // namespace RNBO
