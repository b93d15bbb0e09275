/*
 * Sends log messages from any thread through one process-wide, mutex-guarded logger.
 * install_logger builds, once, a shared sink from TAVLIN_LOG and a level from TAVLIN_LOG_LEVEL;
 * log copies each message into every live LogCapture, then, once a sink exists, writes it through
 * an spdlog logger made on first use for its target. Before installation, messages reach captures
 * only.
 */
#include "platform/host_adapter/logger.hpp"

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace platform::host {

namespace {

spdlog::level::level_enum to_spdlog(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
        return spdlog::level::trace;
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warn:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    // Reached only for a LogLevel outside the five named values; such a message logs at info.
    return spdlog::level::info;
}

spdlog::level::level_enum level_from_environment() {
    const char* text = std::getenv("TAVLIN_LOG_LEVEL");
    if (text == nullptr) {
        return spdlog::level::info;
    }
    // Example: "warn" gives warn; an unknown "loud" comes back as off and becomes info.
    const spdlog::level::level_enum level = spdlog::level::from_str(text);
    // from_str answers "off" for anything it does not know; keep the default then.
    return level == spdlog::level::off && std::string_view(text) != "off" ? spdlog::level::info
                                                                          : level;
}

spdlog::sink_ptr sink_from_environment() {
    const char* destination = std::getenv("TAVLIN_LOG");
    // An unset, empty or "stderr" value logs to stderr, "off" discards everything, and any other
    // value is taken as a file path.
    if (destination == nullptr || std::string_view(destination) == "stderr" ||
        std::string_view(destination).empty()) {
        return std::make_shared<spdlog::sinks::stderr_sink_mt>();
    }
    if (std::string_view(destination) == "off") {
        return std::make_shared<spdlog::sinks::null_sink_mt>();
    }
    try {
        return std::make_shared<spdlog::sinks::basic_file_sink_mt>(destination);
    } catch (const spdlog::spdlog_ex&) {
        // An unwritable file must not stop the plug-in from loading.
        return std::make_shared<spdlog::sinks::stderr_sink_mt>();
    }
}

// The one logger of the process: a sink shared by one named spdlog logger per target.
struct ProcessLogger {
    // Guards every other field; each log call holds it throughout, so concurrent calls run one
    // after another.
    std::mutex mutex;
    spdlog::sink_ptr sink;
    // std::less<> lets find take the string_view target without building a std::string.
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> by_target;
    // Points at each live LogCapture's records_; a capture adds and removes itself.
    std::vector<std::vector<LogRecord>*> captures;
};

std::atomic<bool> installed{false};

ProcessLogger& process_logger() {
    // Destroyed when the library is unloaded, so a host that closes the plug-in gets its
    // memory back.
    static ProcessLogger instance;
    return instance;
}

} // namespace

bool install_logger() {
    ProcessLogger& logger = process_logger();
    std::lock_guard lock(logger.mutex);
    // A second call keeps the first sink and level and returns false.
    if (installed.load(std::memory_order_acquire)) {
        return false;
    }
    logger.sink = sink_from_environment();
    logger.sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %n: %v (%s:%#)");
    // The level sits on the shared sink; named loggers pass everything at trace, so this alone
    // filters.
    logger.sink->set_level(level_from_environment());
    installed.store(true, std::memory_order_release);
    return true;
}

bool logger_installed() {
    return installed.load(std::memory_order_acquire);
}

void log(LogLevel level, std::string_view target, std::string_view message,
         SourceLocation location) {
    ProcessLogger& logger = process_logger();
    std::lock_guard lock(logger.mutex);
    // Captures get every message, whatever its level and whether or not a sink is installed.
    for (std::vector<LogRecord>* capture : logger.captures) {
        capture->push_back(LogRecord{level, std::string(target), location.file_name(),
                                     location.line(), std::string(message)});
    }
    if (!logger.sink) {
        return;
    }
    auto found = logger.by_target.find(target);
    if (found == logger.by_target.end()) {
        auto named = std::make_shared<spdlog::logger>(std::string(target), logger.sink);
        named->set_level(spdlog::level::trace);
        found = logger.by_target.emplace(std::string(target), std::move(named)).first;
    }
    // The message goes in as a "{}" argument, so braces in it print as written instead of being
    // read as format fields.
    found->second->log(spdlog::source_loc{location.file_name(), static_cast<int>(location.line()),
                                          location.function_name()},
                       to_spdlog(level), "{}", message);
}

LogCapture::LogCapture() {
    ProcessLogger& logger = process_logger();
    std::lock_guard lock(logger.mutex);
    logger.captures.push_back(&records_);
}

LogCapture::~LogCapture() {
    ProcessLogger& logger = process_logger();
    std::lock_guard lock(logger.mutex);
    std::erase(logger.captures, &records_);
}

std::vector<LogRecord> LogCapture::records() const {
    ProcessLogger& logger = process_logger();
    std::lock_guard lock(logger.mutex);
    // Returns a copy under the lock, since log may append to records_ from another thread
    // meanwhile.
    return records_;
}

} // namespace platform::host
