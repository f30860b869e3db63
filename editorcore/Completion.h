// The completion list of the program editor without its window: the entries, their display
// markup, the completion list file, the rebuild from the program text, the typed word and
// the matching of entries against it. All texts are Windows-1251 unless said otherwise.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CompileProgram.h"

namespace kvirta {

/// The characters that end the word typed before the caret and, typed while the list is
/// open, complete with the selected entry.
inline constexpr std::string_view kCompletionEndOfTokenChars = "()[]. ;";

/// Display text of a subroutine entry, UTF-8; "%s" stands for the name.
inline constexpr std::string_view kSubroutineDisplayFormatUtf8 =
    "\\color{clNavy}подпрограмма \\column{}"
    "\\color{clWindowText}\\style{+B}%s\\style{-B}\\color{clGray};";

/// The first column of the list is as wide as this text, UTF-8.
inline constexpr std::string_view kCompletionFirstColumnTextUtf8 = "подпрограмма ";

/// One piece of a display text drawn in one colour and weight within one column.
struct DisplayRun {
    std::string Text;
    /// Colour name as written in the markup ("clNavy", ...); the window text colour at first.
    std::string Color = "clWindowText";
    bool Bold = false;
    /// 0 for the first column; each "\column{}" moves to the next.
    int Column = 0;

    bool operator==(const DisplayRun&) const = default;
};

/// Splits a display text into runs. The markup: "\color{NAME}" switches the colour,
/// "\style{+B}" and "\style{-B}" switch bold on and off, "\column{}" starts the next column.
/// A backslash that starts none of these is text. Runs with no text are left out. The markup
/// is plain ASCII, so the function serves Windows-1251 and UTF-8 texts alike.
std::vector<DisplayRun> ParseDisplayMarkup(std::string_view display);

/// One entry of the completion list.
struct CompletionEntry {
    /// Replaces the typed word when the entry is chosen; matched against the typed word.
    std::string Insert;
    /// The line shown in the list, in the display markup.
    std::string Display;
    /// False for an insert text without a display text: such an entry is never shown.
    bool HasDisplay = true;

    bool operator==(const CompletionEntry&) const = default;
};

/// Display text of the entry of subroutine `name`.
std::string SubroutineDisplayText(std::string_view name);
/// Insert text of the entry of subroutine `name`: "вызвать " + name + ";".
std::string SubroutineInsertText(std::string_view name);

/// The entries of the completion list, in the order they are shown.
class CompletionList {
public:
    /// Empties the list.
    void ClearProposals();
    /// Appends the entry of a subroutine: a complete call of it.
    void AddSubroutineProposal(std::string_view name);
    /// Appends an entry.
    void Add(std::string insert, std::string display);
    /// Appends an insert text without display text (never shown).
    void AddInsertOnly(std::string insert);
    /// Appends the entries of a completion list file: its lines in pairs, insert text first,
    /// display text second; blank lines count; an odd last line is an insert text without
    /// display. `path` is UTF-8. Throws std::runtime_error when the file cannot be read.
    void LoadCompletionFile(const std::string& path);
    /// Appends the entries of the text of a completion list file (as LoadCompletionFile).
    void LoadCompletionText(std::string_view text);

    const std::vector<CompletionEntry>& Entries() const { return entries_; }
    /// Indices of the shown entries whose insert text begins with `typedWord`, ignoring case
    /// (Latin and Cyrillic letters fold), in list order. An empty word matches every entry.
    std::vector<std::size_t> Matching(std::string_view typedWord) const;

private:
    std::vector<CompletionEntry> entries_;
};

/// Rebuilds `list` for a program: compiles `source` with a compiler of its own (no
/// diagnostics are shown anywhere) and, whether the compilation succeeds or stops with an
/// error, empties the list, adds an entry for every subroutine declared so far, then the
/// entries of the completion list file `completionFile` (UTF-8 path). Any failure on the way
/// (a fatal diagnostic, a missing include or list file) ends the rebuild silently with the
/// entries added until then. `includeDir` is the compiler's include folder (UTF-8, ending
/// with '/').
void RebuildCompletionList(CompletionList& list, const ProgramSource& source,
                           const std::string& includeDir, const std::string& completionFile);

/// The Windows-1251 text of a completion list or template file (UTF-8 path), read as program
/// files are (ReadFileBytes, DecodeProgramBytes) but at most kMaxSmallFileBytes. Throws
/// std::runtime_error when the file is missing, not a regular file, too large or unreadable.
std::string ReadListFile(const std::string& path);

/// The lines of a list file's text: lines end with CR LF, LF or CR; a line break at the end
/// of the text ends the last line and starts none.
std::vector<std::string> SplitListLines(std::string_view text);

/// True for a character that ends the typed word: a blank or control character (code 0..32)
/// or one of kCompletionEndOfTokenChars.
bool IsCompletionWordBreak(char c);

/// Start of the word typed before the caret: `textBeforeCaret` is the line up to the caret;
/// the result is the index where the run of characters before the caret begins that holds no
/// word break. Equal to textBeforeCaret.size() when the word is empty.
std::size_t TypedWordStart(std::string_view textBeforeCaret);

} // namespace kvirta
