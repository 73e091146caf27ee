// The log's level rule (what a release build lets through) and its output, a whole line per write.
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using platform::Log;
using platform::LogEntry;
using platform::LogLevel;

// Puts back the default sink and level rule, whatever the test changed.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_DebugWas = Log::DebugEnabled(); }
    void TearDown() override
    {
        Log::SetDebugEnabled(m_DebugWas);
        Log::SetSink(Log::StreamSink(stderr));
    }

private:
    bool m_DebugWas = true;
};

std::vector<LogLevel> LevelsReachingTheSink()
{
    std::vector<LogLevel> seen;
    Log::SetSink([&seen](const LogEntry& entry) { seen.push_back(entry.level); });
    Log::Debug("step 12 reached");
    Log::Warning("the clip is silent");
    Log::Error("scene load failed");
    Log::SetSink(nullptr);
    return seen;
}

TEST_F(LogTest, ReleaseBuildsPassOnlyWarningsAndErrorsUntilDebugIsTurnedOn)
{
#ifdef NDEBUG
    const std::vector<LogLevel> byDefault{LogLevel::Warning, LogLevel::Error};
#else
    const std::vector<LogLevel> byDefault{LogLevel::Debug, LogLevel::Warning, LogLevel::Error};
#endif
    EXPECT_EQ(LevelsReachingTheSink(), byDefault) << "this build's default";
    Log::SetSink(Log::StreamSink(stderr)); // debug lines are wanted only where a sink would take them
    EXPECT_EQ(Log::WantsDebug(), byDefault.size() == 3u);

    Log::SetDebugEnabled(true);
    EXPECT_EQ(LevelsReachingTheSink(),
              (std::vector<LogLevel>{LogLevel::Debug, LogLevel::Warning, LogLevel::Error}));
    Log::SetDebugEnabled(false);
    EXPECT_EQ(LevelsReachingTheSink(), (std::vector<LogLevel>{LogLevel::Warning, LogLevel::Error}));

    // A capture still gets every line, whatever the sink is told.
    platform::LogCapture capture;
    EXPECT_TRUE(Log::WantsDebug());
    Log::Debug("step 12 reached");
    EXPECT_EQ(capture.Messages(LogLevel::Debug), std::vector<std::string>{"step 12 reached"});
}

#ifndef __EMSCRIPTEN__ // glibc's custom streams
// A stream that keeps each write apart, the way a console shows each call as a line of its own.
struct Writes
{
    std::vector<std::string> calls;
};

ssize_t RecordWrite(void* cookie, const char* data, size_t size)
{
    static_cast<Writes*>(cookie)->calls.emplace_back(data, size);
    return static_cast<ssize_t>(size);
}

TEST_F(LogTest, EachLineGoesOutWholeInOneWrite)
{
    struct Context : platform::LogContext
    {
        std::string LogName() const override { return "Door 3"; }
    } door;
    Writes writes;
    cookie_io_functions_t io{};
    io.write = &RecordWrite;
    std::FILE* stream = fopencookie(&writes, "w", io);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::setvbuf(stream, nullptr, _IONBF, 0), 0) << "unbuffered, as stderr is";

    Log::SetSink(Log::StreamSink(stream));
    Log::Error("TNT COLIDE DOR", &door);
    Log::Warning("the clip is silent");
    std::fclose(stream);

    EXPECT_EQ(writes.calls, (std::vector<std::string>{"[error] TNT COLIDE DOR (Door 3)\n",
                                                      "[warning] the clip is silent\n"}));
}
#endif
} // namespace
