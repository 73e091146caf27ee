// SweepRun: playing one job and writing its line.
#include "app/sweep/SweepRun.h"

#include "app/session/PlayerModel.h"

#include <fmt/core.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fusebolt_sim
{
namespace
{
// A centimetre is all a level designer reads; fewer digits keep the lines short and easy to compare.
double Rounded(float units)
{
    // Widening to double before rounding gives the double nearest to the two-digit value, so
    // 12.3456 is written as 12.35 without the stray digits a float would bring along.
    return std::round(static_cast<double>(units) * 100.0) / 100.0;
}

// Finished, failed and timed-out runs all start their line from these three fields, and
// ordered_json keeps them in the order set here.
nlohmann::ordered_json JobJson(const SweepJob& job)
{
    nlohmann::ordered_json line;
    line["level"] = job.level;
    line["seed"] = job.seed;
    line["model"] = job.model;
    return line;
}
} // namespace

ScratchFolder::ScratchFolder(const std::filesystem::path& base)
{
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer. m_Path is set only
    // on success; an empty path is how the caller learns of a failure.
    std::string pattern = (base / "fusebolt-sweep-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        m_Path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // A destructor must not throw, so the error_code overload is used and a folder that cannot be
    // removed is left behind quietly.
    std::error_code ignored;
    if (!m_Path.empty())
        std::filesystem::remove_all(m_Path, ignored);
}

std::filesystem::path DefaultScratch()
{
    std::error_code error;
    // Being a directory is not enough: access() also asks whether this process may write there,
    // and if not the temporary folder is taken.
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temp;
}

std::string SweepJob::ToLine() const
{
    // FromLine splits on white space, so a model name must not contain any.
    return std::to_string(level) + " " + std::to_string(seed) + " " + model;
}

bool SweepJob::FromLine(const std::string& line, SweepJob& job)
{
    std::istringstream in(line);
    std::string level, seed, model, rest;
    // The last read has to fail: a fourth word makes the line malformed, while trailing blanks do
    // no harm.
    if (!(in >> level >> seed >> model) || (in >> rest))
        return false;
    // Digits only: a stream would read "-2" into an unsigned seed as a huge one.
    auto digits = [](const std::string& t)
    { return !t.empty() && t.size() <= 20 && t.find_first_not_of("0123456789") == std::string::npos; };
    // Four digits at most keep the level within 9999, so std::stoi below cannot throw. A seed may
    // have 20 digits, the length of the largest 64-bit value, 18446744073709551615.
    if (!digits(level) || level.size() > 4 || !digits(seed))
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good seed. The length test alone is not enough, since 99999999999999999999 has 20
    // digits and does not fit.
    errno = 0;
    const unsigned long long value = std::strtoull(seed.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    // Assigned last, so a rejected line leaves the caller's job as it was.
    job = {std::stoi(level), value, model};
    return true;
}

SweepJob SweepPlan::At(std::uint64_t index) const
{
    // From here the index counts in the whole plan. With two levels, two models and seeds 1 to 3,
    // perLevel is 6 and shard 2 of 2 begins at 6; its index 4 becomes 10, which is the second
    // level, place 4 in it, so seed 1 + 4 % 3 = 2 and the second model (4 / 3 = 1). Keeping index
    // below Count() also rules out an empty plan, where perLevel could be zero.
    index += Begin();
    const std::uint64_t perLevel = models.size() * seeds;
    const std::uint64_t inLevel = index % perLevel;
    return {levels[index / perLevel], firstSeed + inLevel % seeds, models[inLevel / seeds]};
}

nlohmann::ordered_json SweepTimeoutLine(const SweepJob& job, double seconds)
{
    nlohmann::ordered_json line = JobJson(job);
    line["outcome"] = "timeout";
    line["error"] = fmt::format("the run took longer than {:g} s on the clock and was stopped", seconds);
    return line;
}

nlohmann::ordered_json SweepErrorLine(const SweepJob& job, const std::string& error)
{
    nlohmann::ordered_json line = JobJson(job);
    line["outcome"] = "error";
    line["error"] = error;
    return line;
}

nlohmann::ordered_json SweepLine(const SweepJob& job, const LevelResult& result, bool inOrder)
{
    const RunRecord& record = result.record;
    nlohmann::ordered_json line = JobJson(job);
    line["start"] = inOrder ? "in order" : "fresh";
    line["outcome"] = result.outcome;
    if (result.outcome == "lose")
    {
        // A lose screen that no contact of the runner brought up is still a loss, just not one we can name.
        line["cause"] = record.lossCause.empty() ? "other" : record.lossCause;
        // Without a named cause there is no contact position to report, so the distance run stands
        // in for it.
        line["lossAt"] = record.lossCause.empty() ? Rounded(record.distance) : Rounded(record.lossAt);
    }
    else
    {
        // Set to null rather than left out, so every finished run's line has the same fields.
        line["cause"] = nullptr;
        line["lossAt"] = nullptr;
    }
    line["dynamite"] = result.dynamite;
    line["tier"] = result.tier;
    line["levelLength"] = Rounded(result.levelLength);
    line["frames"] = result.frames;
    line["distance"] = Rounded(record.distance);
    line["dynamiteByDistance"] = {{"step", RunWatch::kSampleStep}, {"counts", record.dynamiteByDistance}};
    // Made an array up front so that a run without gates writes [] and not null; hits and doors do
    // the same.
    nlohmann::ordered_json gates = nlohmann::ordered_json::array();
    for (const GatePass& g : record.gates)
        gates.push_back({{"x", Rounded(g.x)},
                         {"operation", g.operation},
                         {"amount", g.amount},
                         {"before", g.before},
                         {"after", g.after}});
    line["gates"] = gates;
    nlohmann::ordered_json hits = nlohmann::ordered_json::array();
    for (const TrackHit& h : record.hits)
        hits.push_back({{"x", Rounded(h.x)}, {"kind", h.kind}, {"before", h.before}, {"after", h.after}});
    line["hits"] = hits;
    nlohmann::ordered_json doors = nlohmann::ordered_json::array();
    for (const DoorPass& d : record.doors)
        doors.push_back({{"x", Rounded(d.x)},
                         {"before", d.before},
                         {"after", d.after},
                         {"thrown", d.after < d.before},
                         {"price", d.price}});
    line["doors"] = doors;
    return line;
}

nlohmann::ordered_json PlaySweepJob(const SweepJob& job, const SweepSetup& setup)
{
    const PlayerModel* model = FindPlayerModel(job.model);
    if (!model)
        return SweepErrorLine(job,
                              "no player model \"" + job.model + "\" (there are " + PlayerModelNames() + ")");
    const std::filesystem::path base = setup.scratch.empty() ? DefaultScratch() : setup.scratch;
    // Declared before the session and so destroyed after it: the folder outlives everything that
    // may use it, and the early returns below remove it too.
    ScratchFolder data(base);
    if (data.Path().empty())
        return SweepErrorLine(job, "cannot make a data folder for the run in " + base.string());

    SimConfig config;
    config.level = job.level;
    config.seed = job.seed;
    config.dataFolder = data.Path();
    config.contentRoot = setup.contentRoot;
    config.autoplay = true;
    config.model = *model;
    config.maxFrames = setup.maxFrames;
    config.watch = true;
    config.clips = setup.clips;
    // Level 5 in order gets the counter 6; a fresh run keeps the default of SimConfig.
    if (setup.inOrder)
        config.levelCounter = job.level + 1;
    SimSession session(config);
    std::vector<std::string> problems;
    // Only the first problem goes into the line, with a general reason when Start gives none.
    if (!session.Start(problems))
        return SweepErrorLine(job, problems.empty() ? "the content cannot be played" : problems[0]);
    return SweepLine(job, session.PlayLevel(), setup.inOrder);
}
} // namespace fusebolt_sim
