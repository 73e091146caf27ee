// What a level report costs the frame that sends it: client A's buffering and synced flush, client B's lines.
#include "platform/analytics/JournalAnalyticsClientA.h"
#include "platform/analytics/JournalAttributionClientB.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using platform::AnalyticsParams;
using platform::JournalAnalyticsClientA;
using platform::JournalAttributionClientB;
using platform::JournalFile;
using platform::StringParams;

// A fresh folder under the system's temporary folder, on the disk the benchmark is meant to measure.
class BenchFolder
{
public:
    // mkdtemp creates the folder and replaces the X's inside `pattern` itself, so the string holds
    // the real name afterwards. On failure m_Path stays empty.
    BenchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fusebolt-analytics-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal through `ignored` instead of throwing
        // out of the destructor.
        std::filesystem::remove_all(m_Path, ignored);
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// Numbers and the flag go in as typed values here, while PayloadB spells the same five fields as
// strings. Keep the two in step, or the clients' timings stop describing the same report.
AnalyticsParams PayloadA()
{
    AnalyticsParams params;
    params.Reserve(5);
    params.Add("level_number", 2);
    params.Add("level_count", 7);
    params.Add("result", "win");
    params.Add("progress", "100");
    params.Add("level_random", true);
    return params;
}

StringParams PayloadB()
{
    StringParams params;
    params.Reserve(5);
    params.Add("level_number", "2");
    params.Add("level_count", "7");
    params.Add("result", "win");
    params.Add("progress", "100");
    params.Add("level_random", "true");
    return params;
}

// Times ReportEvent by itself: the flushes that empty the buffer run with the clock stopped.
void ClientAReportEvent(benchmark::State& state)
{
    // Declared before the client, so it is destroyed after it and the folder is removed only once
    // the client has gone.
    BenchFolder folder;
    JournalAnalyticsClientA client(folder.Path());
    // Built once outside the loop, so filling the parameters is not part of the measured time.
    const AnalyticsParams params = PayloadA();
    int sinceFlush = 0;
    for (auto _ : state)
    {
        client.ReportEvent("level_finish", params);
        // Keeps the buffer small without timing the disk.
        if (++sinceFlush == 4096)
        {
            // Reached on iterations 4096, 8192 and so on. The event itself has been timed by then;
            // only the flush and the counter's reset are left out.
            state.PauseTiming();
            client.Flush();
            sinceFlush = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ClientAReportEvent);

// Flushes inside the timed loop after every event, so each iteration pays for a whole flush that
// carries a single event.
void ClientAReportAndFlush(benchmark::State& state)
{
    BenchFolder folder;
    JournalAnalyticsClientA client(folder.Path());
    const AnalyticsParams params = PayloadA();
    for (auto _ : state)
    {
        client.ReportEvent("level_finish", params);
        client.Flush();
    }
}
BENCHMARK(ClientAReportAndFlush)->Unit(benchmark::kMicrosecond);

void ClientBSendEvent(benchmark::State& state)
{
    // The benchmark argument is a plain integer, so the registration below casts the enum to one
    // and this turns it back.
    const auto durability = static_cast<JournalFile::Durability>(state.range(0));
    state.SetLabel(durability == JournalFile::Durability::Synced ? "synced" : "written");
    BenchFolder folder;
    JournalAttributionClientB client(folder.Path(), durability);
    const StringParams params = PayloadB();
    for (auto _ : state)
        client.SendEvent("level_finish", params);
}
// Each Arg registers its own run, giving one result per durability, told apart by the label.
BENCHMARK(ClientBSendEvent)
    ->Arg(static_cast<int>(JournalFile::Durability::Written))
    ->Arg(static_cast<int>(JournalFile::Durability::Synced))
    ->Unit(benchmark::kMicrosecond);

// The whole report as the game sends it: A's event, B's event, then A's flush.
void LevelReport(benchmark::State& state)
{
    // Both clients keep their journals in this one folder, and B runs with its constructor's
    // default durability.
    BenchFolder folder;
    JournalAnalyticsClientA clientA(folder.Path());
    JournalAttributionClientB clientB(folder.Path());
    const AnalyticsParams paramsA = PayloadA();
    const StringParams paramsB = PayloadB();
    for (auto _ : state)
    {
        clientA.ReportEvent("level_finish", paramsA);
        clientB.SendEvent("level_finish", paramsB);
        // Only A needs this separate call, so its flush is counted in the cost of every report.
        clientA.Flush();
    }
}
BENCHMARK(LevelReport)->Unit(benchmark::kMicrosecond);
} // namespace
