// Bad options and damaged files given to fusebolt-sim and fusebolt: each is refused with the right exit
// code and one clear first line (2 for a mistake on the command line, 1 for a file that cannot be used),
// or, where the game can go on, it goes on. The programs run for real, as a player or a script starts them.
#include "tests/desktop/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include "app/desktop/DesktopWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
using desktop_test::ChildProcess;
using fusebolt_test::TempFolder;
using fusebolt_test::WriteFile;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

const std::string kSim = FUSEBOLT_SIM_PROGRAM;
const std::string kDesktop = FUSEBOLT_DESKTOP_PROGRAM;
// 1048576 bytes, far more than the 20000 bytes of stderr that RunRow allows, so a program that
// echoes it whole fails.
const std::string kHuge(1 << 20, 'z'); // a value nobody wants to read back whole
// How the programs shorten a long value: its first 40 bytes, three dots, then the full size. It is
// built from kHuge and must stay below it, since globals in one file are initialised from top to
// bottom.
const std::string kHugeQuoted = "\"" + kHuge.substr(0, 40) + "...\" (1048576 bytes)";

// Where a row's files go; "{dir}" in a row's arguments and lines stands for it.
using SetUp = std::function<void(const fs::path& dir)>;

// One run of a program: what to write to disk first, what to pass, and what must come back. The
// same type serves both programs, and RunRow carries it out.
struct Row
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its suite, including the replay and content rows appended later.
    const char* name;
    std::vector<std::string> args; // after the program and its "--data-dir {dir}/data"
    int exitCode;
    // The first line on stderr (or on stdout when `onStdout`); a trailing "*" matches any rest of the line.
    std::string firstLine;
    // Left empty when the row needs no files; RunRow then skips it.
    SetUp setUp = {};
    bool onStdout = false;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a row would be
// shown as a dump of its bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Replaces one "{dir}" at a time, 5 being its length, until none is left. Each search starts again
// from the front, so the folder's own path must not contain "{dir}".
std::string Filled(std::string text, const fs::path& dir)
{
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

// A content folder of one scene whose text is given.
SetUp Content(std::string buildList, std::string scene)
{
    // Captured by value, because the function runs from RunRow long after these parameters are
    // gone.
    return [buildList, scene](const fs::path& dir)
    {
        fs::create_directories(dir / "content" / "scenes");
        WriteFile(dir / "content" / "build.json", buildList);
        WriteFile(dir / "content" / "scenes" / "Level.json", scene);
    };
}

// Wraps the scene in a valid build list that names the file Content writes, so whatever is refused
// comes from the scene itself.
SetUp Scene(std::string scene)
{
    return Content(R"({"scenes": ["scenes/Level.json"]})", std::move(scene));
}

SetUp File(std::string name, std::string text)
{
    return [name, text](const fs::path& dir) { WriteFile(dir / name, text); };
}

// Writes into the data folder that RunRow passes to the program, so the damaged file is in place
// before the game looks for its settings.
SetUp Settings(std::string text)
{
    return [text](const fs::path& dir)
    {
        fs::create_directories(dir / "data");
        WriteFile(dir / "data" / "settings.json", text);
    };
}

const std::string kSceneError = "{dir}/content/scenes/Level.json: ";

// A depth of 2 gives {"objects": [[]]}. At the 100000 used below, the program must get through the
// nesting and report the wrong shape of objects[0] instead of running out of stack.
std::string Nested(int depth)
{
    return "{\"objects\": " + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "}";
}

// Starts from one zero and adds 999999 more, so the position has a million numbers where three
// belong. The error must describe it without printing it.
std::string HugePosition()
{
    std::string list = "0";
    for (int i = 1; i < 1000000; ++i)
        list += ",0";
    return R"({"objects": [{"id": "a", "position": [)" + list + "]}]}";
}

// Both programs read the same files the same way; a content row runs in each.
// The build list's problems are the program's own line; a scene's come first as the engine's error line.
// A replay from a phone that cannot be played here, the same for both programs (`prefix` starts their
// lines): refused before anything plays.
std::vector<Row> ReplayRows(const std::string& prefix)
{
    const std::string header = "# saved on a phone\nreplay 1\nprogram fusebolt-0000000000000000\ncontent "
                               "0000000000000000\nlevel 0\nseed 3\nlevels 1\nframes 600\n";
    return {
        {"ReplayOfAnotherVersion",
         {"--input", "{dir}/replay.txt"},
         1,
         prefix +
             "{dir}/replay.txt: the replay was played with another program version fusebolt-0000000000000000 "
             "(this program is fusebolt-*",
         File("replay.txt", header + "frame 1 screen 780 1688\nframe 40 down 0 390 800\n")},
        {"DamagedReplayHeader",
         {"--input", "{dir}/replay.txt"},
         1,
         prefix + "{dir}/replay.txt:7: seed \"3.5\" is not a whole number from 0 to 9223372036854775807",
         File("replay.txt", "# saved on a phone\nreplay 1\nprogram p\ncontent c\nlevel 0\n\nseed 3.5\n")},
        {"DamagedReplayInput",
         {"--input", "{dir}/replay.txt"},
         1,
         prefix + "{dir}/replay.txt:10: unknown event \"tap\" (expected down, move, up, cancel or screen)",
         File("replay.txt", header + "frame 1 screen 780 1688\nframe 40 tap 0 390 800\n")},
        {"ReplayCutShort",
         {"--input", "{dir}/replay.txt"},
         1,
         prefix + "{dir}/replay.txt:2: the replay's header has no \"content\" line",
         File("replay.txt", "replay 1\nprogram p")},
    };
}

// The columns count from 1 and point at the last character read. In the position row 1e999 fills
// columns 39 to 43, so the error says 43; in the build list it ends at 17. In the huge string, 12
// characters, a quote and 1048576 letters come before the control character at column 1048590.
std::vector<Row> ContentRows(const std::string& prefix)
{
    // The number rows fail at two different stages. 1e999 is too big for a double, so the JSON
    // cannot be read and only a column is known. 1e39 is a fine double but beyond the 3.4e+38 of a
    // float, so the error can name the field. In the dangling reference the "#" counts as well: 39
    // letters are shown after it, and the size is 1048577.
    const std::string loadFailed = "[error] scene load failed: ";
    return {
        {"TraversalInTheBuildList",
         {"--content", "{dir}/content"},
         1,
         prefix + "{dir}/content/build.json: scenes[0]: the path must stay inside the content folder",
         Content(R"({"scenes": ["scenes/../../outside.json"]})", "{}")},
        {"AbsolutePathInTheBuildList",
         {"--content", "{dir}/content"},
         1,
         prefix + "{dir}/content/build.json: scenes[0]: the path must stay inside the content folder",
         Content(R"({"scenes": ["/etc/passwd"]})", "{}")},
        {"PackOfAnotherVersion",
         {"--content", "{dir}/content"},
         1,
         prefix + "{dir}/content/content.pack: pack format version 0, this game reads version 1: build the "
                  "pack again",
         [](const fs::path& dir)
         {
             // The JSON beside it plays fine, and is not what the folder plays.
             Scene(R"({"objects": []})")(dir);
             // The count is passed with the text, and the 24 zero bytes come from the fill
             // constructor, because a plain literal would end at its first zero. The version is
             // read as 0, and the pack is refused with no fall back to the scene.
             WriteFile(dir / "content" / "content.pack",
                       std::string("FBPACK\x1a\n", 8) + std::string(24, '\0'));
         }},
        {"SceneIsADirectory",
         {"--content", "{dir}/content"},
         1,
         loadFailed + "{dir}/content/scenes/Level.json: is a directory, not a JSON file",
         [](const fs::path& dir)
         {
             // Creates a folder under the scene's own file name, so the path exists but cannot be
             // read as a file. It also creates the content folder that the next line writes into.
             fs::create_directories(dir / "content" / "scenes" / "Level.json");
             // Written by hand, since Scene() would try to write a file where the folder now
             // stands.
             WriteFile(dir / "content" / "build.json", R"({"scenes": ["scenes/Level.json"]})");
         }},
        {"MalformedScene",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "malformed JSON at line 1, column 2*",
         Scene("{")},
        {"ParentLoop",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "objects[1].parent: parenting to \"a\" would make a loop",
         Scene(R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})")},
        {"DeepNesting",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "objects[0]: expected an object*",
         Scene(Nested(100000))},
        {"HugeArray",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "objects[0].position: expected [x, y, z]*",
         Scene(HugePosition())},
        {"HugeDanglingReference",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "objects[0].components[0].vaultCam: reference \"#" + kHuge.substr(0, 39) +
             "...\" (1048577 bytes): no object has id " + kHugeQuoted,
         Scene(R"({"objects": [{"id": "a", "components": [{"type": "PlayerInput", "vaultCam": "#)" + kHuge +
               R"("}]}]})")},
        {"NumberBeyondDouble",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "unreadable JSON at line 1, column 43*",
         Scene(R"({"objects": [{"id": "a", "position": [1e999, 0, 0]}]})")},
        {"NumberBeyondDoubleInTheBuildList",
         {"--content", "{dir}/content"},
         1,
         prefix + "{dir}/content/build.json: unreadable JSON at line 1, column 17*",
         Content(R"({"scenes": [1e999]})", "{}")},
        // The parser's message quotes the token it stopped at: here a whole megabyte.
        {"HugeStringThatStopsTheParser",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "malformed JSON at line 1, column 1048590*",
         Scene("{\"objects\": \"" + kHuge + "\x01\"}")},
        {"NumberBeyondFloatInAPosition",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError +
             "objects[0].position[0]: the number 1e+39 does not fit a 32-bit float (-3.4e+38 to 3.4e+38)",
         Scene(R"({"objects": [{"id": "player", "tag": "Player", "position": [1e39, 0, 0]}]})")},
        {"NumberBeyondFloatInAField",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "objects[0].components[0].moveSpeed: the number -1e+39 does not fit*",
         Scene(R"({"objects": [{"id": "a", "components": [{"type": "PlayerInput", "moveSpeed": -1e39}]}]})")},
        {"NumberBeyondFloatInACurve",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError +
             "objects[0].components[0].speedDropOnEdges[1][1]: the number 1e+39 does not fit*",
         Scene(R"({"objects": [{"id": "a", "components": [{"type": "PlayerInput",
                 "speedDropOnEdges": [[0, 1], [0.7, 1e39]]}]}]})")},
        {"TrackWiderThanAnyLevel",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError +
             "objects[0].components[0].levelWidth: expected a number from 0 to 1000, found 1e+30",
         Scene(R"({"objects": [{"id": "a", "components": [{"type": "PlayerInput", "levelWidth": 1e30}]}]})")},
        {"HugeComponentType",
         {"--content", "{dir}/content"},
         1,
         loadFailed + kSceneError + "objects[0].components[0]: unknown component type " + kHugeQuoted,
         Scene(R"({"objects": [{"id": "a", "components": [{"type": ")" + kHuge + R"("}]}]})")},
    };
}

// Exit code 2 marks command line mistakes, 1 marks files and folders that cannot be used, and 0
// marks runs that go on. The rows for damaged settings expect 0 together with an error line: the
// game reports the file, moves it aside and plays with empty settings.
std::vector<Row> SimRows()
{
    // Some values sit just past a limit. The twenty digits for --frames do not fit 64 bits and
    // still get the ordinary range message. The unknown option has 2 dashes and 100000 letters,
    // hence 100002 bytes, of which 2 + 38 = 40 are shown. Seed 010 must be reported as 10, where
    // an octal reading would give 8. For a repeated switch the last one counts, so --autoplay=no
    // leaves room for --input.
    std::vector<Row> rows = {
        {"LevelNotANumber",
         {"--level", "abc"},
         2,
         "fusebolt-sim: bad value \"abc\" for --level: a whole number from 0 to 1000"},
        {"LevelTooHigh",
         {"--level", "1001"},
         2,
         "fusebolt-sim: bad value \"1001\" for --level: a whole number from 0 to 1000"},
        {"NegativeSeed",
         {"--seed", "-1"},
         2,
         "fusebolt-sim: bad value \"-1\" for --seed: a whole number from 0 to 9223372036854775807"},
        {"FramesBeyondSixtyFourBits",
         {"--frames", "99999999999999999999"},
         2,
         "fusebolt-sim: bad value \"99999999999999999999\" for --frames: a whole number from 1 to 100000000"},
        {"NoLevels",
         {"--levels", "0"},
         2,
         "fusebolt-sim: bad value \"0\" for --levels: a whole number from 1 to 1000"},
        {"ReportInXml", {"--report", "xml"}, 2, "fusebolt-sim: bad value \"xml\" for --report: text or json"},
        {"EmptyDataFolder", {"--data-dir", ""}, 2, "fusebolt-sim: bad value \"\" for --data-dir: a folder"},
        {"EmptyContentFolder", {"--content", ""}, 2, "fusebolt-sim: bad value \"\" for --content: a folder"},
        {"EmptyInputFile", {"--input", ""}, 2, "fusebolt-sim: bad value \"\" for --input: a file"},
        {"UnknownOption", {"--fast"}, 2, "fusebolt-sim: unknown option \"--fast\""},
        {"HugeUnknownOption",
         {"--" + std::string(100000, 'x')},
         2,
         "fusebolt-sim: unknown option \"--" + std::string(38, 'x') + "...\" (100002 bytes)"},
        {"MissingValue", {"--seed"}, 2, "fusebolt-sim: --seed needs a value"},
        {"MissingValueAfterAnEqualsSign", {"--seed="}, 2, "fusebolt-sim: --seed needs a value"},
        {"BadValueAfterAnEqualsSign",
         {"--level=abc"},
         2,
         "fusebolt-sim: bad value \"abc\" for --level: a whole number from 0 to 1000"},
        // Every time an option is given counts: a bad one is refused even when a good one follows.
        {"BadValueBeforeAGoodOne",
         {"--frames", "0", "--frames", "30"},
         2,
         "fusebolt-sim: bad value \"0\" for --frames: a whole number from 1 to 100000000"},
        {"SwitchWithAValue",
         {"--autoplay=maybe"},
         2,
         "fusebolt-sim: bad value \"maybe\" for --autoplay: no value or 1, true or yes for on; 0, false or "
         "no for "
         "off"},
        {"StrayWord", {"level"}, 2, "fusebolt-sim: unknown option \"level\""},
        {"Help", {"--help"}, 0, "usage: fusebolt-sim [--level N] *", {}, true},
        {"ShortHelp", {"-h"}, 0, "usage: fusebolt-sim [--level N] *", {}, true},
        {"HelpAmongOtherOptions",
         {"--level", "2", "--help"},
         0,
         "usage: fusebolt-sim [--level N] *",
         {},
         true},
        // Numbers are decimal whatever they start with.
        {"SeedWithALeadingZero",
         {"--seed", "010", "--frames", "1"},
         0,
         "Fusebolt headless run: seed 10, 1 level(s)",
         {},
         true},
        {"SwitchTurnedOffAgain",
         {"--autoplay", "--autoplay=no", "--input", "{dir}/in.txt", "--frames", "30"},
         0,
         "Fusebolt headless run: seed 1, 1 level(s)",
         File("in.txt", "frame 1 down 0 10 10\n"),
         true},
        {"AutoplayAndInput",
         {"--autoplay", "--input", "{dir}/in.txt"},
         2,
         "fusebolt-sim: --autoplay and --input exclude each other"},
        {"InputIsADirectory",
         {"--input", "{dir}"},
         1,
         "fusebolt-sim: {dir}: is a directory, not an input script"},
        {"RecordIntoADirectory",
         {"--record", "{dir}"},
         1,
         "fusebolt-sim: {dir}: is a directory, not a file to record into"},
        {"MissingInput", {"--input", "{dir}/none.txt"}, 1, "fusebolt-sim: {dir}/none.txt: cannot be opened"},
        {"NanInInput",
         {"--input", "{dir}/in.txt"},
         1,
         "fusebolt-sim: {dir}/in.txt:2: x \"nan\" is not a finite number",
         File("in.txt", "frame 1 down 0 10 10\nframe 2 move 0 nan 10\n")},
        {"InfinityInInput",
         {"--input", "{dir}/in.txt"},
         1,
         "fusebolt-sim: {dir}/in.txt:1: y \"-inf\" is not a finite number",
         File("in.txt", "frame 1 down 0 10 -inf\n")},
        {"DataFolderIsAFile",
         {"--data-dir", "{dir}/file"},
         1,
         "[error] Data folder \"{dir}/file\" cannot be created (Not a directory)",
         File("file", "")},
        // What the game can survive, it survives: these play on.
        {"AbsurdScreenInInput",
         {"--input", "{dir}/in.txt", "--frames", "30"},
         0,
         "Fusebolt headless run: seed 1, 1 level(s)",
         File("in.txt", "frame 1 screen 2147483647 2147483647 safe -3e38 -3e38 3e38 3e38\n"
                        "frame 2 down 0 3e38 -3e38\nframe 3 move 0 -3e38 3e38\nframe 4 up 0 0 0\n"),
         true},
        {"NumberBeyondDoubleInSettings",
         {"--frames", "30"},
         0,
         "[error] Settings file \"{dir}/data/settings.json\" is corrupt (not valid JSON: number overflow "
         "parsing "
         "'1e999'); it was moved to \"{dir}/data/settings.json.corrupt-1\" and settings start empty",
         Settings("{\"Level\": 1e999}")},
        {"HugeStringInSettings",
         {"--frames", "30"},
         0,
         "[error] Settings file \"{dir}/data/settings.json\" is corrupt (not valid JSON: *",
         Settings("{\"Level\": \"" + kHuge + "\x01\"}")},
        {"CorruptSettings",
         {"--frames", "30"},
         0,
         "[error] Settings file \"{dir}/data/settings.json\" is corrupt (not valid JSON*",
         Settings("{\"CurenetLevel\": 3,")},
    };
    // The temporary vector lives until the loop ends and is then thrown away, so its rows can be
    // moved out, megabyte strings included.
    for (Row& row : ReplayRows("fusebolt-sim: "))
        rows.push_back(std::move(row));
    for (Row& row : ContentRows("fusebolt-sim: "))
        rows.push_back(std::move(row));
    return rows;
}

// Covers the options as this program words them, with its own name in front, and --screenshot,
// which needs --frames. Reading the same replay and content files is covered by the shared rows at
// the end.
std::vector<Row> DesktopRows()
{
    std::vector<Row> rows = {
        {"LevelNotANumber",
         {"--level", "abc"},
         2,
         "fusebolt: bad value \"abc\" for --level: a whole number from 0 to 1000"},
        {"FramesZero",
         {"--frames", "0"},
         2,
         "fusebolt: bad value \"0\" for --frames: a whole number from 1 to 100000000"},
        {"EmptyDataFolder", {"--data-dir", ""}, 2, "fusebolt: bad value \"\" for --data-dir: a folder"},
        {"EmptyScreenshot",
         {"--frames", "1", "--screenshot", ""},
         2,
         "fusebolt: bad value \"\" for --screenshot: a file"},
        {"UnknownOption", {"--fullscreen"}, 2, "fusebolt: unknown option \"--fullscreen\""},
        {"MissingValue", {"--content"}, 2, "fusebolt: --content needs a value"},
        {"MissingValueAfterAnEqualsSign", {"--level="}, 2, "fusebolt: --level needs a value"},
        {"SwitchWithAValue",
         {"--verbose=2"},
         2,
         "fusebolt: bad value \"2\" for --verbose: no value or 1, true or yes for on; 0, false or no for "
         "off"},
        {"Help", {"--help"}, 0, "usage: fusebolt [--level N] *", {}, true},
        {"ShortHelp", {"-h"}, 0, "usage: fusebolt [--level N] *", {}, true},
        {"ScreenshotWithoutFrames",
         {"--screenshot", "{dir}/shot.png"},
         2,
         "fusebolt: --screenshot needs --frames N: it writes the last of N frames"},
        {"DataFolderIsAFile",
         {"--data-dir", "{dir}/file"},
         1,
         "[error] Data folder \"{dir}/file\" cannot be created (Not a directory)",
         File("file", "")},
    };
    for (Row& row : ReplayRows("fusebolt: "))
        rows.push_back(std::move(row));
    // This program puts the level before a build list or pack problem. The rows give no --level
    // and start with an empty data folder, so the level named is 0.
    for (Row& row : ContentRows("fusebolt: level 0 cannot be played: "))
        rows.push_back(std::move(row));
    return rows;
}

// Text without a line break comes back whole, since find then gives npos, and empty text stays
// empty.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Builds the row's files, runs the program on them and checks the exit code, the first line and
// the amount of error output. It returns void so that ASSERT_TRUE can be used for the start.
void RunRow(const std::string& program, const Row& row, const ChildProcess::Environment& environment)
{
    TempFolder folder;
    const fs::path dir = folder.Root() / "row";
    fs::create_directories(dir);
    if (row.setUp)
        row.setUp(dir);
    // The default data folder comes first, so a row can still pass --data-dir itself: the later
    // one is the folder used, as the DataFolderIsAFile rows show. Being inside a temporary folder,
    // it also keeps runs away from real saved progress.
    std::vector<std::string> argv = {program, "--data-dir", (dir / "data").string()};
    for (const std::string& arg : row.args)
        argv.push_back(Filled(arg, dir));

    ChildProcess run;
    ASSERT_TRUE(run.Start(argv, folder.Root(), environment));
    // The wait is generous because some rows make the program parse megabytes. When the exit code
    // is wrong, the start of stderr is shown to tell why.
    EXPECT_EQ(run.Wait(120s), row.exitCode) << run.Err().substr(0, 2000);
    const std::string line = FirstLine(row.onStdout ? run.Out() : run.Err());
    const std::string expected = Filled(row.firstLine, dir);
    // The star is cut off and only that many characters are compared: "usage: *" would check the
    // first 7. A line that is too short simply compares unequal, since substr from 0 does not
    // throw.
    if (!expected.empty() && expected.back() == '*')
        EXPECT_EQ(line.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1))
            << line.substr(0, 2000);
    else
        EXPECT_EQ(line, expected) << line.substr(0, 2000);
    // Looks at the whole error output and not just the first line, so a later message that repeats
    // a megabyte value fails as well.
    EXPECT_LT(run.Err().size(), 20000u) << "no value is echoed whole";
}

class SimBadInputTest : public ::testing::TestWithParam<Row>
{
};

TEST_P(SimBadInputTest, ExitCodeAndFirstLine)
{
    RunRow(kSim, GetParam(), {});
}

// The last argument takes each test's name from its row, so a failure reads as
// Rows/SimBadInputTest.ExitCodeAndFirstLine/LevelTooHigh instead of ending in a number.
INSTANTIATE_TEST_SUITE_P(Rows, SimBadInputTest, ::testing::ValuesIn(SimRows()),
                         [](const auto& row) { return std::string(row.param.name); });

// The desktop program opens its window before it reads the content; SDL's offscreen driver stands in for a
// display. Option mistakes are refused before any window.
class DesktopBadInputTest : public ::testing::TestWithParam<Row>
{
};

bool OffscreenGlAvailable(std::string& why)
{
    // Kept beside the cached result so that later calls can still give the reason. It comes first
    // because the lambda below writes to it.
    static std::string s_Why;
    // A static initialiser runs once per process, so the window is opened for the first row that
    // asks and the answer is reused for the others.
    static const bool s_Available = []
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A local of the lambda, so the probe window is gone before a child program opens its own.
        desktop::DesktopWindow window;
        return window.Open("probe", {64, 64}, s_Why) == desktop::DesktopWindow::OpenResult::Opened;
    }();
    why = s_Why;
    return s_Available;
}

TEST_P(DesktopBadInputTest, ExitCodeAndFirstLine)
{
    const Row& row = GetParam();
    std::string why;
    // Exit code 1 stands for rows that get as far as the window. The data folder row is the
    // exception: it is refused earlier and can run without OpenGL. The name is turned into a
    // std::string because comparing two char pointers would compare addresses.
    const bool readsFiles = row.exitCode == 1 && std::string(row.name) != "DataFolderIsAFile";
    // The probe comes second, so rows that need no window do not trigger it.
    if (readsFiles && !OffscreenGlAvailable(why))
        GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL ES 3.0 context here: " << why;
    // The variable is passed to the child explicitly, because rows that skip the probe run without
    // it having been set in this process.
    RunRow(kDesktop, row, {{"SDL_VIDEODRIVER", "offscreen"}});
}

INSTANTIATE_TEST_SUITE_P(Rows, DesktopBadInputTest, ::testing::ValuesIn(DesktopRows()),
                         [](const auto& row) { return std::string(row.param.name); });

// What --help says an option means: the rest of the option's line, or the next line when the option and its
// value fill the first column. "" when no line starts with the option.
std::string MeaningOf(const std::string& help, const std::string& option)
{
    std::vector<std::string> lines;
    std::stringstream in(help);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        // rfind with position 0 tests only the start of the line, so the usage text and
        // continuation lines are passed over.
        if (line.rfind("  -", 0) != 0)
            continue;
        // Two spaces in a row end the option column. The search starts at 2 to step over the
        // indent, and npos means that the option fills the line and its meaning follows below.
        const size_t gap = line.find("  ", 2);
        // The added spaces let whole names be matched. "  -h, --help  text" gives " -h, --help ",
        // where "-h" is found by its comma and "--help" by its space, while a search for "--level"
        // does not match "--levels".
        const std::string names =
            " " + line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2) + " ";
        if (names.find(" " + option + " ") == std::string::npos &&
            names.find(" " + option + ",") == std::string::npos)
            continue;
        const size_t meaning =
            gap == std::string::npos ? std::string::npos : line.find_first_not_of(' ', gap);
        if (meaning != std::string::npos)
            return line.substr(meaning);
        // The meaning is on the next line, returned without its indent. An option on the very last
        // line has none and gives "".
        return i + 1 < lines.size() ? lines[i + 1].substr(lines[i + 1].find_first_not_of(' ')) : "";
    }
    return "";
}

struct HelpCase
{
    // Must be the name the program prints after "usage: ", since the test compares it; it also
    // labels the failures.
    const char* name;
    std::string program;
    std::vector<std::string> options; // every option the README, the scripts and the tools use
};

// --help goes to stdout, names every option in its usage line and on a line of its own with what it means,
// and keeps within the code's line width.
TEST(HelpTest, NamesEveryOptionWithWhatItMeans)
{
    const HelpCase cases[] = {
        {"fusebolt-sim",
         kSim,
         {"--level", "--seed", "--data-dir", "--autoplay", "--input", "--record", "--levels", "--frames",
          "--report", "--content", "--verbose", "--trace", "--help", "-h"}},
        {"fusebolt",
         kDesktop,
         {"--level", "--seed", "--data-dir", "--content", "--autoplay", "--verbose", "--frames",
          "--screenshot", "--help", "-h"}},
    };
    for (const HelpCase& c : cases)
    {
        TempFolder folder;
        ChildProcess run;
        ASSERT_TRUE(run.Start({c.program, "--help"}, folder.Root(), {}));
        ASSERT_EQ(run.Wait(30s), 0) << c.name << ": " << run.Err();
        EXPECT_EQ(run.Err(), "") << c.name;
        const std::string help = run.Out();
        // Everything before the first option line, so a usage text that wraps over several lines
        // is still taken whole.
        const std::string usage = help.substr(0, help.find("\n  -"));
        EXPECT_EQ(usage.rfind(std::string("usage: ") + c.name + " [", 0), 0u) << help;
        for (const std::string& option : c.options)
        {
            // An option stands in brackets, either alone as [--verbose] or with a value as
            // [--level N]. Checking the character after the name keeps [--levels N] from passing
            // for --level.
            const bool inUsage = usage.find("[" + option + "]") != std::string::npos ||
                                 usage.find("[" + option + " ") != std::string::npos;
            // The short -h may be left out of the usage text, but the next check still wants a
            // meaning for it.
            EXPECT_TRUE(inUsage || option == "-h") << c.name << " " << option << ":\n" << usage;
            // More than 10 characters rules out an empty or one-word explanation, and MeaningOf
            // gives "" for an option that has no line at all.
            EXPECT_GT(MeaningOf(help, option).size(), 10u) << c.name << " " << option << ":\n" << help;
        }
        std::stringstream lines(help);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 110u) << c.name << ": " << line;
    }
}
} // namespace
