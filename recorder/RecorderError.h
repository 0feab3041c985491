#pragma once
// The one exception of the recorder library: a text meant for the user.

#include <stdexcept>
#include <string>

class ERecorderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
