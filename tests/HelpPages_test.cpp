// Tests of the data that comes with the program: the help map and pages (every topic, link,
// anchor and picture is there; every example program compiles), and the shipped programs
// (new-program template, examples, library of figures).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CompileProgram.h"
#include "Cp1251.h"
#include "DiagnosticHints.h"
#include "DrawingComparison.h"
#include "ExamCompiler.h"
#include "ExamNotation.h"
#include "Logo.h"
#include "LogoCompiler.h"
#include "LogoKeywords.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;

// Checks the help folders, help map and shipped Logo programs by reading them from disk, with the
// folder constants below as the only shared state. ReadHelpMap parses contexts.txt into a HelpMap,
// AnchorsOf and CheckReference resolve link targets against files and anchors, and HtmlUnescape
// turns text cut from a page back into the source the page shows. The page tests pull programs,
// messages, hints and verdicts out of the HTML with regexes or a find-based cursor. They unescape
// them, convert UTF-8 to Windows-1251 for the compilers through Compile or CompileProgramText, and
// compare what the code produces with what the page shows. The program tests compile each file in
// its own folder and run it on an 800 x 600 turtle with RunOnField.
const fs::path kDataDir = fs::path(KVIRTA_SOURCE_DIR) / "data";
// The pages as the program finds them: some are made by the build.
const fs::path kHelpDir = fs::path(KVIRTA_RUNTIME_DIR) / "Help";
// The English pages: the same topics, anchors and pictures (the pictures and the style sheet
// are the Russian folder's).
const fs::path kEnglishHelpDir = kHelpDir / "en";
// Russian folder first, then English; the tests tell the language of a folder by comparing it with
// kHelpDir or kEnglishHelpDir.
const std::vector<fs::path> kHelpDirs = {kHelpDir, kEnglishHelpDir};
// Passed as the include folder whenever a program taken from a page is compiled, so page examples
// can use the library of figures.
const fs::path kIncludeDir = kDataDir / "Include";

// Binary mode keeps the bytes as stored, so no CR/LF translation hides a '\r' from the line-ending
// test. A file that cannot be opened yields an empty string, not an exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Keeps only regular files whose extension, dot included (".html", ".logo"), matches exactly.
// Sorting fixes the otherwise unspecified directory order, so failures and the order in which
// pictures are paired are repeatable. A missing folder makes directory_iterator throw.
std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The help map: context number or keyword -> "page.html" or "page.html#anchor".
struct HelpMap {
    // Ordered by number, so iterating it gives the topics in ascending order.
    std::map<int, std::string> Contexts;
    std::map<std::string, std::string> Keywords; // keyword as written (UTF-8)
    // Lines with fewer or more than two fields, kept whole so a test can print them.
    std::vector<std::string> BadLines;
};

// Every line that is not empty and does not start with ';' must hold exactly a key and a target
// separated by whitespace. A later line with the same key replaces the earlier one.
HelpMap ReadHelpMap(const fs::path& dir = kHelpDir) {
    HelpMap map;
    std::istringstream lines(ReadFile(dir / "contexts.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        std::istringstream fields(line);
        std::string key, target, extra;
        // Reading a third field fails on a line that is only trailing whitespace, including a '\r'
        // from a CR/LF file, so such lines still count as two fields.
        if (!(fields >> key >> target) || (fields >> extra)) {
            map.BadLines.push_back(line);
            continue;
        }
        // A key made only of digits is a context number, so "1010 index.html" sets Contexts[1010].
        // Anything else, even "-5", is a keyword.
        if (std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            map.Contexts[std::stoi(key)] = target;
        else
            map.Keywords[key] = target;
    }
    return map;
}

// Names that a page defines as link targets: <a name="..."> and id="...".
std::set<std::string> AnchorsOf(const std::string& page) {
    // The whitespace required before the attribute keeps names such as data-id="x" from counting
    // as anchors. An empty value is stored as an empty anchor.
    static const std::regex anchor(R"re(\s(?:name|id)="([^"]*)")re");
    std::set<std::string> anchors;
    for (std::sregex_iterator it(page.begin(), page.end(), anchor), end; it != end; ++it)
        anchors.insert((*it)[1]);
    return anchors;
}

// Empty when `reference` (relative to a page in `from`, or "#anchor" within `page`) names an
// existing file and, for a page, an anchor it defines; otherwise what is missing.
std::string CheckReference(const fs::path& from, const std::string& page,
                           const std::string& reference) {
    // Only the first '#' splits. "a.html#b" gives file "a.html" and anchor "b", "#b" gives an
    // empty file, and "a.html" gives no anchor because substr(0, npos) takes the whole string.
    const auto hash = reference.find('#');
    const std::string file = reference.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : reference.substr(hash + 1);
    std::string text = page;
    // With a file part, the file must exist relative to `from`. Its anchors are read only when an
    // anchor is asked for. With no file part, the anchor is looked up in `page` itself, so an
    // empty `page` fails any "#anchor" reference.
    if (!file.empty()) {
        const fs::path target = from / file;
        if (!fs::is_regular_file(target))
            return "no file " + reference;
        if (anchor.empty())
            return "";
        text = ReadFile(target);
    }
    if (!anchor.empty() && AnchorsOf(text).count(anchor) == 0)
        return "no anchor " + reference;
    return "";
}

std::string HtmlUnescape(std::string text) {
    // "&amp;" comes last so that "&amp;lt;" becomes the text "&lt;" and not "<". Only these four
    // named entities are replaced.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    // The search resumes one past the replacement, which is always one character, so the character
    // just inserted is never read again as the start of an entity.
    for (const auto& [entity, character] : entities)
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    return text;
}

struct CompileResult {
    // Set only when Compile returns without throwing.
    bool Accepted = false;
    std::vector<std::string> Messages; // UTF-8
    TLogoCommands Commands;
};

// Programs whose name begins with "exam-" are written in exam notation.
bool IsExamProgram(const std::string& name) { return name.rfind("exam-", 0) == 0; }

// Compiles Windows-1251 source with either compiler through one reference, so ExamCompiler is a
// TLogoCompiler. The include folder gets a trailing '/'. Messages come back in UTF-8, and commands
// are copied even when the program is rejected.
CompileResult Compile(const std::string& cp1251, const fs::path& includeDir, bool exam = false) {
    TLogoCompiler logoCompiler;
    ExamCompiler examCompiler;
    // Both compilers are built each time so the reference can bind to either one without heap
    // allocation.
    TLogoCompiler& compiler = exam ? examCompiler : logoCompiler;
    compiler.Source = cp1251;
    compiler.IncludeDir = includeDir.string() + "/";
    CompileResult result;
    try {
        compiler.Compile();
        result.Accepted = true;
    } catch (const ECompilerError&) {
    } catch (const EConvertError& e) {
        // A convert error's own text goes first, ahead of the compiler's messages. A compiler
        // error adds nothing here because its text is already in compiler.Messages. Any other
        // exception leaves this function and fails the test.
        result.Messages.push_back(e.what());
    }
    for (const auto& line : compiler.Messages)
        result.Messages.push_back(Cp1251ToUtf8(line));
    result.Commands = compiler.Commands;
    return result;
}

// Each line ends with '\n', so an empty list gives "". That is why comparing the joined messages
// with "" means that no message at all was produced.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// --- The help map ---------------------------------------------------------------------------

TEST(HelpMap, HasFourteenTopicsFrom1000To1130AndEachResolves) {
    // Any bad line is reported, but the topic check still runs on the lines that parsed.
    const HelpMap map = ReadHelpMap();
    EXPECT_TRUE(map.BadLines.empty()) << Joined(map.BadLines);
    std::vector<int> numbers;
    for (const auto& [number, target] : map.Contexts) {
        numbers.push_back(number);
        EXPECT_EQ(CheckReference(kHelpDir, "", target), "") << number;
    }
    // Builds 1000, 1010, …, 1130, which is 130/10 + 1 = 14 numbers. The map yields its keys in
    // ascending order, so one equality catches a missing, extra or renumbered topic.
    std::vector<int> expected;
    for (int number = 1000; number <= 1130; number += 10)
        expected.push_back(number);
    ASSERT_EQ(numbers, expected);
    EXPECT_EQ(map.Contexts.at(1000), "licence.html");
    EXPECT_EQ(map.Contexts.at(1010), "index.html");
    EXPECT_EQ(map.Contexts.at(1120), "toolbar.html");
    EXPECT_EQ(map.Contexts.at(1130), "exam.html");
}

TEST(HelpMap, EveryKeywordAndTheDirectiveHasATopic) {
    const HelpMap map = ReadHelpMap();
    std::vector<std::string> words;
    for (const auto& keyword : LogoKeywords())
        words.push_back(keyword.Utf8);
    // The directive text is held in Windows-1251, and the map keys are UTF-8, so it is converted
    // before lookup.
    words.push_back(Cp1251ToUtf8(IncludeDirectiveText()));
    for (const auto& keyword : ExamKeywords())
        words.push_back(keyword.Utf8);
    for (const auto& word : words) {
        const auto found = map.Keywords.find(word);
        ASSERT_NE(found, map.Keywords.end()) << word;
        EXPECT_EQ(CheckReference(kHelpDir, "", found->second), "") << word;
    }
    // The reverse direction: a map keyword that is no longer a word of the language fails too, so
    // stale entries cannot build up.
    for (const auto& [word, target] : map.Keywords)
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
            << word << " is not a word of the language";
}

// --- The pages ------------------------------------------------------------------------------

TEST(HelpPages, EveryLinkAndPictureResolves) {
    // Collects every href and src value. The leading whitespace again keeps attributes with those
    // names as a suffix out.
    static const std::regex reference(R"re(\s(?:href|src)="([^"]*)")re");
    std::vector<std::string> broken;
    std::vector<fs::path> pages;
    for (const auto& dir : kHelpDirs) {
        const auto found = FilesIn(dir, ".html");
        // Requires at least 13 pages in each folder, so an empty or wrongly built folder cannot
        // pass by having no links.
        ASSERT_GE(found.size(), 13u) << dir;
        pages.insert(pages.end(), found.begin(), found.end());
    }
    for (const auto& path : pages) {
        const std::string page = ReadFile(path);
        for (std::sregex_iterator it(page.begin(), page.end(), reference), end; it != end; ++it) {
            const std::string target = (*it)[1];
            // Links to web and mail addresses are not checked.
            if (target.rfind("http:", 0) == 0 || target.rfind("https:", 0) == 0 ||
                target.rfind("mailto:", 0) == 0)
                continue;
            // Targets resolve from the page's own folder, so "../style.css" in an English page
            // reaches the Russian folder's style sheet.
            const std::string fault = CheckReference(path.parent_path(), page, target);
            if (!fault.empty())
                broken.push_back(path.string() + ": " + fault);
        }
    }
    EXPECT_TRUE(broken.empty()) << Joined(broken);
}

TEST(HelpPages, AreUtf8HtmlWithATitleAStyleSheetAndNoScript) {
    for (const auto& dir : kHelpDirs) {
        // English pages sit one folder down and share the Russian style sheet, hence the "../".
        const std::string styleSheet = dir == kHelpDir ? "style.css" : "../style.css";
        const std::string language = dir == kHelpDir ? "ru" : "en";
        for (const auto& path : FilesIn(dir, ".html")) {
            const std::string page = ReadFile(path);
            SCOPED_TRACE(path.string());
            EXPECT_TRUE(IsValidUtf8(page));
            // Plain substring searches, so the tags must be written exactly as given here: same
            // attribute order, quoting and spacing.
            EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
            EXPECT_NE(page.find("<html lang=\"" + language + "\">"), std::string::npos);
            // Qt's rich-text browser loads a linked style sheet only when its type is given.
            EXPECT_NE(
                page.find(R"(<link rel="stylesheet" type="text/css" href=")" + styleSheet + "\">"),
                std::string::npos);
            EXPECT_TRUE(std::regex_search(page, std::regex("<title>[^<]+</title>")));
            EXPECT_EQ(page.find("<script"), std::string::npos);
        }
    }
}

// The English folder has a page for every Russian page, with the same anchors and pictures,
// and its map has the same topics and words.
TEST(HelpPages, EnglishPagesMatchTheRussianOnes) {
    // The optional "../" is dropped from the capture, so an English "../images/x.png" compares
    // equal to a Russian "images/x.png".
    static const std::regex picture(R"re(<img src="(?:\.\./)?(images/[^"]+)")re");
    const auto pictures = [](const std::string& page) {
        std::vector<std::string> found;
        for (std::sregex_iterator it(page.begin(), page.end(), picture), end; it != end; ++it)
            found.push_back((*it)[1]);
        return found;
    };
    std::set<std::string> russianPages;
    for (const auto& path : FilesIn(kHelpDir, ".html")) {
        const std::string name = path.filename().string();
        russianPages.insert(name);
        const fs::path english = kEnglishHelpDir / name;
        ASSERT_TRUE(fs::is_regular_file(english))
            << "data/Help/en/" << name << " is missing: the English page of data/Help/" << name;
        const std::string russianPage = ReadFile(path);
        const std::string englishPage = ReadFile(english);
        EXPECT_EQ(AnchorsOf(englishPage), AnchorsOf(russianPage)) << name;
        // Pictures are compared as ordered lists, so the same pictures in a different order or
        // number also fail. Anchors are compared as sets.
        EXPECT_EQ(pictures(englishPage), pictures(russianPage)) << name;
    }
    for (const auto& path : FilesIn(kEnglishHelpDir, ".html"))
        EXPECT_EQ(russianPages.count(path.filename().string()), 1u)
            << path << " has no Russian page";
    const HelpMap russian = ReadHelpMap();
    const HelpMap english = ReadHelpMap(kEnglishHelpDir);
    EXPECT_TRUE(english.BadLines.empty()) << Joined(english.BadLines);
    // Both maps must agree target for target, so a topic must lead to the same page and anchor in
    // both languages.
    EXPECT_EQ(english.Contexts, russian.Contexts);
    EXPECT_EQ(english.Keywords, russian.Keywords);
}

// The help shows the licence as a page (a plain-text file with "<...>" in it would be taken
// for HTML by the help browser); the page holds the very text of License.txt.
TEST(HelpPages, LicencePageHoldsTheLicenceFile) {
    for (const auto& dir : kHelpDirs) {
        const std::string page = ReadFile(dir / "licence-text.html");
        const std::string open = "<pre class=\"licence\">";
        const auto begin = page.find(open);
        // Searching from npos returns npos, so a missing opening tag also makes `end` npos before
        // the assertions stop the test.
        const auto end = page.find("</pre>", begin);
        ASSERT_NE(begin, std::string::npos) << dir;
        ASSERT_NE(end, std::string::npos) << dir;
        // The unescaped <pre> body must equal License.txt byte for byte, line endings and final
        // newline included.
        EXPECT_TRUE(HtmlUnescape(page.substr(begin + open.size(), end - begin - open.size())) ==
                    ReadFile(kDataDir / "License.txt"))
            << dir / "licence-text.html"
            << " differs from License.txt";
    }
}

// Every program shown with a picture compiles without any message, and the picture follows.
TEST(HelpPages, EveryProgramWithAPictureCompilesCleanly) {
    // Captures the program name from the marker, the code, and the picture's base name. Markup
    // inside the code other than the four entities breaks the [^<]* match.
    static const std::regex example(
        R"re(<!-- picture: ([a-z0-9-]+) \d+x\d+ -->\s*<pre class="code">([^<]*)</pre>\s*)re"
        R"re(<p class="picture"><img src="(?:\.\./)?images/([a-z0-9-]+)\.png")re");
    static const std::regex marker("<!-- picture: ");
    int programs = 0;
    std::vector<fs::path> pages = FilesIn(kHelpDir, ".html");
    const auto english = FilesIn(kEnglishHelpDir, ".html");
    pages.insert(pages.end(), english.begin(), english.end());
    for (const auto& path : pages) {
        const std::string page = ReadFile(path);
        // Counting bare markers separately catches a marker whose program or picture is malformed
        // or missing, because such a marker matches here but not the full pattern.
        const auto markers = std::distance(std::sregex_iterator(page.begin(), page.end(), marker),
                                           std::sregex_iterator());
        int found = 0;
        for (std::sregex_iterator it(page.begin(), page.end(), example), end; it != end;
             ++it, ++found) {
            const std::string name = (*it)[1];
            SCOPED_TRACE(path.string() + ": " + name);
            EXPECT_EQ((*it)[3], name) << "the picture after the program has another name";
            const CompileResult result =
                Compile(Utf8ToCp1251(HtmlUnescape((*it)[2])), kIncludeDir, IsExamProgram(name));
            EXPECT_TRUE(result.Accepted);
            EXPECT_EQ(Joined(result.Messages), "");
        }
        // Both counts use the same page, so any marker the full pattern skipped shows up as a
        // shortfall here.
        EXPECT_EQ(found, markers) << path.filename() << ": a picture marker without its "
                                  << "program and picture";
        programs += found;
    }
    // At least 26 programs across both folders, the same floor as 13 pages per language.
    EXPECT_GE(programs, 2 * 13);
}

// The page of common mistakes shows each hint as the program gives it: every example there is
// compiled, and its message and hint are the very lines shown, in the page's language, in the
// section the hint names as its topic (where the window's F1 leads). Each kind of hint that an
// example can show is shown, and every topic a hint can name is a section of the page.
TEST(HelpPages, CommonMistakesShowTheHintsAsGiven) {
    // Groups: 1 the section anchor, 2 the optional " exam" class that selects exam notation, 3 the
    // program, 4 the message shown, 5 the hint shown.
    static const std::regex example(
        R"re(<h2><a name="([a-z-]+)">[^<]*</a></h2>\s*)re"
        R"re(<pre class="code( exam)?">([^<]*)</pre>\s*<p class="message"><code>([^<]*)</code></p>)re"
        R"re(\s*<p class="hint">([^<]*)</p>)re");
    for (const auto& dir : kHelpDirs) {
        const bool english = dir == kEnglishHelpDir;
        const std::string page = ReadFile(dir / "hints.html");
        std::set<HintKind> kinds;
        for (std::sregex_iterator it(page.begin(), page.end(), example), end; it != end; ++it) {
            const std::string section = (*it)[1];
            const std::string program = HtmlUnescape((*it)[3]);
            SCOPED_TRACE(dir.string() + ": " + program);
            const bool exam = (*it)[2].matched;
            const ProgramSource source = ProgramSource::FromUtf8(program);
            TLogoCompiler logoCompiler;
            ExamCompiler examCompiler;
            TLogoCompiler& compiler = exam ? examCompiler : logoCompiler;
            // The qualified name picks the result type used by CompileProgramText, not the
            // CompileResult struct defined in this file.
            const kvirta::CompileResult result =
                CompileProgramText(compiler, source, kIncludeDir.string() + "/");
            const std::vector<DiagnosticToHint> diagnostics = DiagnosticsToHint(compiler, result);
            // Each example must produce exactly one diagnostic, so the hint compared below is the
            // only one.
            ASSERT_EQ(diagnostics.size(), 1u);
            // For a number out of range the compile result carries the message itself. Otherwise
            // the page must show the last line the compiler displayed.
            EXPECT_EQ(result.Outcome == CompileOutcome::NumberOutOfRange
                          ? result.Message
                          : compiler.MessagesShown.back(),
                      HtmlUnescape((*it)[4]));
            HintContext context;
            context.Exam = exam;
            context.Language = english ? HintLanguage::English : HintLanguage::Russian;
            const DiagnosticHint hint = HintForDiagnostic(source, diagnostics.back(), context);
            EXPECT_EQ(hint.Text, HtmlUnescape((*it)[5]));
            EXPECT_EQ(hint.Topic, section);
            kinds.insert(hint.Kind);
        }
        // Every topic a hint can name must exist as an anchor on the page, even if no example on
        // the page leads to it.
        for (const std::string& topic : HintTopics())
            EXPECT_NE(page.find("<a name=\"" + topic + "\">"), std::string::npos)
                << dir / "hints.html" << " has no section \"" << topic << "\"";
        // The set holds each kind once, so each of these ten kinds must come from at least one
        // example on each language's page.
        for (HintKind kind : {HintKind::LikelyWord, HintKind::YoInKeyword, HintKind::LatinLetter,
                              HintKind::LetterInNumber, HintKind::SubroutineWithoutCall,
                              HintKind::NumberTooLarge, HintKind::BlockOpen,
                              HintKind::OddCharacter, HintKind::NumberWithExponent,
                              HintKind::AsItStands})
            EXPECT_EQ(kinds.count(kind), 1u)
                << dir / "hints.html" << " shows no hint of kind " << static_cast<int>(kind);
    }
}

// Each comparison a page shows (the reference, then the pupil's program, the verdict and the
// picture of the differences): both programs compile cleanly and the verdict shown is the one
// the comparison gives, in the page's language.
TEST(HelpPages, ComparisonsShowTheVerdictAsGiven) {
    // A cursor over the page. It returns the text between `open` and the next `close` and moves
    // `at` past `close`. On any miss it sets `at` to npos, and every later call then also returns
    // "" because find from npos fails, so a single check after several calls catches any missing
    // piece.
    const auto between = [](const std::string& page, std::size_t& at, const std::string& open,
                            const std::string& close) {
        const auto begin = page.find(open, at);
        const auto end = begin == std::string::npos ? begin : page.find(close, begin + open.size());
        if (end == std::string::npos) {
            at = std::string::npos;
            return std::string();
        }
        at = end + close.size();
        return page.substr(begin + open.size(), end - begin - open.size());
    };
    // Page programs here are always compiled as ordinary Logo and run on the same 800 x 600 field
    // as the shipped programs. The trail is reduced to segments for comparison.
    const auto drawing = [](const std::string& utf8) {
        const CompileResult result = Compile(Utf8ToCp1251(HtmlUnescape(utf8)), kIncludeDir);
        EXPECT_TRUE(result.Accepted);
        EXPECT_EQ(Joined(result.Messages), "");
        TLogo logo;
        logo.SetSize(800, 600);
        logo.SetProgramme(result.Commands);
        logo.Run();
        return TrailSegments(logo.Trail());
    };
    int comparisons = 0;
    for (const auto& dir : kHelpDirs) {
        for (const auto& path : FilesIn(dir, ".html")) {
            const std::string page = ReadFile(path);
            const std::string marker = "<!-- comparison: ";
            // After a full comparison `at` already points past the picture, so the next marker
            // search starts after it and each comparison is read once.
            for (auto at = page.find(marker); at != std::string::npos;
                 at = page.find(marker, at)) {
                const std::string name = between(page, at, marker, " ");
                SCOPED_TRACE(path.string() + ": " + name);
                const std::string reference = between(page, at, "<pre class=\"code\">", "</pre>");
                const std::string pupil = between(page, at, "<pre class=\"code\">", "</pre>");
                const std::string verdict =
                    between(page, at, "<p class=\"verdict\"><code>", "</code></p>");
                const std::string picture = between(page, at, "<img src=\"", "\"");
                // The four pieces are read in page order: reference code, pupil's code, verdict,
                // picture. A missing piece stops the test here.
                ASSERT_NE(at, std::string::npos) << "a comparison without its verdict and picture";
                EXPECT_EQ(fs::path(picture).filename().string(), name + ".png");
                // The pupil's drawing is the first argument and the reference the second.
                const DrawingComparison result =
                    CompareDrawings(drawing(pupil), drawing(reference), ComparisonOptions{});
                // The second argument asks for the English text only on English pages.
                EXPECT_EQ(ComparisonText(result, dir == kEnglishHelpDir), HtmlUnescape(verdict));
                ++comparisons;
            }
        }
    }
    EXPECT_GE(comparisons, 2);
}

// --- The shipped programs -------------------------------------------------------------------

// Runs a program on an 800 x 600 turtle and returns the box of every place the turtle visited.
struct Box {
    // Starts inverted so the first visited point sets all four sides.
    double Left = 1e9, Top = 1e9, Right = -1e9, Bottom = -1e9;
};

Box RunOnField(const TLogoCommands& commands) {
    TLogo logo;
    logo.SetSize(800, 600);
    logo.SetProgramme(commands);
    Box box;
    // Widens the box at every notification, using the turtle's position at that moment.
    logo.OnNotify = [&box](TLogo& turtle) {
        box.Left = std::min(box.Left, turtle.X());
        box.Right = std::max(box.Right, turtle.X());
        box.Top = std::min(box.Top, turtle.Y());
        box.Bottom = std::max(box.Bottom, turtle.Y());
    };
    // The run must end with kLogoGoOn.
    EXPECT_EQ(logo.Run(), kLogoGoOn);
    return box;
}

// The sorted examples come first, then the new-program template. The library files are not
// included.
std::vector<fs::path> ShippedPrograms() {
    std::vector<fs::path> files = FilesIn(kDataDir / "examples", ".logo");
    files.push_back(kDataDir / "Default.logo");
    return files;
}

TEST(ShippedPrograms, AreWindows1251TextWithLineFeeds) {
    std::vector<fs::path> files = ShippedPrograms();
    const auto library = FilesIn(kIncludeDir, ".logo");
    files.insert(files.end(), library.begin(), library.end());
    // At least 15 files: the examples and template together with the library.
    ASSERT_GE(files.size(), 9u + 6u);
    for (const auto& path : files) {
        const std::string text = ReadFile(path);
        SCOPED_TRACE(path.string());
        // Shipped programs must not look like UTF-8. A LF-only check follows because ReadFile
        // keeps any '\r'.
        EXPECT_FALSE(LooksLikeUtf8File(text));
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // A spliced file's last word must not run into the text after the directive.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST(ShippedPrograms, CompileCleanlyDrawAndStayOnTheField) {
    const std::set<std::string> required = {"square.logo", "library.logo"};
    std::set<std::string> seen;
    for (const auto& path : ShippedPrograms()) {
        SCOPED_TRACE(path.string());
        seen.insert(path.filename().string());
        // An exam task says so in its first comment, and nothing else does.
        EXPECT_EQ(DeclaresExamNotation(ReadFile(path)), IsExamProgram(path.filename().string()));
        // Each program is compiled with its own folder as the include folder, so an example
        // includes files that sit next to it.
        const CompileResult result =
            Compile(ReadFile(path), path.parent_path(), IsExamProgram(path.filename().string()));
        ASSERT_TRUE(result.Accepted) << Joined(result.Messages);
        EXPECT_EQ(Joined(result.Messages), "");
        bool draws = false;
        // Passes if any command lowers the pen. Whether the program draws anything after that is
        // not checked.
        for (int i = 0; i < result.Commands.Count(); ++i)
            draws = draws || result.Commands.Items(i).Command == lcPenDown;
        EXPECT_TRUE(draws) << "never lowers the pen";
        const Box box = RunOnField(result.Commands);
        // The bounds are inclusive: a point exactly on x = 800 or y = 600 still counts as on the
        // field.
        EXPECT_GE(box.Left, 0);
        EXPECT_GE(box.Top, 0);
        EXPECT_LE(box.Right, 800);
        EXPECT_LE(box.Bottom, 600);
    }
    // These two names must be among the files found, so deleting or renaming either one fails the
    // test even though the loop above passes.
    for (const auto& name : required)
        EXPECT_EQ(seen.count(name), 1u) << name;
}

// A library file declares subroutines and nothing else, so that it can be included before
// the first statement of any program.
TEST(ShippedPrograms, LibraryFilesHoldOnlyDeclarations) {
    for (const auto& path : FilesIn(kIncludeDir, ".logo")) {
        SCOPED_TRACE(path.string());
        const CompileResult result = Compile(ReadFile(path), kIncludeDir);
        ASSERT_TRUE(result.Accepted) << Joined(result.Messages);
        EXPECT_EQ(Joined(result.Messages), "");
        ASSERT_GT(result.Commands.Count(), 0);
        // The subroutine start is counted before the check and the end after it, so both commands
        // count as inside. For Sub, X, EndSub, Y the checked depths are 1, 1, 1, 0, and only Y
        // fails.
        int depth = 0;
        for (int i = 0; i < result.Commands.Count(); ++i) {
            const auto type = result.Commands.Items(i).Command;
            if (type == lcSub)
                ++depth;
            EXPECT_GT(depth, 0) << "a statement outside the subroutines at " << i;
            if (type == lcEndSub)
                --depth;
        }
    }
}

} // namespace
} // namespace kvirta
