// A moment of the wall clock broken down into its UTC date and time, the same on every system
// (gmtime_r is POSIX's, gmtime_s Windows').
#pragma once
#include <ctime>

inline std::tm utcTime(std::time_t t) {
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    return utc;
}
