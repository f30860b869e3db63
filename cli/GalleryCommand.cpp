// kvirta --gallery: every program file under a folder run in a child process of its own, a
// few at a time, and the page of their cards written once all have ended.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "CheckCommand.h"
#include "ChildBatch.h"
#include "CommandDeadline.h"
#include "CommandLine.h"
#include "GalleryCard.h"
#include "GalleryPage.h"
#include "ProgramFolder.h"
#include "SourceFile.h"
#include "TargetFileInput.h"

namespace kvirta {
namespace {

/// Most program files one page shows; the others are counted.
constexpr std::size_t kMaxGalleryFiles = 20000;
/// The memory each program may take beyond what its process starts with.
constexpr std::size_t kProgramMemoryBytes = std::size_t{1} << 30;

// Why a child gave no card, in the page's language.
std::string ChildFailure(const ChildResult& result, bool english) {
    // Gives a reason for each way a child can end without a card. Failed, and any other ending,
    // uses the generic wording with the child's detail; TimedOut does not reach here, because
    // CardOf handles it first.
    switch (result.End) {
    case ChildEnd::OutOfMemory:
        return english ? "The program ran out of memory (the limit is 1 GB) and was stopped"
                       : "Программе не хватило памяти (предел 1 ГБ), она остановлена";
    case ChildEnd::TooMuchOutput:
        return english ? "The program's results were too large to show"
                       : "Результаты программы слишком велики, чтобы их показать";
    case ChildEnd::Crashed:
        return (english ? "The run crashed: " : "Выполнение завершилось сбоем: ") + result.Detail;
    case ChildEnd::NotStarted:
        return (english ? "The program could not be started: "
                        : "Программу не удалось запустить: ") +
               result.Detail;
    case ChildEnd::Failed:
    case ChildEnd::Finished:
    case ChildEnd::TimedOut:
        break;
    }
    return (english ? "The run failed: " : "Выполнение не удалось: ") + result.Detail;
}

// The card of a child's result: its own card, or one that says how the child ended.
GalleryCard CardOf(ChildResult&& result, bool english) {
    // A finished child's output is used only if it decodes as a whole card; otherwise the child is
    // treated as failed.
    if (result.End == ChildEnd::Finished)
        if (std::optional<GalleryCard> card = DecodeCard(result.Output))
            return std::move(*card);
    GalleryCard card;
    // A card made here keeps the child's own time, since the child sent no Seconds of its own.
    card.Seconds = result.Seconds;
    if (result.End == ChildEnd::TimedOut) {
        card.Status = CardStatus::TimedOut;
        return card;
    }
    card.Status = CardStatus::Failed;
    // A child that finished but whose bytes do not decode is reported as a failure whose detail
    // says its results were cut short.
    if (result.End == ChildEnd::Finished)
        result = {ChildEnd::Failed, {}, 0, english ? "its results were cut short" : "результаты неполны", 0};
    card.Reason = ChildFailure(result, english);
    return card;
}

// Progress on standard error: rewritten in place on a terminal, otherwise a line now and
// then and the last one.
class Progress {
public:
    // Output style is chosen once from whether standard error is a terminal.
    explicit Progress(std::size_t total) : total_(total), terminal_(::isatty(STDERR_FILENO) == 1) {}
    void Step() {
        ++done_;
        const auto now = std::chrono::steady_clock::now();
        // Updates are throttled to every 100 ms on a terminal and every second otherwise. The
        // final step, when done equals total, is always printed and always ends the line.
        if (done_ < total_ && now - last_ < (terminal_ ? std::chrono::milliseconds(100)
                                                        : std::chrono::milliseconds(1000)))
            return;
        last_ = now;
        std::cerr << (terminal_ ? "\r" : "") << "kvirta: " << done_ << "/" << total_
                  << (terminal_ && done_ < total_ ? "" : "\n") << std::flush;
    }

private:
    std::size_t total_;
    std::size_t done_ = 0;
    bool terminal_;
    std::chrono::steady_clock::time_point last_{};
};

bool SameFile(const FolderEntry& entry, const FileStamp& stamp) {
    // Compares device and inode, so the same file is found under any name or link. A stamp that is
    // not a regular file, such as an output that does not exist yet, matches nothing.
    return stamp.Regular && entry.Device == stamp.Device && entry.Inode == stamp.Inode;
}

} // namespace

int RunGalleryCommand(const CommandLineOptions& options) {
    const std::string& folder = options.File;
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
        std::cerr << "kvirta: not a folder: " << folder << '\n';
        return kExitUsage;
    }
    // The folder must be both readable and searchable (R_OK | X_OK) to list its files and open
    // them.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        std::cerr << "kvirta: the folder cannot be read: " << folder << '\n';
        return kExitUsage;
    }
    // The output is checked before any program runs, so a page that could not be written does not
    // cost a whole run.
    if (const WriteResult refused = CheckWritableTarget(options.Output, options.Reference);
        !refused.Ok()) {
        std::cerr << "kvirta: cannot write " << options.Output << ": " << refused.Reason << '\n';
        return kExitUsage;
    }

    FolderListing listing = ListProgramFiles(folder, kMaxGalleryFiles);
    const FileStamp output = StampOf(options.Output);
    // Refuses to write the page over one of the programs it would show.
    for (const FolderEntry& entry : listing.Entries)
        if (SameFile(entry, output)) {
            std::cerr << "kvirta: cannot write " << options.Output
                      << ": It is one of the program files of the folder\n";
            return kExitUsage;
        }

    const HintLanguage language = ProcessLanguage();
    const bool english = language == HintLanguage::English;
    GallerySettings settings;
    settings.Exam = options.Exam;
    settings.IncludeDir = options.IncludeDir;
    // A timeout of zero or less from the command line becomes the default of 5 seconds per
    // program.
    settings.TimeoutSeconds = options.TimeoutSeconds > 0 ? options.TimeoutSeconds : 5;
    settings.Language = language;
    ChildLimits limits;
    // A child's limit is the program's timeout plus CommandDeadline's grace, rounded up to whole
    // milliseconds. This leaves the child time to stop, draw its picture and send its card after
    // its own timeout.
    limits.Time = std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::duration<double>(settings.TimeoutSeconds) + CommandDeadline::kGrace);
    limits.MemoryBytes = kProgramMemoryBytes;
    // Zero or a negative --jobs means one child per available processor.
    const int jobs = options.Jobs > 0 ? options.Jobs : AvailableProcessors();

    GalleryPageContent content;
    content.Folder = folder;
    content.Skipped = listing.Skipped;
    content.TimeoutSeconds = settings.TimeoutSeconds;
    content.Language = language;

    // The reference (a program runs first, as the pupils' programs do; a target file is read) goes
    // to every child as its drawing.
    std::vector<TrailSegment> reference;
    const TargetInput target =
        options.Reference.empty()
            ? TargetInput::NotTarget
            : ReadTargetInput(options.Reference, "the reference target file", reference, std::cerr);
    // A reference that is a target file but cannot be read ends the command. An empty reference
    // option counts as no target, and any other reference is run as a program below.
    if (target == TargetInput::Refused)
        return kExitUsage;
    if (target == TargetInput::Read) {
        // Its drawing is the reference as it stands: nothing to run.
        if (reference.size() > kGalleryTrailLimit) {
            std::cerr << "kvirta: the reference target file cannot be used: " << options.Reference
                      << ": it holds more than " << kGalleryTrailLimit
                      << " lines, more than the gallery compares\n";
            return kExitUsage;
        }
        GalleryCard card = TargetCard(reference);
        card.Name = options.Reference;
        content.Reference = std::move(card);
        settings.Reference = &reference;
    } else if (!options.Reference.empty()) {
        // The reference runs alone, in one child, with the pupils' limits, and with KeepDrawing so
        // that its segments come back in the card. Its own settings have no reference, so a good
        // run ends as Drawn.
        GallerySettings own = settings;
        own.KeepDrawing = true;
        GalleryCard card;
        RunInChildren(
            1, 1, limits,
            [&](std::size_t) { return EncodeCard(ExamineProgram(options.Reference, own)); },
            [&](std::size_t, ChildResult&& result) { card = CardOf(std::move(result), english); });
        // Anything other than Drawn, including a run whose drawing is empty, makes the reference
        // unusable and ends the command before any pupil's program runs.
        if (card.Status != CardStatus::Drawn) {
            std::cerr << "kvirta: the reference cannot be used: " << options.Reference << ": "
                      << (card.Status == CardStatus::Rejected   ? "the compiler rejects it"
                          : card.Status == CardStatus::TimedOut ? "its run did not end in time"
                          : card.Reason.empty()                 ? "its run failed"
                                                                : card.Reason)
                      << '\n';
            return kExitUsage;
        }
        // The drawing moves into `reference`, which settings.Reference points at and which must
        // outlive every pupil's run. The card shown for the reference does not keep the segments.
        reference = std::move(card.Drawing);
        card.Drawing.clear();
        card.Name = options.Reference;
        content.Reference = std::move(card);
        settings.Reference = &reference;
    }
    if (!options.Reference.empty()) {
        // The reference in the folder is not one of the pupils' programs.
        const FileStamp stamp = StampOf(options.Reference);
        // Removes the reference by device and inode, so it is not shown as a pupil's program even
        // when it lies in the folder under another path.
        std::erase_if(listing.Entries, [&](const FolderEntry& e) { return SameFile(e, stamp); });
    }

    // Entries that are not files to run get their card at once; the others a child each.
    content.Cards.resize(listing.Entries.size());
    // Maps each child's index k to its card's index in content.Cards.
    std::vector<std::size_t> toRun;
    for (std::size_t i = 0; i < listing.Entries.size(); ++i) {
        GalleryCard& card = content.Cards[i];
        card.Name = listing.Entries[i].Name;
        if (listing.Entries[i].Refusal.empty()) {
            toRun.push_back(i);
            continue;
        }
        card.Status = CardStatus::Unreadable;
        card.Reason = listing.Entries[i].Refusal;
    }
    Progress progress(toRun.size());
    // Up to `jobs` children run at once, each encoding its card as bytes. The results callback
    // places each card by its index, so the page keeps listing order whatever order the children
    // end in.
    RunInChildren(
        toRun.size(), jobs, limits,
        [&](std::size_t k) {
            return EncodeCard(ExamineProgram(listing.Entries[toRun[k]].Path, settings));
        },
        [&](std::size_t k, ChildResult&& result) {
            GalleryCard& card = content.Cards[toRun[k]];
            // CardOf returns a card with no name, so the name set above is saved and restored.
            std::string name = std::move(card.Name);
            card = CardOf(std::move(result), english);
            card.Name = std::move(name);
            progress.Step();
        });

    // The page is built and written only after every child has ended.
    const std::string page = GalleryPageHtml(content);
    const WriteResult written = WriteFileSafely(options.Output, page, options.Reference);
    if (!written.Ok()) {
        std::cerr << "kvirta: cannot write " << options.Output << ": " << written.Reason << '\n';
        return kExitUsage;
    }
    const std::vector<std::size_t> counts = StatusCounts(content);
    std::cerr << "kvirta: " << content.Cards.size() << " programs, "
              << page.size() / 1024 << " kB: " << options.Output << '\n';
    (void)counts;
    return kExitOk;
}

} // namespace kvirta
