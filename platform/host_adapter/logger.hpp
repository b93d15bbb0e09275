#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

enum class LogLevel : std::uint8_t { Trace, Debug, Info, Warn, Error };

// One log line as it was written: level, target (the writer's module path), source
// location and text.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string target;
    std::string file;
    std::uint32_t line = 0;
    std::string message;
};

// Where a log line was written. Built from compiler builtins at the call site (clang 14 with
// libstdc++ 12 has no std::source_location).
struct SourceLocation {
    const char* file = "";
    std::uint32_t line_number = 0;
    const char* function = "";

    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint32_t line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) {
        return {file, line, function};
    }
    const char* file_name() const { return file; }
    std::uint32_t line() const { return line_number; }
    const char* function_name() const { return function; }
};

// Installs the process-wide logger. Only the first call in a process does anything; it
// returns true, every later call false. The destination comes from TAVLIN_LOG ("stderr"
// when unset, "off" for none, otherwise a file to append to) and the least level written
// from TAVLIN_LOG_LEVEL ("trace", "debug", "info" (default), "warn", "error").
bool install_logger();
bool logger_installed();

// Writes one line. Main thread only: never call it from the audio thread.
void log(LogLevel level, std::string_view target, std::string_view message,
         SourceLocation location = SourceLocation::current());

// Collects every record written while it lives (whether or not the logger is installed),
// so tests can check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;

private:
    // Written by log() under the logger's lock; the object never moves.
    std::vector<LogRecord> records_;
};

} // namespace platform::host
