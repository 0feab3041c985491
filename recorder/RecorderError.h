#pragma once
// The one exception of the recorder library: a text meant for the user.

#include <new>
#include <stdexcept>
#include <string>

class ERecorderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Called inside a catch block of a reader's entry point: the library's own errors pass on,
// anything else becomes one, so that no other exception leaves a load.
[[noreturn]] inline void RethrowAsRecorderError(const std::string& who)
{
    try {
        throw;
    } catch (const ERecorderError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw ERecorderError(who + ": the recording does not fit in memory");
    } catch (const std::length_error&) {
        throw ERecorderError(who + ": the recording does not fit in memory");
    } catch (const std::exception& e) {
        throw ERecorderError(who + ": " + e.what());
    } catch (...) {
        throw ERecorderError(who + ": unknown error");
    }
}
