#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support
{
    /** Ends the whole test run with a message when its scope lasts longer than
        the time given: a call that never returns cannot be reported any other
        way, and waiting for CTest's timeout would hide which case hung. */
    class Watchdog
    {
    public:
        Watchdog (std::chrono::seconds limit, std::string what)
            : description (std::move (what)),
              thread ([this, limit]
              {
                  std::unique_lock<std::mutex> lock (mutex);

                  if (! finishedCondition.wait_for (lock, limit, [this] { return finished; }))
                  {
                      std::fprintf (stderr, "\nHung for more than %lld s: %s\n", (long long) limit.count(), description.c_str());
                      std::fflush (stderr);
                      std::abort();
                  }
              })
        {
        }

        ~Watchdog()
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                finished = true;
            }

            finishedCondition.notify_one();
            thread.join();
        }

    private:
        std::mutex mutex;
        std::condition_variable finishedCondition;
        bool finished = false;
        std::string description;
        std::thread thread;
    };
} // namespace testing_support
