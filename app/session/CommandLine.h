// CommandLine: the programs' command lines, read with CLI11. Each option is declared once, with its value's
// name and what it means, and that one declaration gives both the reading and --help. Every mistake comes out
// as one line that names the option and what was wrong with it:
//   unknown option "--fast"
//   --seed needs a value
//   bad value "abc" for --level: a whole number from 0 to 1000
//
// Every option may be given more than once; its occurrences are read in order, so the last one counts and a
// bad one anywhere is a mistake. Values are read by our own readers, never by the library's conversions
// (which would take "010" as 8 and "0x10" as 16).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>

namespace fusebolt_sim
{
// The whole number `text` holds, when it holds nothing else and lies in [min, max].
bool ParseNumber(const std::string& text, long long min, long long max, long long& out);

// "bad value "x" for --option: what it wants"; the value is quoted and cut short (platform::Quote).
std::string BadValue(const std::string& option, const std::string& value, const std::string& wanted);

// On or off for a switch's word: 1, true or yes; 0, false or no; in any letter case. Nothing for another
// word.
std::optional<bool> SwitchValue(std::string text);

// What was wrong with a command line, for a program that says it in its own words.
struct CommandLineMistake
{
    enum class Kind
    {
        UnknownOption, // `option` is the word nobody asked for
        MissingValue,  // `option` came last, without its value
        BadValue,      // `value` is not what `option` takes: `wanted` says what it takes
        Other,         // `wanted` holds the library's own line (it names the option)
    };
    Kind kind = Kind::Other;
    std::string option;
    std::string value;
    std::string wanted;
};

// The line the headless programs and the window print for a mistake, as in the examples above.
std::string DescribeMistake(const CommandLineMistake& mistake);

class CommandLine
{
public:
    enum class Outcome
    {
        Run,     // every word was understood
        Help,    // --help or -h: print Help() and leave
        Mistake, // the line is in `error`
    };
    // Stores what `text` means and returns "", or returns what the option takes instead (for the mistake's
    // line), leaving what it would store as it was.
    using Reader = std::function<std::string(const std::string& text)>;

    // `about` says in the help what the program does, before its options; `footer` closes it (exit codes,
    // keys). Both are wrapped to the help's width; a '\n' in them starts a new line.
    CommandLine(std::string program, std::string about, std::string footer);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option that takes one value, called `valueName` in the help.
    CLI::Option* Value(const std::string& name, const std::string& valueName, const std::string& help,
                       Reader read);
    // A whole number from `min` to `max`, into an integer type that holds them all.
    template <typename Integer>
    CLI::Option* Number(const std::string& name, const std::string& valueName, const std::string& help,
                        Integer& target, long long min, long long max)
    {
        return Value(name, valueName, help,
                     [&target, min, max](const std::string& text)
                     {
                         long long n = 0;
                         if (!ParseNumber(text, min, max, n))
                             return "a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max);
                         target = static_cast<Integer>(n);
                         return std::string();
                     });
    }
    // A file's or folder's path (`what`: "a file" or "a folder"). An empty one would quietly mean the default
    // or the working folder, so it is always a mistake.
    CLI::Option* Path(const std::string& name, const std::string& valueName, const std::string& help,
                      std::string& target, const std::string& what);
    // A switch, on when given. "--name=0" (false, no) turns it off again, "--name=1" (true, yes) on.
    CLI::Option* Switch(const std::string& name, const std::string& help, bool& target);
    // Leaves an option out of the help (one the program gives itself, such as a worker's).
    static void Hide(CLI::Option* option);

    // How mistakes are worded; DescribeMistake unless a program says otherwise.
    void SetWording(std::function<std::string(const CommandLineMistake&)> wording);

    // Reads the words after the program's name.
    Outcome Parse(int argc, const char* const* argv, std::string& error);

    // The usage line, what the program does, one line per option with its value and what it means, and the
    // footer.
    std::string Help() const;

private:
    CLI::App m_App;
    std::string m_Program;
    std::string m_About;
    std::string m_Footer;
    std::function<std::string(const CommandLineMistake&)> m_Wording = DescribeMistake;
};
} // namespace fusebolt_sim
