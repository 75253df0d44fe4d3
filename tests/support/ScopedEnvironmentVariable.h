#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support
{
    /** Sets an environment variable for its lifetime, then puts back the value
        it had (or unsets it), so that later tests in the same process see the
        environment CTest gave them. */
    class ScopedEnvironmentVariable
    {
    public:
        ScopedEnvironmentVariable (std::string variableName, const std::string& value)
            : name (std::move (variableName))
        {
            if (const auto* old = std::getenv (name.c_str()))
                previous = old;

            ::setenv (name.c_str(), value.c_str(), 1);
        }

        ~ScopedEnvironmentVariable()
        {
            if (previous)
                ::setenv (name.c_str(), previous->c_str(), 1);
            else
                ::unsetenv (name.c_str());
        }

        ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
        ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

    private:
        std::string name;
        std::optional<std::string> previous;
    };
} // namespace testing_support
