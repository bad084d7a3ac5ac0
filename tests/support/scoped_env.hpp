#pragma once
// An environment variable set for one scope, then put back as it was.
#include <cstdlib>
#include <optional>
#include <string>

namespace fixtures {

struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(const char* n, const char* value) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
        set(n, value);
    }
    ~ScopedEnv() {
        if (old) set(name.c_str(), old->c_str());
        else unset(name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
#if defined(_WIN32)
    static void set(const char* n, const char* value) { _putenv_s(n, value); }
    static void unset(const char* n) { _putenv_s(n, ""); }  // an empty value removes it
#else
    static void set(const char* n, const char* value) { setenv(n, value, 1); }
    static void unset(const char* n) { unsetenv(n); }
#endif
};

}  // namespace fixtures
