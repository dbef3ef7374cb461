#pragma once
// Logging by subsystem and category. A message is built from parts; every variable part is
// marked Public or Private, and private parts print as "<private>" unless private logging is on
// (QUORIN_LOG_PRIVATE=1 in the environment, or setShowPrivate).
#include <concepts>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorin {

enum class LogLevel { debug, info, error };

struct LogRecord {
    LogLevel level;
    std::string_view subsystem;
    std::string_view category;
    std::string_view message; // already redacted
};

using LogSink = std::function<void(const LogRecord&)>;

class Log {
  public:
    // A variable part that may be shown as it is.
    struct Public {
        Public(std::string_view text) : text(text) {}
        template <class N>
        requires std::integral<N> || std::floating_point<N> Public(N number) : text(numberText(number)) {}
        std::string text;
    };
    // A variable part shown only when private logging is on.
    struct Private {
        Private(std::string_view text) : text(text) {}
        template <class N>
        requires std::integral<N> || std::floating_point<N> Private(N number) : text(numberText(number)) {}
        std::string text;
    };
    // A literal is public; a variable must say which it is, so plain strings do not convert.
    class Part {
      public:
        Part(const char* literal) : text(literal) {}
        Part(Public part) : text(std::move(part.text)) {}
        Part(Private part) : text(std::move(part.text)), isPrivate(true) {}

      private:
        friend class Log;
        std::string text;
        bool isPrivate = false;
    };

    Log(std::string subsystem, std::string category);

    void debug(std::initializer_list<Part> parts) const { write(LogLevel::debug, parts); }
    void info(std::initializer_list<Part> parts) const { write(LogLevel::info, parts); }
    void error(std::initializer_list<Part> parts) const { write(LogLevel::error, parts); }

    // Replaces the process-wide sink and returns the previous one; an empty sink restores the
    // default (GLib structured logging). Sinks are called one at a time and must not log.
    static LogSink setSink(LogSink sink);
    static void setShowPrivate(bool show);
    static bool showsPrivate();

  private:
    static std::string numberText(long long number);
    static std::string numberText(unsigned long long number);
    static std::string numberText(double number);
    template <class N> static std::string numberText(N number) {
        if constexpr (std::floating_point<N>)
            return numberText(static_cast<double>(number));
        else if constexpr (std::signed_integral<N>)
            return numberText(static_cast<long long>(number));
        else
            return numberText(static_cast<unsigned long long>(number));
    }

    void write(LogLevel level, std::initializer_list<Part> parts) const;

    std::string subsystem;
    std::string category;
};

// Logs an exception that reached a place with nobody to hand it to, at error level: the context
// (a literal), the exception's type, and its message as a private part.
void logEscaped(const Log& log, const char* context, std::exception_ptr error);

} // namespace quorin
