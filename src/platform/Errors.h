#pragma once
#include <stdexcept>
#include <string>

// Errors are caught by kind: the callers tell an out-of-bounds error from a
// missing object, a failed file operation or a format they cannot read.
struct AppError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct OutOfBoundsError : AppError {
    using AppError::AppError;
};
struct NilObjectError : AppError {
    using AppError::AppError;
};
struct IOError : AppError {
    using AppError::AppError;
};
struct UnsupportedFormatError : AppError {
    using AppError::AppError;
};

// Thrown after the program has asked to quit, so that no code after the
// request goes on; the handler guard swallows it.
struct QuitRequest {};
