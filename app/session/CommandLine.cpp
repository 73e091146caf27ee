// CommandLine: CLI11 underneath, our readers and our wording on top.
#include "app/session/CommandLine.h"

#include "platform/log/Excerpt.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace fusebolt_sim
{
namespace
{
constexpr std::size_t kWidth = 110;  // the help's lines, as wide as the code's
constexpr std::size_t kMaxLeft = 24; // an option and its value wider than this put their meaning below

// Thrown by a reader's option when a value is refused; Parse words it. The library lets it through
// untouched (it catches its own validators' errors, not its callbacks').
class Refused : public CLI::ValidationError
{
public:
    explicit Refused(CommandLineMistake what)
        : CLI::ValidationError(DescribeMistake(what)), mistake(std::move(what))
    {
    }
    CommandLineMistake mistake;
};

// `words` after `prefix`, in lines no wider than kWidth (a word wider than that gets a line of its own); the
// lines after the first start with `indent` spaces. A word "\n" starts a new line.
std::string Wrapped(const std::string& prefix, const std::vector<std::string>& words, std::size_t indent)
{
    std::string out = prefix;
    std::size_t length = prefix.size(); // of the line being filled
    bool fresh = true;                  // nothing on it yet but its start
    for (const std::string& word : words)
    {
        if (word == "\n" || (!fresh && length + 1 + word.size() > kWidth))
        {
            out += "\n" + std::string(indent, ' ');
            length = indent;
            fresh = true;
            if (word == "\n")
                continue;
        }
        if (!fresh)
        {
            out += ' ';
            ++length;
        }
        out += word;
        length += word.size();
        fresh = false;
    }
    return out + "\n";
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text)
    {
        if (c == ' ' || c == '\n')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (c == '\n')
                words.push_back("\n");
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// "--level N", "--autoplay", "-h, --help"
std::string Synopsis(const CLI::Option& option, bool withShortName)
{
    std::string text = withShortName ? option.get_name(false, true) : option.get_name();
    if (withShortName)
        for (std::size_t at; (at = text.find(",-")) != std::string::npos;)
            text.replace(at, 2, ", -");
    const std::string& value = option.get_type_name();
    return value.empty() ? text : text + " " + value;
}
} // namespace

bool ParseNumber(const std::string& text, long long min, long long max, long long& out)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

std::string BadValue(const std::string& option, const std::string& value, const std::string& wanted)
{
    return "bad value " + platform::Quote(value) + " for " + option + ": " + wanted;
}

std::optional<bool> SwitchValue(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (text == "1" || text == "true" || text == "yes")
        return true;
    if (text == "0" || text == "false" || text == "no")
        return false;
    return std::nullopt;
}

std::string DescribeMistake(const CommandLineMistake& mistake)
{
    switch (mistake.kind)
    {
    case CommandLineMistake::Kind::UnknownOption:
        return "unknown option " + platform::Quote(mistake.option);
    case CommandLineMistake::Kind::MissingValue:
        return mistake.option + " needs a value";
    case CommandLineMistake::Kind::BadValue:
        return BadValue(mistake.option, mistake.value, mistake.wanted);
    case CommandLineMistake::Kind::Other:
        break;
    }
    return mistake.wanted;
}

CommandLine::CommandLine(std::string program, std::string about, std::string footer)
    : m_App(about, program), m_Program(std::move(program)), m_About(std::move(about)),
      m_Footer(std::move(footer))
{
    m_App.set_help_flag("-h,--help", "prints this and exits");
    // Words nobody asked for are collected and named by Parse, in our words.
    m_App.allow_extras();
}

CLI::Option* CommandLine::Value(const std::string& name, const std::string& valueName,
                                const std::string& help, Reader read)
{
    auto readAll = [name, read = std::move(read)](const CLI::results_t& texts)
    {
        for (const std::string& text : texts)
            if (std::string wanted = read(text); !wanted.empty())
                throw Refused({CommandLineMistake::Kind::BadValue, name, text, std::move(wanted)});
        return true;
    };
    CLI::Option* option = m_App.add_option(name, CLI::callback_t(std::move(readAll)), help);
    option->type_name(valueName);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    return option;
}

CLI::Option* CommandLine::Path(const std::string& name, const std::string& valueName, const std::string& help,
                               std::string& target, const std::string& what)
{
    return Value(name, valueName, help,
                 [&target, what](const std::string& text)
                 {
                     if (text.empty())
                         return what;
                     target = text;
                     return std::string();
                 });
}

CLI::Option* CommandLine::Switch(const std::string& name, const std::string& help, bool& target)
{
    // The library hands a switch given alone over as "true", and one given "--name=word" as the word.
    CLI::Option* option =
        Value(name, "", help,
              [&target](const std::string& text)
              {
                  const std::optional<bool> on = SwitchValue(text);
                  if (!on)
                      return std::string("no value or 1, true or yes for on; 0, false or no for off");
                  target = *on;
                  return std::string();
              });
    option->expected(0);
    return option;
}

void CommandLine::Hide(CLI::Option* option)
{
    option->group("");
}

void CommandLine::SetWording(std::function<std::string(const CommandLineMistake&)> wording)
{
    m_Wording = std::move(wording);
}

CommandLine::Outcome CommandLine::Parse(int argc, const char* const* argv, std::string& error)
{
    try
    {
        m_App.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        return Outcome::Help;
    }
    catch (const Refused& refused)
    {
        error = m_Wording(refused.mistake);
        return Outcome::Mistake;
    }
    catch (const CLI::ArgumentMismatch& mismatch)
    {
        // Only the last word can have run out of values: "--seed" or "--seed=".
        std::string last = argc > 1 ? argv[argc - 1] : "";
        last = last.substr(0, last.find('='));
        const CLI::Option* option = m_App.get_option_no_throw(last);
        error = option ? m_Wording({CommandLineMistake::Kind::MissingValue, option->get_name(), "", ""})
                       : m_Wording({CommandLineMistake::Kind::Other, "", "", mismatch.what()});
        return Outcome::Mistake;
    }
    catch (const CLI::ParseError& other)
    {
        error = m_Wording({CommandLineMistake::Kind::Other, "", "", other.what()});
        return Outcome::Mistake;
    }
    const std::vector<std::string> unknown = m_App.remaining();
    if (!unknown.empty())
    {
        error = m_Wording({CommandLineMistake::Kind::UnknownOption, unknown.front(), "", ""});
        return Outcome::Mistake;
    }
    return Outcome::Run;
}

std::string CommandLine::Help() const
{
    // The options in the order they were declared, --help last, none of the hidden ones.
    const CLI::Option* helpOption = m_App.get_help_ptr();
    std::vector<const CLI::Option*> shown =
        m_App.get_options([helpOption](const CLI::Option* option)
                          { return option != helpOption && !option->get_group().empty(); });
    if (helpOption)
        shown.push_back(helpOption);

    const std::string start = "usage: " + m_Program + " ";
    std::vector<std::string> items;
    for (const CLI::Option* option : shown)
        items.push_back("[" + Synopsis(*option, false) + "]");
    std::string help = Wrapped(start, items, start.size());
    if (!m_About.empty())
        help += Wrapped("", Words(m_About), 0);

    std::size_t column = 0;
    for (const CLI::Option* option : shown)
        column = std::max(column, std::min(2 + Synopsis(*option, true).size() + 2, kMaxLeft));
    for (const CLI::Option* option : shown)
    {
        const std::string left = "  " + Synopsis(*option, true);
        const std::vector<std::string> meaning = Words(option->get_description());
        if (left.size() + 2 > column) // too wide for the column: what it means goes below
            help += left + "\n" + Wrapped(std::string(column, ' '), meaning, column);
        else
            help += Wrapped(left + std::string(column - left.size(), ' '), meaning, column);
    }
    return m_Footer.empty() ? help : help + Wrapped("", Words(m_Footer), 0);
}
} // namespace fusebolt_sim
