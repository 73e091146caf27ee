// The log's routing: innermost capture first, else the sink.
#include "platform/log/Log.h"

#include <cstdio>

namespace platform
{
namespace
{
LogCapture* g_Capture = nullptr;
bool g_DebugEnabled = true;

void DefaultSink(const LogEntry& entry)
{
    const char* level = entry.level == LogLevel::Error ? "error" : "debug";
    if (entry.contextName.empty())
        std::fprintf(stderr, "[%s] %s\n", level, entry.message.c_str());
    else
        std::fprintf(stderr, "[%s] %s (%s)\n", level, entry.message.c_str(), entry.contextName.c_str());
}

Log::Sink& CurrentSink()
{
    static Log::Sink sink = DefaultSink;
    return sink;
}
} // namespace

void Log::Debug(const std::string& message, const LogContext* context)
{
    Write(LogLevel::Debug, message, context);
}
void Log::Error(const std::string& message, const LogContext* context)
{
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, const std::string& message, const LogContext* context)
{
    LogEntry entry{level, message, context ? context->LogName() : std::string(), context};
    if (g_Capture)
    {
        g_Capture->m_Entries.push_back(std::move(entry));
        return;
    }
    if (level == LogLevel::Debug && !g_DebugEnabled)
        return;
    if (CurrentSink())
        CurrentSink()(entry);
}

bool Log::WantsDebug()
{
    return g_Capture || (g_DebugEnabled && CurrentSink());
}

void Log::SetSink(Sink sink)
{
    CurrentSink() = std::move(sink);
}
void Log::SetDebugEnabled(bool enabled)
{
    g_DebugEnabled = enabled;
}

LogCapture::LogCapture() : m_Outer(g_Capture)
{
    g_Capture = this;
}
LogCapture::~LogCapture()
{
    g_Capture = m_Outer;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const
{
    std::vector<std::string> out;
    for (const auto& e : m_Entries)
        if (e.level == level)
            out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(const std::string& message) const
{
    return Count(message) > 0;
}

int LogCapture::Count(const std::string& message) const
{
    int n = 0;
    for (const auto& e : m_Entries)
        if (e.message == message)
            ++n;
    return n;
}
} // namespace platform
