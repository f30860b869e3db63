// What the gallery learns about one program file: its diagnostics and hints, how its run
// ended, its picture and how it compares with the reference. Made in a child process and sent
// back to the page as bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DiagnosticHints.h"
#include "LogoTrail.h"

namespace kvirta {

/// How a program file fared, from best to worst for the summary.
enum class CardStatus {
    Matches,      ///< ran to its end and draws the reference's drawing
    Differs,      ///< ran to its end and draws something else
    Drawn,        ///< ran to its end; there is no reference to compare with
    Rejected,     ///< the compiler rejected it
    RunTimeError, ///< the run ended with a run-time error
    TimedOut,     ///< stopped by the timeout
    Unreadable,   ///< the file could not be read (or is no file to run)
    Failed,       ///< the run ran out of memory, crashed or failed otherwise
};
inline constexpr int kCardStatusCount = 8;

/// A diagnostic as a card shows it.
struct CardDiagnostic {
    std::string Text; ///< the line as the compiler gives it, UTF-8 (shortened when very long)
    std::string Hint; ///< the hint under it, UTF-8; empty for none
    int Line = 0;     ///< 1-based line it points at; 0 when none
};

struct GalleryCard {
    std::string Name; ///< the file's name relative to the folder (bytes, any encoding)
    CardStatus Status = CardStatus::Drawn;
    /// Why it did not run or what stopped it: the reader's reason, the run-time error (UTF-8),
    /// the failure. Empty for a run that ended well.
    std::string Reason;
    bool Exam = false;                       ///< compiled in exam notation
    std::vector<CardDiagnostic> Diagnostics; ///< the first kMaxCardDiagnostics
    std::uint64_t DiagnosticCount = 0;       ///< all of them
    std::string ExamOffer;                   ///< the offer of exam notation, when it would do
    std::uint64_t CommandsRun = 0;
    std::uint64_t Segments = 0;  ///< lines drawn
    bool TrailTruncated = false; ///< more lines were drawn than are kept (and compared)
    bool Fitted = false;         ///< the drawing leaves the field: the picture is reduced
    bool Target = false;         ///< a target file's drawing: nothing was run
    double Seconds = 0;          ///< the time of its child, compile and run and picture
    std::string Png;             ///< the picture; empty when nothing was drawn
    bool Compared = false;       ///< a reference was given and the run ended well
    std::string MatchText;       ///< what the comparison says, in the page's language
    std::string MatchJson;       ///< the comparison as JSON
    std::vector<TrailSegment> Drawing; ///< kept only for the reference
};

/// Most diagnostics a card shows, and the most bytes of each line.
inline constexpr std::size_t kMaxCardDiagnostics = 30;
inline constexpr std::size_t kMaxCardLineBytes = 400;

/// What every program of one gallery is run with.
struct GallerySettings {
    bool Exam = false;
    std::optional<std::string> IncludeDir;
    double TimeoutSeconds = 5;
    HintLanguage Language = HintLanguage::Russian;
    /// The reference's drawing; null when there is none.
    const std::vector<TrailSegment>* Reference = nullptr;
    /// Keep the drawing's segments in the card (for the reference).
    bool KeepDrawing = false;
};

/// The field the programs run on and the size of the pictures on the page.
inline constexpr int kFieldWidth = 800;
inline constexpr int kFieldHeight = 600;
inline constexpr int kPictureWidth = 400;
inline constexpr int kPictureHeight = 300;
/// Most lines kept for the picture and the comparison: far more than a lesson's drawing has,
/// and few enough to draw within the grace after a runaway program's time is up.
inline constexpr std::size_t kGalleryTrailLimit = 250'000;

/// Compiles and runs the program file at `path` and makes its card (Name left empty).
/// Nothing the file holds makes this throw, except for running out of memory.
GalleryCard ExamineProgram(const std::string& path, const GallerySettings& settings);

/// The card of a target file's drawing given as the reference: drawn, nothing run, its picture
/// made as a program's would be (Name left empty).
GalleryCard TargetCard(const std::vector<TrailSegment>& drawing);

/// The card as bytes, and back; Decode returns nothing for bytes that are not a whole card.
std::string EncodeCard(const GalleryCard& card);
std::optional<GalleryCard> DecodeCard(const std::string& bytes);

/// `text` shortened to at most `maxBytes` bytes of valid UTF-8 (malformed bytes as "?"), with
/// "…" at the end when something was cut.
std::string ShortenedUtf8(const std::string& text, std::size_t maxBytes);

} // namespace kvirta
