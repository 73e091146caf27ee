// Debug, warning and error lines, each with an optional context object; tests capture them. A release build
// passes only warnings and errors on to the sink unless debug lines are turned on.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
// Anything a log line can point at: a scene object, a component, a file.
class LogContext
{
public:
    virtual ~LogContext() = default;
    virtual std::string LogName() const = 0;
};

enum class LogLevel
{
    Debug,
    Warning,
    Error
};

struct LogEntry
{
    LogLevel level = LogLevel::Debug;
    std::string message;
    std::string contextName;             // empty when the line has no context
    const LogContext* context = nullptr; // identity only: never dereference after the call
};

class Log
{
public:
    static void Debug(const std::string& message, const LogContext* context = nullptr);
    static void Warning(const std::string& message, const LogContext* context = nullptr);
    static void Error(const std::string& message, const LogContext* context = nullptr);
    static void Write(LogLevel level, const std::string& message, const LogContext* context);

    // Where lines go when nothing captures them; stderr by default (the browser's console in the page). A
    // null sink silences the log.
    using Sink = std::function<void(const LogEntry&)>;
    static void SetSink(Sink sink);
    // A sink that writes each line whole, with one write, to `stream`.
    static Sink StreamSink(std::FILE* stream);
    // "[debug] message (context)" with its newline.
    static std::string FormatLine(const LogEntry& entry);
    // Debug lines reach the sink in debug builds and are dropped in release builds until this turns them
    // on; captures get every line either way.
    static void SetDebugEnabled(bool enabled);
    static bool DebugEnabled();
    // Whether a debug line would go anywhere (a capture or an enabled sink), so per-frame callers can skip
    // building text nobody reads.
    static bool WantsDebug();
};

// Collects every line written while it lives (the innermost capture wins); lines do not reach the sink.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_Entries; }
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(const std::string& message) const;
    int Count(const std::string& message) const;
    void Clear() { m_Entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_Entries;
    LogCapture* m_Outer = nullptr;
};
} // namespace platform
