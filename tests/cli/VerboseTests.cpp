// --verbose: the headless program shows the game's debug lines in every build, and only when asked.
#include "tests/desktop/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using desktop_test::ChildProcess;
using fusebolt_test::TempFolder;

// Runs the headless program for 400 autoplayed frames, once with --verbose and once without, each
// time in a fresh folder, and looks for debug lines in its error output.
TEST(SimVerboseTest, DebugLinesShowWithVerboseOnlyWhateverTheBuild)
{
    for (const bool verbose : {true, false})
    {
        SCOPED_TRACE(verbose ? "--verbose" : "without --verbose");
        TempFolder folder;
        std::vector<std::string> argv = {
            FUSEBOLT_SIM_PROGRAM, "--data-dir", (folder.Root() / "data").string(),
            "--autoplay",         "--frames",   "400"};
        if (verbose)
            argv.push_back("--verbose");
        ChildProcess run;
        ASSERT_TRUE(run.Start(argv, folder.Root(), {}));
        ASSERT_EQ(run.Wait(120s), 0) << run.Err().substr(0, 2000);
        // Comparing with the flag checks both ways: a missing debug line fails the first pass, a
        // present one fails the second.
        EXPECT_EQ(run.Err().find("[debug] ") != std::string::npos, verbose) << run.Err().substr(0, 2000);
    }
}
} // namespace
