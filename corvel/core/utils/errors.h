#pragma once
// Error helpers shared by every layer: a runtime error that remembers where it was raised,
// the readable type name of a caught error, and the current call stack as text.

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

namespace corvel {

// The call stack of the calling thread as text, one frame a line, innermost first.
QString currentStackTrace(int skipFrames = 0);

// A runtime error carrying the stack of the place that raised it.
class TracedError : public std::runtime_error {
 public:
  explicit TracedError(const std::string& message);
  explicit TracedError(const QString& message);
  const QString& stackTrace() const { return stack_; }

 private:
  QString stack_;
};

// The programmer's misuse of an object in its current state (the system's "state error").
class StateError : public TracedError {
 public:
  using TracedError::TracedError;
};

// An argument the operation refuses before doing anything (the system's "argument error"); its
// message is the sentence shown to the user.
class ArgumentError : public TracedError {
 public:
  using TracedError::TracedError;
};

// What a caught error says about itself.
struct ErrorInfo {
  QString typeName;    // demangled C++ type of the thrown object
  QString message;     // its text form
  QString stackTrace;  // empty when unknown
};
ErrorInfo describe(std::exception_ptr error);

QString demangle(const char* mangledName);

}  // namespace corvel
