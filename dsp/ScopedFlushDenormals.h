#pragma once

#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace RNBO
{
/** Sets flush-to-zero and denormals-are-zero for its lifetime and restores the
    previous mode afterwards. The smoothers decay geometrically toward 0 and would
    otherwise spend hundreds of thousands of samples in subnormal range, where
    x86 arithmetic is many times slower. */
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
        saved = _mm_getcsr();
        _mm_setcsr (saved | 0x8040u); // FTZ (bit 15) and DAZ (bit 6)
#elif defined(__aarch64__)
        asm volatile("mrs %0, fpcr"
                     : "=r"(saved));
        asm volatile("msr fpcr, %0"
                     :
                     : "r"(saved | (1ull << 24))); // FZ
#endif
    }

    ~ScopedFlushDenormals() noexcept
    {
#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
        _mm_setcsr (saved);
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0"
                     :
                     : "r"(saved));
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if defined(__aarch64__)
    unsigned long long saved = 0;
#else
    unsigned int saved = 0;
#endif
};
} // namespace RNBO
