// Tests of the package's documents: the Russian manual page, written by hand, lists every mode,
// option and exit code that `kvirta --help` lists (the English page is made from --help), and
// the changelog's latest entry is this version.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CommandLine.h"
#include "Version.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(KVIRTA_SOURCE_DIR) / "data";

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of `text` from the line `heading` up to the next empty line (or the end).
std::string Paragraph(const std::string& text, const std::string& heading) {
    const auto start = text.find("\n" + heading + "\n");
    if (start == std::string::npos)
        return {};
    const auto end = text.find("\n\n", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The section of a roff page that begins with `.SH heading`, up to the next `.SH`.
std::string Section(const std::string& page, const std::string& heading) {
    const auto start = page.find("\n.SH " + heading + "\n");
    if (start == std::string::npos)
        return {};
    const auto end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

// An option as roff writes it: every "-" as "\-".
std::string Roff(const std::string& option) {
    std::string escaped;
    for (char c : option)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

// Whether a line of `section` that sets bold type (.B, .BI, .BR) names `option` as a whole word.
bool HasEntry(const std::string& section, const std::string& option) {
    const std::string name = Roff(option);
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(".B"))
            continue;
        for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
            const auto after = at + name.size();
            const bool wholeWord =
                after == line.size() ||
                !(std::islower(static_cast<unsigned char>(line[after])) || line[after] == '\\');
            const bool startsWord = at == 0 || line[at - 1] == ' ' || line[at - 1] == '%';
            if (wholeWord && startsWord)
                return true;
        }
    }
    return false;
}

const std::string kRussianPage = ReadFile(kDataDir / "man" / "kvirta.ru.1.in");

TEST(ManualPage, RussianPageDescribesEveryModeAndOption) {
    const std::string help = UsageText();
    const std::regex option(R"((?:^|[ ,])(--?[a-z][a-z-]*))");
    const struct {
        const char* HelpHeading;
        const char* PageSection;
    } groups[] = {{"Modes:", "РЕЖИМЫ"}, {"Options:", "ПАРАМЕТРЫ"}};
    for (const auto& group : groups) {
        const std::string listed = Paragraph(help, group.HelpHeading);
        ASSERT_FALSE(listed.empty()) << group.HelpHeading;
        const std::string section = Section(kRussianPage, group.PageSection);
        ASSERT_FALSE(section.empty()) << group.PageSection;
        // Only the first word of each line is the option; the descriptions mention others.
        std::string firstWords;
        std::istringstream lines(listed);
        for (std::string line; std::getline(lines, line);)
            firstWords += line.substr(0, line.find("  ", 2)) + "\n";
        for (const auto& name : Matches(firstWords, option))
            EXPECT_TRUE(HasEntry(section, name))
                << name << " (listed under " << group.HelpHeading
                << " by --help) has no entry in section " << group.PageSection
                << " of data/man/kvirta.ru.1.in";
    }
}

TEST(ManualPage, RussianPageListsTheExitCodesOfHelp) {
    const std::set<std::string> listed =
        Matches(Paragraph(UsageText(), "Exit codes:"), std::regex(R"(\n +([0-9]+) )"));
    ASSERT_FALSE(listed.empty());
    const std::set<std::string> described =
        Matches(Section(kRussianPage, "\"КОДЫ ВОЗВРАТА\""), std::regex(R"(\n\.B ([0-9]+)\n)"));
    EXPECT_EQ(described, listed) << "the exit codes of data/man/kvirta.ru.1.in";
}

TEST(ManualPage, RussianPageDescribesNoOptionThatHelpLacks) {
    const std::string help = UsageText();
    const std::regex entry(R"(\n\.B[IR]? (?:\\-o ", " )?((?:\\-){1,2}[a-z][a-z\\-]*))");
    for (const char* section : {"РЕЖИМЫ", "ПАРАМЕТРЫ"})
        for (auto name : Matches(Section(kRussianPage, section), entry)) {
            name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
            EXPECT_TRUE(std::regex_search(help, std::regex("[ ,]" + name + "[ ,\\n]")))
                << name << " is in section " << section
                << " of data/man/kvirta.ru.1.in but not in --help";
        }
}

TEST(Changelog, LatestEntryIsThisVersion) {
    const std::string changelog = ReadFile(kDataDir / "debian" / "changelog.in");
    const std::string first = changelog.substr(0, changelog.find('\n'));
    EXPECT_EQ(first, "kvirta (" + std::string(kVersionString) + ") unstable; urgency=medium")
        << "data/debian/changelog.in needs an entry for this version";
    EXPECT_NE(changelog.find("\n -- Kvirta <@KVIRTA_EMAIL@>  "), std::string::npos);
}

} // namespace
} // namespace kvirta
