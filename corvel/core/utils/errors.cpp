/*
 * Turns caught exceptions and the running call stack into text. TracedError takes its stack while
 * it is being constructed, because the frames are gone once a handler runs. describe() rethrows
 * the stored pointer to find out its type, and demangle() serves both the stack and the type
 * names, falling back to the raw name.
 */
#include "corvel/core/utils/errors.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <QStringList>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace corvel {

QString demangle(const char* mangledName) {
  if (!mangledName) return QStringLiteral("unknown");
  int status = 0;
  // The demangler allocates its result with malloc, hence the release through free.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), std::free);
  return QString::fromUtf8(status == 0 && readable ? readable.get() : mangledName);
}

QString currentStackTrace(int skipFrames) {
  void* frames[64];
  // A stack deeper than 64 frames loses its outermost ones.
  int count = ::backtrace(frames, 64);
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
  if (!symbols) return {};
  QStringList lines;
  // Skip this function itself and what the caller asks to hide.
  for (int i = 1 + skipFrames; i < count; ++i) {
    QString line = QString::fromLocal8Bit(symbols.get()[i]);
    // "binary(mangled+0x12) [0xaddr]": make the symbol readable where there is one.
    int open = line.indexOf(QLatin1Char('('));
    int plus = line.indexOf(QLatin1Char('+'), open);
    // A frame such as "app(+0x12)" has no name between the two marks and stays as it is.
    if (open >= 0 && plus > open + 1) {
      QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
      line = line.left(open + 1) + demangle(mangled.constData()) + line.mid(plus);
    }
    lines << QStringLiteral("#%1 %2").arg(i - 1 - skipFrames).arg(line);
  }
  return lines.join(QLatin1Char('\n'));
}

// The 1 hides this constructor's own frame.
TracedError::TracedError(const std::string& message) : std::runtime_error(message), stack_(currentStackTrace(1)) {}
TracedError::TracedError(const QString& message) : TracedError(message.toStdString()) {}

ErrorInfo describe(std::exception_ptr error) {
  ErrorInfo info;
  // Rethrowing a null pointer is undefined, so it gives empty fields instead.
  if (!error) return info;
  try {
    std::rethrow_exception(error);
  } catch (const TracedError& e) {
    // typeid on the reference yields the thrown type, so a StateError is named as one. This
    // handler must precede the std::exception one, which would also match and lose the stack.
    info.typeName = demangle(typeid(e).name());
    info.message = QString::fromUtf8(e.what());
    info.stackTrace = e.stackTrace();
  } catch (const std::exception& e) {
    info.typeName = demangle(typeid(e).name());
    info.message = QString::fromUtf8(e.what());
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    info.typeName = type ? demangle(type->name()) : QStringLiteral("unknown");
    info.message = info.typeName;
  }
  return info;
}

}  // namespace corvel
