// The class's folder as one page: the children that run the programs, the walk of a hostile
// folder, the page's escaping and its cards, and kvirta --gallery end to end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildBatch.h"
#include "Cp1251.h"
#include "GalleryCard.h"
#include "GalleryPage.h"
#include "ProgramFolder.h"
#include "RunProgram.h"
#include "TempFolder.h"

namespace kvirta {
namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunKvirta;
using testing_support::RunProgram;
using testing_support::TempFolder;

// A pen-down square of side 100 drawn by a four-pass loop; later tests use it both as a pupil's
// program and as the reference it is compared with.
const std::string kSquare = "опустить перо\nцикл 4\nвперед 100\nнаправо 90\nконец цикла\n";

// --- The children ---------------------------------------------------------------------------

// Each kind of runaway work ends alone, with its reason, and the others are not held up.
TEST(ChildBatch, EveryKindOfRunawayEndsAloneWithItsReason) {
    // One runaway case: the work a child runs, the end it must report, and the output it must hand
    // back.
    struct Case {
        const char* Title;
        std::function<std::string()> Work;
        ChildEnd End;
        std::string Output;
    };
    // The order of this list matters: the checks after the run read results[6] as the Aborts case
    // and results[7] as the Throws case.
    const std::vector<Case> cases = {
        {"Finishes", [] { return std::string("done"); }, ChildEnd::Finished, "done"},
        {"ReturnsNothing", [] { return std::string(); }, ChildEnd::Finished, ""},
        {"SendsMuch", [] { return std::string(3'000'000, 'x'); }, ChildEnd::Finished,
         std::string(3'000'000, 'x')},
        {"SleepsForever",
         [] {
             // Never leaves the loop, so only the time limit can end this child; the sleep keeps
             // it from using the processor while it waits.
             for (;;)
                 std::this_thread::sleep_for(std::chrono::seconds(1));
             // Never reached, but it makes the lambda return std::string, so it converts to the
             // std::function<std::string()> of Case; without it the deduced return type would be
             // void.
             return std::string();
         },
         ChildEnd::TimedOut, ""},
        {"SpinsForever",
         [] {
             // The volatile store counts as an observable side effect, so the compiler must keep
             // this busy loop instead of treating it as one it may assume ends.
             volatile unsigned long n = 0;
             for (;;)
                 n = n + 1;
             return std::string();
         },
         ChildEnd::TimedOut, ""},
        {"SendsTooMuch", [] { return std::string(5'000'000, 'y'); }, ChildEnd::TooMuchOutput, ""},
        {"Aborts",
         [] {
             // Raises SIGABRT, which the runner must report as a crash carrying that signal
             // number; the check after the loop reads it.
             std::abort();
             return std::string();
         },
         ChildEnd::Crashed, ""},
        {"Throws",
         []() -> std::string { throw std::runtime_error("no luck"); }, ChildEnd::Failed, ""},
        {"RunsOutOfMemory",
         [] {
             // Each element asks for 64 MiB, so under the 256 MiB limit set below the fourth or
             // fifth allocation fails and the child must end as OutOfMemory, not as Failed.
             std::vector<std::string> hoard;
             for (;;)
                 hoard.emplace_back(64 * 1024 * 1024, 'm');
             return std::string();
         },
         ChildEnd::OutOfMemory, ""},
    };
    // 1.5 s of time, 256 MiB of memory and 4,000,000 bytes of output: the 3,000,000-byte case fits
    // under the output cap and the 5,000,000-byte case is over it.
    ChildLimits limits;
    limits.Time = std::chrono::milliseconds(1500);
    limits.MemoryBytes = 256u * 1024 * 1024;
    limits.MaxOutputBytes = 4'000'000;
    std::map<std::size_t, ChildResult> results;
    // Nine jobs with at most four at a time; the second callback gets each job's index with its
    // result, so keying the map by index keeps the check correct whatever order the children
    // finish in.
    RunInChildren(
        cases.size(), 4, limits, [&](std::size_t i) { return cases[i].Work(); },
        [&](std::size_t i, ChildResult&& result) { results[i] = std::move(result); });
    // A job whose result never reached the callback would leave the map short, and the indexed
    // checks below would then read default results.
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Title);
        // The address-space limit may be missing, in which case the hoarding child is not expected
        // to end as OutOfMemory.
        if (!ChildMemoryLimited() && cases[i].End == ChildEnd::OutOfMemory)
            continue; // no address-space limit under the sanitizer
        EXPECT_EQ(results[i].End, cases[i].End) << results[i].Detail;
        EXPECT_EQ(results[i].Output, cases[i].Output);
    }
    EXPECT_EQ(results[6].Signal, SIGABRT);
    EXPECT_EQ(results[7].Detail, "no luck");
}

// Six jobs, three at a time: every job of a round blocks until all three of its round have
// started, so fewer than three running at once would leave them waiting until the 60 s limit ends
// them as TimedOut.
TEST(ChildBatch, RunsAsManyAtOnceAsAsked) {
    // Each child says when it started and waits until three have; with three jobs all end.
    TempFolder folder;
    // The marker files go in a fresh temporary folder, so no file left by another run can count as
    // a start.
    const fs::path marks = folder.Path();
    std::vector<ChildEnd> ends;
    ChildLimits limits;
    limits.Time = std::chrono::seconds(60);
    RunInChildren(
        6, 3, limits,
        [&](std::size_t i) {
            // Jobs 0 to 2 form round 0 and jobs 3 to 5 round 1; for example job 4 has round 1 and
            // waits for the markers named 3, 4 and 5.
            const std::size_t round = i / 3;
            // The temporary ofstream is flushed and closed at the end of this statement, so the
            // marker exists before this job starts polling.
            std::ofstream(marks / (std::to_string(i))) << "started";
            for (;;) {
                std::size_t started = 0;
                for (std::size_t k = round * 3; k < round * 3 + 3; ++k)
                    started += fs::exists(marks / std::to_string(k)) ? 1 : 0;
                // Returns only once the whole round has started; "ok" is never checked, only that
                // each job ends as Finished.
                if (started == 3)
                    return std::string("ok");
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        },
        [&](std::size_t, ChildResult&& result) { ends.push_back(result.End); });
    // All six ends are the same, so the order in which the callback appended them cannot change
    // the comparison.
    EXPECT_EQ(ends, std::vector<ChildEnd>(6, ChildEnd::Finished));
}

// --- The walk -------------------------------------------------------------------------------

TEST(ProgramFolder, ListsHostileEntriesWithTheirReasonAndFollowsNoFolderLink) {
    // Entries are built to cover each kind the walk must handle: plain programs, a name with a
    // capital suffix, a file of another type, a nested program, a FIFO, a symlink loop, a dangling
    // link, a link to a program, a link back to the folder and a folder named like a program.
    TempFolder folder;
    folder.Write("a.logo", kSquare);
    folder.Write("B.LOGO", kSquare);
    folder.Write("notes.txt", "not a program");
    folder.Write("sub/deeper/c.logo", kSquare);
    ASSERT_EQ(::mkfifo((folder / "fifo.logo").c_str(), 0644), 0);
    // The link points at itself, so opening it fails with the error text expected for loop.logo
    // below.
    fs::create_symlink("loop.logo", folder / "loop.logo");
    fs::create_symlink("missing", folder / "dangling.logo");
    fs::create_symlink("a.logo", folder / "link.logo");
    // If the walk followed this link to ".", c.logo would turn up again under sub/again, and the
    // expected map below would not match.
    fs::create_directory_symlink(".", folder / "sub" / "again");
    fs::create_directory(folder / "folder.logo");
    const FolderListing listing = ListProgramFiles(folder.Path().string(), 100);
    // Name to refusal text: an empty refusal means the entry can be run, a non-empty one is the
    // reason it cannot.
    std::map<std::string, std::string> found;
    for (const FolderEntry& entry : listing.Entries)
        found[entry.Name] = entry.Refusal;
    // notes.txt and the folder folder.logo are absent, so only non-folder entries whose names end
    // in .logo in either case are listed; names of nested files are relative to the walked folder.
    const std::map<std::string, std::string> expected = {
        {"B.LOGO", ""},
        {"a.logo", ""},
        {"dangling.logo", "No such file or directory"},
        {"fifo.logo", "Not a regular file (a FIFO)"},
        {"link.logo", ""},
        {"loop.logo", "Too many levels of symbolic links"},
        {"sub/deeper/c.logo", ""},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(listing.Skipped, 0u);
    // With a cap of 2, of the seven entries the full walk found two are kept and the other five
    // are counted as Skipped, not lost.
    const FolderListing few = ListProgramFiles(folder.Path().string(), 2);
    EXPECT_EQ(few.Entries.size(), 2u);
    EXPECT_EQ(few.Skipped, 5u);
}

// --- The page's pieces ----------------------------------------------------------------------

TEST(GalleryPage, EscapesAndShowsNamesSafely) {
    // All five markup characters are escaped, and so is the ampersand of an existing entity:
    // "&amp;" becomes "&amp;amp;".
    EXPECT_EQ(HtmlEscaped("<a href=\"x\" title='y'>&amp;</a>"),
              "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
    // Each pair is a file name's raw bytes and the text the page must show for it.
    const std::pair<std::string, std::string> names[] = {
        {"квадрат.logo", "квадрат.logo"},
        {"\xC8\xE2\xE0\xED.logo", "\\xC8\\xE2\\xE0\\xED.logo"},
        {"a\nb\x7F.logo", "a\\x0Ab\\x7F.logo"},
        {"\xC2\x85.logo", "\\xC2\\x85.logo"},
        {"\xE2\x82.logo", "\\xE2\\x82.logo"},
    };
    // A name counts as plain exactly when it is shown unchanged; the escaped ones write each
    // offending byte as \xHH, and a newline is written as \x0A.
    for (const auto& [bytes, shown] : names) {
        bool plain = false;
        EXPECT_EQ(DisplayName(bytes, &plain), shown);
        EXPECT_EQ(plain, bytes == shown);
    }
}

// Base64 pads with "==" after one leftover byte and "=" after two; three and six bytes need no
// padding.
TEST(GalleryPage, Base64AndSha256GiveTheStandardsVectors) {
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("f"), "Zg==");
    EXPECT_EQ(Base64("fo"), "Zm8=");
    EXPECT_EQ(Base64("foo"), "Zm9v");
    EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
    // FIPS 180-2's examples, in base64 as a page's policy writes them.
    EXPECT_EQ(Base64(Sha256("abc")), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(Base64(Sha256("")), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    // A million-byte input takes the hash over many blocks, not just the single block of the short
    // inputs.
    EXPECT_EQ(Base64(Sha256(std::string(1000000, 'a'))),
              "zcduXJkU+5KBocfihNc+Z/GAmkiklyAOBG05zMcRLNA=");
}

// A card filled with bytes that break naive formats: a name that is not UTF-8, image bytes with
// NULs, a diagnostic with an empty first field and a command count above 16 bits.
TEST(GalleryCard, SurvivesItsBytesAndRefusesTornOnes) {
    GalleryCard card;
    card.Name = "x/\xC8.logo";
    card.Status = CardStatus::Differs;
    card.Reason = "причина";
    card.Diagnostics = {{"ОШИБКА: что-то", "подсказка", 3}, {"", "только подсказка", 0}};
    card.DiagnosticCount = 7;
    card.CommandsRun = 1u << 20;
    card.Segments = 12;
    card.Seconds = 0.25;
    // The explicit length of 6 keeps the NUL bytes, which the const char* constructor would stop
    // at.
    card.Png = std::string("\x89PNG\0\1", 6);
    card.Compared = true;
    card.MatchText = "не совпадает";
    card.Target = true;
    card.Drawing = {{0, 0, 100, 0, kColorBlack, 2}};
    const std::string bytes = EncodeCard(card);
    const std::optional<GalleryCard> back = DecodeCard(bytes);
    ASSERT_TRUE(back);
    // Encoding the decoded card again must give the very same bytes, so every field survived the
    // trip.
    EXPECT_EQ(EncodeCard(*back), bytes);
    EXPECT_EQ(back->Diagnostics[0].Line, 3);
    EXPECT_EQ(back->Drawing.size(), 1u);
    EXPECT_TRUE(back->Target);
    // Cuts at the start, inside, halfway and one byte short must each be refused rather than read
    // as a shorter card.
    for (std::size_t cut : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(DecodeCard(bytes.substr(0, cut))) << cut;
    // A byte left over after a complete card is refused as well, so the encoding holds its own
    // length.
    EXPECT_FALSE(DecodeCard(bytes + "x"));
}

// The limit counts UTF-8 bytes and the cut never splits a character: "абв" is six bytes and fits
// in 6, but in 5 only "аб" (four bytes) is kept before the ellipsis.
TEST(GalleryCard, ShortensLongLinesOnACharacter) {
    EXPECT_EQ(ShortenedUtf8("абв", 6), "абв");
    EXPECT_EQ(ShortenedUtf8("абв", 5), "аб…");
    // A byte that is not valid UTF-8 is shown as "?".
    EXPECT_EQ(ShortenedUtf8("a\xFF" "b", 10), "a?b");
}

// --- kvirta --gallery -----------------------------------------------------------------------

// A card of the page as the tests read it.
struct CardSeen {
    std::string Status; // the card's class
    std::string Body;   // the card's HTML
};

// Parses the page into cards keyed by the name in each card's heading; the lazy groups keep each
// match inside one article, and the id pattern c followed by digits leaves out the card whose id
// is "reference".
std::map<std::string, CardSeen> CardsOf(const std::string& page) {
    static const std::regex card(
        R"re(<article class="card ([a-z]+)" id="c\d+">\n<h3>(.*?)</h3>([\s\S]*?)</article>)re");
    std::map<std::string, CardSeen> cards;
    for (std::sregex_iterator it(page.begin(), page.end(), card), end; it != end; ++it) {
        std::string name = (*it)[2];
        // A note span after the name is cut off, so the key is the bare name the tests look up.
        const auto note = name.find(" <span class=\"note\">");
        if (note != std::string::npos)
            name.resize(note);
        // A second card with the same name would replace the first, so the tests' counts of cards
        // also show that names are not repeated.
        cards[name] = {(*it)[1], (*it)[3]};
    }
    return cards;
}

// Reads the summary table as status to count; the "all" cell is picked up the same way as the
// per-status cells.
std::map<std::string, int> SummaryOf(const std::string& page) {
    static const std::regex cell(R"re(<td class="n" data-status="([a-z]+)">(\d+)</td>)re");
    std::map<std::string, int> counts;
    for (std::sregex_iterator it(page.begin(), page.end(), cell), end; it != end; ++it)
        counts[(*it)[1]] = std::stoi((*it)[2]);
    return counts;
}

// Moves one byte past each match, so overlapping matches count too: "aa" in "aaa" gives 2.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The folder holds twelve written files plus a FIFO, a symlink loop and a dangling link, 15
// entries in all; the link sub/up back to the parent must not be followed.
TEST(GalleryCommand, AFolderOfGoodBrokenAndHostileFilesGivesOnePage) {
    TempFolder folder;
    const fs::path c = folder / "class";
    folder.Write("class/square.logo", kSquare);
    folder.Write("class/квадрат.logo", "опустить перо\nцикл 4\nвперед 50\nвперед 50\nналево 90\n"
                                       "конец цикла\n");
    // The misspelt command must reject the program, and the card below must quote the right word.
    folder.Write("class/broken.logo", "опустить перо\nвперод 100\n");
    folder.Write("class/open.logo", "опустить перо\nцикл 4\nвперед 100\n");
    // Two billion passes cannot finish within the two-second --timeout given below, so this card
    // must end as timeout.
    folder.Write("class/sub/forever.logo", "опустить перо\nвперед 100\nподнять перо\n"
                                           "цикл 2000000000\nвперед 1\nнаправо 1\nконец цикла\n");
    // The explicit length keeps the text after the first NUL; a const char* argument would stop at
    // it.
    folder.Write("class/nul.logo", std::string("опустить перо\nвперед 50\n\0\0мусор", 43));
    // Each letter is followed by a NUL, as in UTF-16LE; the last pair is written \000 then 1 so
    // that the 1 is not read as part of the octal escape.
    folder.Write("class/wide.logo", std::string("f\0o\0r\0w\0a\0r\0d\0 \0001\0", 18));
    folder.Write("class/exam.logo", "Повтори 4 [Вперёд 10 Направо 90]\n");
    // Both the file name and the included name carry markup, and the checks at the end require
    // that neither reaches the page as tags.
    folder.Write("class/<img src=x onerror=alert(1)>.logo",
                 "#подключить \"<script>alert(1)</script>.logo\"\n");
    folder.Write("class/\xC8\xE2\xE0\xED.logo", kSquare);
    // 60 MB, nearly all after the NUL byte that ends the program.
    folder.Write("class/huge.logo", "опустить перо\nвперед 10\n" + std::string(1, '\0') +
                                        std::string(60u * 1024 * 1024, 'x'));
    // A word the compiler must quote, and the card cannot show whole.
    folder.Write("class/long.logo", std::string(200'000, '\xFF'));
    // The three entries that cannot be opened are never run, which is why the progress line below
    // counts 12 and not 15.
    ASSERT_EQ(::mkfifo((c / "fifo.logo").c_str(), 0644), 0);
    fs::create_symlink("loop.logo", c / "loop.logo");
    fs::create_symlink("nowhere.logo", c / "dangling.logo");
    fs::create_directory_symlink("..", c / "sub" / "up");
    const std::string page = (folder / "page.html").string();
    const ProgramRun run =
        RunKvirta({"--gallery", c.string(), "--timeout", "2", "--jobs", "4", "--output", page});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // The count has 12, not 15, because the FIFO, the loop and the dangling link are never run;
    // wide.logo is run and still ends as unreadable.
    EXPECT_NE(run.Err.find("kvirta: 12/12\n"), std::string::npos) << run.Err; // 15 less 3
    const std::string html = folder.Read("page.html");
    const std::map<std::string, CardSeen> cards = CardsOf(html);
    // Every card but huge.logo, whose status depends on the machine's load and is checked on its
    // own below.
    const std::map<std::string, std::string> expected = {
        {"&lt;img src=x onerror=alert(1)&gt;.logo", "rejected"},
        {"\\xC8\\xE2\\xE0\\xED.logo", "drawn"},
        {"broken.logo", "rejected"},
        {"dangling.logo", "unreadable"},
        {"exam.logo", "rejected"},
        {"fifo.logo", "unreadable"},
        {"long.logo", "rejected"},
        {"loop.logo", "unreadable"},
        {"nul.logo", "drawn"},
        {"open.logo", "rejected"},
        {"square.logo", "drawn"},
        {"sub/forever.logo", "timeout"},
        {"wide.logo", "unreadable"},
        {"квадрат.logo", "drawn"},
    };
    // Reading 60 MB takes a second or so: on a loaded machine the time may run out first.
    ASSERT_EQ(cards.count("huge.logo"), 1u);
    const std::string huge = cards.at("huge.logo").Status;
    EXPECT_TRUE(huge == "drawn" || huge == "timeout") << huge;
    std::map<std::string, std::string> statuses;
    for (const auto& [name, seen] : cards)
        if (name != "huge.logo")
            statuses[name] = seen.Status;
    EXPECT_EQ(statuses, expected);
    // Worked from the map above: drawn is square, квадрат, nul and the non-UTF-8 name, plus huge
    // when it drew; unreadable is FIFO, loop, dangling and wide; 5 + 5 + 1 + 4 = 15 when huge
    // drew.
    EXPECT_EQ(SummaryOf(html),
              (std::map<std::string, int>{{"drawn", huge == "drawn" ? 5 : 4},
                                          {"rejected", 5},
                                          {"error", 0},
                                          {"timeout", huge == "drawn" ? 1 : 2},
                                          {"unreadable", 4},
                                          {"all", 15}}));
    // What each card says.
    const auto says = [&](const std::string& name, const std::string& text) {
        ASSERT_EQ(cards.count(name), 1u) << name;
        EXPECT_NE(cards.at(name).Body.find(text), std::string::npos)
            << name << " does not say " << text << ":\n" << cards.at(name).Body;
    };
    // 14 commands and 4 lines for the square: the pen command, the loop, and three per pass of
    // four passes, assuming the loop and each pass count this way.
    says("square.logo", "Выполнено команд: 14, нарисовано линий: 4");
    says("square.logo", "src=\"data:image/png;base64,iVBORw0KGgo");
    says("broken.logo", "<span class=\"lineno\">строка 2:</span> <code>ФАТАЛЬНАЯ ОШИБКА: ");
    says("broken.logo", "«вперед»");
    says("open.logo", "строка 2");
    says("exam.logo", "Похоже на запись задач ЕГЭ: добавьте ключ --exam.");
    says("nul.logo", "нулевой символ");
    says("wide.logo", "UTF-16LE");
    says("fifo.logo", "Not a regular file (a FIFO)");
    says("loop.logo", "Too many levels of symbolic links");
    says("dangling.logo", "No such file or directory");
    says("sub/forever.logo", "Остановлена: не закончилась за 2 с.");
    // The drawing so far, from a child that stopped itself; one that a loaded machine kept
    // from doing so within the grace was ended from outside and has nothing to show.
    const bool foreverDrew =
        cards.at("sub/forever.logo").Body.find("Выполнено команд: 0,") == std::string::npos;
    if (foreverDrew)
        says("sub/forever.logo", "data:image/png");
    if (huge == "drawn")
        says("huge.logo", "нулевой символ");
    // The shortened text of the 200,000-byte word ends with the ellipsis right before the
    // paragraph closes.
    says("long.logo", "…</p>");
    says("\\xC8\\xE2\\xE0\\xED.logo", "Выполнено команд: 14");
    // The pupil's names and words never become markup, and nothing comes from outside.
    EXPECT_EQ(Occurrences(html, "<script"), 1u);
    // One image per drawing: the four drawn cards that never vary, plus huge if it drew, plus
    // forever if it left a drawing; so 4 to 6.
    EXPECT_EQ(Occurrences(html, "<img "),
              (huge == "drawn" ? 6u : 5u) - (foreverDrew ? 0u : 1u)); // the drawings
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // No address with a scheme appears, so the page loads nothing from the network.
    EXPECT_EQ(html.find("http:"), std::string::npos);
    EXPECT_EQ(html.find("https:"), std::string::npos);
    // The page stays valid UTF-8 although some file names are not, since those are shown with
    // escapes.
    EXPECT_TRUE(IsValidUtf8(html));
    // The 60 MB and 200,000-byte inputs must not be copied whole into the page.
    EXPECT_LT(html.size(), 400'000u);
}

// The policy of the page allows its own script and style by their digests, and only those:
// the digests are checked here by the system's sha256sum.
TEST(GalleryCommand, ThePagesPolicyNamesTheDigestsOfItsScriptAndStyle) {
    // A single program is enough: the policy's digests depend only on the page's own script and
    // style.
    TempFolder folder;
    folder.Write("class/square.logo", kSquare);
    const std::string page = (folder / "page.html").string();
    ASSERT_EQ(RunKvirta({"--gallery", (folder / "class").string(), "-o", page}).Code, 0);
    const std::string html = folder.Read("page.html");
    // The text between the first <tag> and </tag>; it assumes the tag is written with no
    // attributes, since it searches for the bare opening form.
    const auto inner = [&](const std::string& tag) {
        const auto begin = html.find("<" + tag + ">") + tag.size() + 2;
        return html.substr(begin, html.find("</" + tag + ">") - begin);
    };
    // The first 64 characters of sha256sum's output are the digest in hex; each pair of them is
    // turned back into one byte before base64.
    const auto digest = [&](const std::string& text) {
        folder.Write("text", text);
        const ProgramRun run = RunProgram("sha256sum", {(folder / "text").string()});
        std::string bytes;
        for (std::size_t i = 0; i + 1 < run.Out.size() && i < 64; i += 2)
            bytes += static_cast<char>(std::stoi(run.Out.substr(i, 2), nullptr, 16));
        return Base64(bytes); // Base64 itself is checked against the standard's vectors
    };
    const std::string script = digest(inner("script"));
    const std::string style = digest(inner("style"));
    // 44 characters is the length of a 32-byte digest in base64, so a short or failed sha256sum
    // run stops the test here.
    ASSERT_EQ(script.size(), 44u);
    EXPECT_NE(html.find("default-src 'none'; img-src data:; style-src 'sha256-" + style +
                        "'; script-src 'sha256-" + script + "'"),
              std::string::npos);
}

// The reference lies inside the class folder too, so that the test can check that it gets no
// pupil's card.
TEST(GalleryCommand, ComparesEveryDrawingWithTheReference) {
    TempFolder folder;
    folder.Write("reference.logo", kSquare);
    folder.Write("class/same.logo", kSquare);
    // The same square drawn the other way round must still match, so the comparison is not tied to
    // the order or direction in which lines were drawn.
    folder.Write("class/anticlockwise.logo", "опустить перо\nнаправо 90\nцикл 4\nвперед 100\n"
                                             "налево 90\nконец цикла\n");
    folder.Write("class/side-missing.logo",
                 "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n");
    // Moves 20 steps before the pen goes down, so the square is right but shifted by (0, 20).
    folder.Write("class/moved.logo", "вперед 20\n" + kSquare);
    folder.Write("class/broken.logo", "вперод\n");
    // The reference inside the folder is not a pupil's program.
    fs::copy_file(folder / "reference.logo", folder / "class" / "reference.logo");
    const std::string page = (folder / "page.html").string();
    const ProgramRun run =
        RunKvirta({"--gallery", (folder / "class").string(), "--reference",
                   (folder / "class" / "reference.logo").string(), "--output", page});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::string html = folder.Read("page.html");
    const std::map<std::string, CardSeen> cards = CardsOf(html);
    std::map<std::string, std::string> statuses;
    for (const auto& [name, seen] : cards)
        statuses[name] = seen.Status;
    // reference.logo is missing from these statuses although it lies in the folder: the reference
    // is left out of the pupils' cards.
    EXPECT_EQ(statuses, (std::map<std::string, std::string>{{"anticlockwise.logo", "matches"},
                                                            {"broken.logo", "rejected"},
                                                            {"moved.logo", "differs"},
                                                            {"same.logo", "matches"},
                                                            {"side-missing.logo", "differs"}}));
    EXPECT_NE(cards.at("moved.logo").Body.find("верно, но сдвинуто на (0, 20)"), std::string::npos);
    EXPECT_NE(cards.at("side-missing.logo").Body.find("не хватает линий на 100 шагов"),
              std::string::npos);
    EXPECT_EQ(SummaryOf(html).at("matches"), 2);
    EXPECT_EQ(SummaryOf(html).at("differs"), 2);
    // The reference has a card of its own, with id "reference", which CardsOf does not collect.
    EXPECT_NE(html.find("<article class=\"card drawn\" id=\"reference\">"), std::string::npos);
}

// A target file as the reference: its drawing is what every program is compared with, and its
// card shows that drawing; a program file that holds a target is known by its first line.
TEST(GalleryCommand, ATargetFileIsAReferenceAsItsDrawing) {
    // The target file: a header, a task line, four lines of the square given as endpoints, colour
    // and width, and an end marker.
    TempFolder folder;
    const std::string target = "Kvirta target 1\n"
                               "task: Квадрат со стороной 100.\n"
                               "line 0 0 0 100 #000000 2\n"
                               "line 0 100 100 100 #000000 2\n"
                               "line 100 100 100 0 #000000 2\n"
                               "line 100 0 0 0 #000000 2\n"
                               "end\n";
    folder.Write("class/square.kvtarget", target);
    // The same target text under a .logo name, so it is walked as a program unless it is itself
    // the reference.
    folder.Write("class/target.logo", target);
    folder.Write("class/same.logo", kSquare);
    folder.Write("class/side-missing.logo",
                 "опустить перо\nцикл 3\nвперед 100\nнаправо 90\nконец цикла\n");
    folder.Write("class/moved.logo", "вперед 20\n" + kSquare);
    const std::string page = (folder / "page.html").string();
    // Both the .kvtarget file and the .logo copy must serve as the same reference.
    for (const char* reference : {"square.kvtarget", "target.logo"}) {
        SCOPED_TRACE(reference);
        const ProgramRun run = RunKvirta({"--gallery", (folder / "class").string(), "--reference",
                                          (folder / "class" / reference).string(), "--output",
                                          page});
        ASSERT_EQ(run.Code, 0) << run.Err;
        const std::string html = folder.Read("page.html");
        const std::map<std::string, CardSeen> cards = CardsOf(html);
        std::map<std::string, std::string> statuses;
        for (const auto& [name, seen] : cards)
            statuses[name] = seen.Status;
        std::map<std::string, std::string> expected{{"moved.logo", "differs"},
                                                    {"same.logo", "matches"},
                                                    {"side-missing.logo", "differs"}};
        // The other copy of the target, as a program, does not compile.
        if (std::string(reference) == "square.kvtarget")
            expected["target.logo"] = "rejected";
        EXPECT_EQ(statuses, expected);
        EXPECT_NE(cards.at("moved.logo").Body.find("верно, но сдвинуто на (0, 20)"),
                  std::string::npos);
        // Only the text of the reference card, up to its closing tag, is searched below.
        const std::size_t card = html.find("<article class=\"card drawn\" id=\"reference\">");
        ASSERT_NE(card, std::string::npos);
        const std::string referenceCard = html.substr(card, html.find("</article>", card) - card);
        EXPECT_NE(referenceCard.find(reference), std::string::npos);
        EXPECT_NE(referenceCard.find("data:image/png;base64,"), std::string::npos) << referenceCard;
        // Nothing was run: no commands and no time are reported for it.
        EXPECT_NE(referenceCard.find("файл образца"), std::string::npos) << referenceCard;
        EXPECT_NE(referenceCard.find("Линий в образце: 4"), std::string::npos) << referenceCard;
        EXPECT_EQ(referenceCard.find("Выполнено команд"), std::string::npos) << referenceCard;
    }
}

// 10,000 files in one folder: even numbers get a valid one-line program and odd ones a misspelt
// command, so exactly half are drawn and half rejected.
TEST(GalleryCommand, TenThousandFilesInOneFolder) {
    TempFolder folder;
    for (int i = 0; i < 10000; ++i)
        folder.Write("class/many/p" + std::to_string(i) + ".logo",
                     i % 2 == 0 ? "вперед " + std::to_string(i) + "\n" : "вперод\n");
    const std::string page = (folder / "page.html").string();
    const ProgramRun run = RunKvirta({"--gallery", (folder / "class").string(), "-o", page});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Err.find("kvirta: 10000/10000\n"), std::string::npos);
    const std::map<std::string, int> summary = SummaryOf(folder.Read("page.html"));
    EXPECT_EQ(summary.at("drawn"), 5000);
    EXPECT_EQ(summary.at("rejected"), 5000);
    EXPECT_EQ(summary.at("all"), 10000);
}

// A file and a folder that the user may not read, as a user that file permissions bind.
TEST(GalleryCommand, UnreadableFileAndFolderAreListed) {
    // The body below runs only when this helper returns false.
    if (testing_support::RunCurrentTestUnprivileged())
        return;
    TempFolder folder;
    folder.Write("class/square.logo", kSquare);
    folder.Write("class/secret.logo", kSquare);
    folder.Write("class/closed/inside.logo", kSquare);
    // Removing every permission from the file and from the folder makes both fail to open for a
    // user that permissions bind.
    fs::permissions(folder / "class" / "secret.logo", fs::perms::none);
    fs::permissions(folder / "class" / "closed", fs::perms::none);
    const std::string page = (folder / "page.html").string();
    const ProgramRun run = RunKvirta({"--gallery", (folder / "class").string(), "-o", page});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::map<std::string, CardSeen> cards = CardsOf(folder.Read("page.html"));
    // Three cards: the readable program, the file that cannot be read, and one for the closed
    // folder itself; nothing inside that folder is listed.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards.at("secret.logo").Status, "unreadable");
    EXPECT_NE(cards.at("secret.logo").Body.find("Permission denied"), std::string::npos);
    EXPECT_EQ(cards.at("closed").Status, "unreadable");
    EXPECT_NE(cards.at("closed").Body.find("The folder cannot be read: Permission denied"),
              std::string::npos);
    EXPECT_EQ(cards.at("square.logo").Status, "drawn");
}

TEST(GalleryCommand, AFolderOrOutputThatCannotBeUsedIsExitTwo) {
    TempFolder folder;
    folder.Write("class/a.logo", kSquare);
    folder.Write("broken.logo", "вперод\n");
    folder.Write("file.txt", "x");
    const std::string c = (folder / "class").string();
    const std::string page = (folder / "page.html").string();
    // One failing command line and the text its error output must hold.
    struct Case {
        const char* Title;
        std::vector<std::string> Args;
        std::string Error;
    };
    // Each case must end with exit code 2, print its error and leave no page behind.
    const std::vector<Case> cases = {
        {"NoSuchFolder", {"--gallery", (folder / "none").string(), "-o", page}, "not a folder"},
        {"AFileForTheFolder", {"--gallery", (folder / "file.txt").string(), "-o", page},
         "not a folder"},
        {"OutputOntoAProgram", {"--gallery", c, "-o", (folder / "class" / "a.logo").string()},
         "It is one of the program files of the folder"},
        {"OutputOntoTheReference",
         {"--gallery", c, "-o", (folder / "broken.logo").string(), "--reference",
          (folder / "broken.logo").string()},
         "cannot write"},
        {"ReferenceMissing", {"--gallery", c, "-o", page, "--reference", (folder / "no.logo").string()},
         "the reference cannot be used"},
        {"ReferenceRejected",
         {"--gallery", c, "-o", page, "--reference", (folder / "broken.logo").string()},
         "the reference cannot be used"},
        {"OutputIsAFolder", {"--gallery", c, "-o", c}, "the output names a folder"},
        {"ReferenceTargetMalformed",
         {"--gallery", c, "-o", page, "--reference", (folder / "bad.kvtarget").string()},
         "bad.kvtarget: line 2: a colour is written as # and six hexadecimal digits"},
        {"ReferenceTargetWithoutLines",
         {"--gallery", c, "-o", page, "--reference", (folder / "empty.kvtarget").string()},
         "empty.kvtarget: it holds no line"},
    };
    folder.Write("bad.kvtarget", "Kvirta target 1\nline 0 0 0 100 black 2\nend\n");
    folder.Write("empty.kvtarget", "Kvirta target 1\nend\n");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Title);
        const ProgramRun run = RunKvirta(test.Args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_NE(run.Err.find(test.Error), std::string::npos) << run.Err;
        EXPECT_FALSE(fs::exists(page));
    }
    // The cases that aimed the output at a program or at the reference left those files as they
    // were.
    EXPECT_EQ(folder.Read("class/a.logo"), kSquare);
    EXPECT_EQ(folder.Read("broken.logo"), "вперод\n");
}

} // namespace
} // namespace kvirta

namespace kvirta {
namespace {

// The help's worked example, run: the reference is the program the page shows, and each
// pupil's result is what the page says of it.
TEST(GalleryCommand, TheHelpsExampleGivesWhatTheHelpSays) {
    // The square exactly as the help shows it, its comment line included; the help's block is
    // compared with it byte for byte.
    const std::string square = "{ Квадрат со стороной 100 }\nопустить перо\nцикл 4\n  вперед 100\n"
                               "  направо 90\nконец цикла\n";
    // Both help pages, in Russian and in English, must hold the same example program and the same
    // command line.
    for (const char* page : {"gallery.html", "en/gallery.html"}) {
        const std::string help =
            testing_support::ReadWholeFile(fs::path(KVIRTA_SOURCE_DIR) / "data" / "Help" / page);
        const auto begin = help.find("<pre class=\"code\">");
        ASSERT_NE(begin, std::string::npos) << page;
        const auto start = begin + std::string("<pre class=\"code\">").size();
        // The block ends with </pre> and holds no last newline, so one is added before the
        // comparison.
        const std::string reference = help.substr(start, help.find("</pre>", start) - start) + "\n";
        EXPECT_EQ(reference, square) << page;
        EXPECT_NE(help.find("kvirta --gallery 7б --reference квадрат.logo --output 7б.html"),
                  std::string::npos);
    }
    TempFolder folder;
    folder.Write("квадрат.logo", square);
    // Two sides drawn as two halves of 50 must match the reference, so lines joined end to end
    // count as one.
    folder.Write("7б/иванов.logo",
                 "опустить перо\nцикл 4\n  вперед 50\n  вперед 50\n  направо 90\nконец цикла\n");
    folder.Write("7б/кузнецова.logo",
                 "опустить перо\nнаправо 90\nцикл 4\n  вперед 100\n  налево 90\nконец цикла\n");
    // Three sides only: the card must name the missing 100 steps and the area where they lie.
    folder.Write("7б/петрова.logo", "опустить перо\nцикл 3\n  вперед 100\n  направо 90\nконец цикла\n");
    // The loop's end is misspelt, so this program is rejected and the card suggests the right
    // words.
    folder.Write("7б/сидоров.logo", "опустить перо\nцикл 4\n  вперед 100\n  направо 90\nконец цикл\n");
    // Moves 50 steps with the pen up before the square, so it is right but shifted by (0, 50).
    folder.Write("7б/смирнов.logo", "поднять перо\nвперед 50\n" + kSquare);
    testing_support::RunSettings russian;
    // The Russian locale is set and the variables that would override LANG are emptied, so the
    // page's texts come out in Russian as the checks below expect.
    russian.Environment = {{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
    const ProgramRun run =
        RunKvirta({"--gallery", (folder / "7б").string(), "--reference",
                   (folder / "квадрат.logo").string(), "--output", (folder / "7б.html").string()},
                  russian);
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::map<std::string, CardSeen> cards = CardsOf(folder.Read("7б.html"));
    // Five cards, one per program of the class folder; the reference lies outside it.
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(cards.at("иванов.logo").Status, "matches");
    EXPECT_EQ(cards.at("кузнецова.logo").Status, "matches");
    EXPECT_EQ(cards.at("петрова.logo").Status, "differs");
    EXPECT_NE(cards.at("петрова.logo")
                  .Body.find("не совпадает: не хватает линий на 100 шагов в области (0, 0)–(100, 0)"),
              std::string::npos);
    EXPECT_NE(cards.at("смирнов.logo").Body.find("верно, но сдвинуто на (0, 50)"), std::string::npos);
    EXPECT_EQ(cards.at("сидоров.logo").Status, "rejected");
    EXPECT_NE(cards.at("сидоров.logo").Body.find("Может быть, «конец цикла»?"), std::string::npos);
}

} // namespace
} // namespace kvirta
