#pragma once

#include "rnbo/PlatformInterface.h"

#include <atomic>
#include <string>

/** A platform hook that counts what goes through it while it is installed
    (from construction to destruction). It is process-wide: use it only in
    single-threaded tests. */
class CountingPlatform : public RNBO::PlatformInterface
{
public:
    CountingPlatform() { RNBO::PlatformInterface::set (this); }
    ~CountingPlatform() override { RNBO::PlatformInterface::set (nullptr); }

    void* malloc (std::size_t bytes) override
    {
        ++allocationCount;
        return PlatformInterface::malloc (bytes);
    }

    void* realloc (void* block, std::size_t bytes) override
    {
        if (bytes > 0)
            ++allocationCount;

        return PlatformInterface::realloc (block, bytes);
    }

    int allocations() const noexcept { return allocationCount.load(); }
    int errors() const noexcept { return errorCount.load(); }
    const std::string& lastError() const noexcept { return lastErrorText; }

protected:
    void error (ErrorCode, const char* message) override
    {
        ++errorCount;
        lastErrorText = message;
    }

private:
    std::atomic<int> allocationCount{0};
    std::atomic<int> errorCount{0};
    std::string lastErrorText;
};
