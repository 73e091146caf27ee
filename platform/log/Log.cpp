// The log's routing: innermost capture first, else the sink, one whole line per write.
#include "platform/log/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

namespace platform
{
namespace
{
#ifdef NDEBUG
constexpr bool kDebugLinesByDefault = false;
#else
constexpr bool kDebugLinesByDefault = true;
#endif

// The innermost live capture, or null when lines go to the sink. Captures form a stack linked
// through m_Outer.
LogCapture* g_Capture = nullptr;
bool g_DebugEnabled = kDebugLinesByDefault;

const char* LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Error:
        return "error";
    case LogLevel::Warning:
        return "warning";
    default:
        return "debug";
    }
}

Log::Sink DefaultSink()
{
#ifdef __EMSCRIPTEN__
    // Straight to the page's error output, a line per call; stderr would hand the console the text a
    // character at a time.
    return [](const LogEntry& entry)
    {
        std::string line = Log::FormatLine(entry);
        // FormatLine ends every line with a newline, so there is always one to drop; the console
        // call ends the line itself.
        line.pop_back();
        _emscripten_err(line.c_str());
    };
#else
    return Log::StreamSink(stderr);
#endif
}

Log::Sink& CurrentSink()
{
    // Built on first use, so a line logged during another file's static initialisation still finds
    // a sink.
    static Log::Sink sink = DefaultSink();
    return sink;
}
} // namespace

void Log::Debug(const std::string& message, const LogContext* context)
{
    Write(LogLevel::Debug, message, context);
}
void Log::Warning(const std::string& message, const LogContext* context)
{
    Write(LogLevel::Warning, message, context);
}
void Log::Error(const std::string& message, const LogContext* context)
{
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, const std::string& message, const LogContext* context)
{
    // A capture skips both tests, so it gets debug lines even when they are off or the sink is
    // null.
    if (!g_Capture && (!CurrentSink() || (level == LogLevel::Debug && !g_DebugEnabled)))
        return; // nobody reads it: not even the context's name is worth building
    // The name is copied now because a captured entry can outlive its context object.
    LogEntry entry{level, message, context ? context->LogName() : std::string(), context};
    if (g_Capture)
    {
        g_Capture->m_Entries.push_back(std::move(entry));
        return;
    }
    CurrentSink()(entry);
}

std::string Log::FormatLine(const LogEntry& entry)
{
    std::string line = "[";
    line += LevelName(entry.level);
    line += "] ";
    line += entry.message;
    // With a context named Door, a warning "stuck" becomes "[warning] stuck (Door)"; without one
    // the brackets are left out.
    if (!entry.contextName.empty())
    {
        line += " (";
        line += entry.contextName;
        line += ")";
    }
    line += '\n';
    return line;
}

Log::Sink Log::StreamSink(std::FILE* stream)
{
    // Holds only the pointer, so the stream must stay open as long as the sink is in use.
    return [stream](const LogEntry& entry)
    {
        const std::string line = FormatLine(entry);
        std::fwrite(line.data(), 1, line.size(), stream);
    };
}

bool Log::WantsDebug()
{
    // Must stay the mirror of the early return in Write, or callers would skip lines that a
    // capture expects.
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
bool Log::DebugEnabled()
{
    return g_DebugEnabled;
}

// m_Outer takes the old capture before the body replaces it. Captures must end in reverse order of
// creation, as scoped locals do, because each destructor puts its outer one back.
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

// Matches the whole message at any level, without the level tag or context name.
int LogCapture::Count(const std::string& message) const
{
    int n = 0;
    for (const auto& e : m_Entries)
        if (e.message == message)
            ++n;
    return n;
}
} // namespace platform
