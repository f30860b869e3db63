// Hints under the diagnostics: the line and the word where the fault most likely is, and what
// to write instead. The diagnostics themselves stay exactly as the compilers give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CompileProgram.h"
#include "CustomCompiler.h"

namespace kvirta {

enum class HintLanguage { Russian, English };

/// The language of a POSIX locale name ("en_US.UTF-8", "ru_RU.UTF-8", "C"): English for an
/// English locale, Russian for any other (the window decides the same way).
HintLanguage HintLanguageOfLocale(std::string_view locale);

/// The texts of the included files of one compilation, by their paths as opened.
using IncludedSources = std::map<std::string, ProgramSource>;

/// A diagnostic as the hints take it.
struct DiagnosticToHint {
    std::string Text;   ///< the line as the compiler gave it (Windows-1251), or the text of
                        ///< a number out of range ("'99999999999' is not a valid integer value")
    int Line = 0;       ///< the line it stands on
    MessagePlace Place; ///< where it was raised
    /// The included files that the place names (see MessagePlace's ...InFile); may be null.
    std::shared_ptr<const IncludedSources> Files;
    /// The subroutines the compilation declared (Windows-1251), those of included files
    /// among them; may be null.
    std::shared_ptr<const std::vector<std::string>> Subroutines;
};

/// What the hints know besides the diagnostic.
struct HintContext {
    bool Exam = false;     ///< the program was compiled in exam notation
    /// The offer to switch exam notation on (UTF-8), for a program that the turtle language
    /// rejects and exam notation accepts (see CompilesInExamNotation); empty otherwise.
    std::string ExamOffer;
    HintLanguage Language = HintLanguage::Russian;
};

/// Which case a hint comes from.
enum class HintKind {
    LikelyWord,            ///< a word close to a keyword or a declared subroutine
    YoInKeyword,           ///< "ё" in a keyword
    LatinLetter,           ///< a Latin letter that looks like a Cyrillic one inside a word
    LetterInNumber,        ///< О, З or б inside a number
    SubroutineWithoutCall, ///< a declared subroutine's name without "вызвать"
    NumberTooLarge,        ///< a number over the limit
    BlockOpen,             ///< a loop or subroutine left open
    NulByte,               ///< a NUL byte inside the text
    OddCharacter,          ///< an invisible or look-alike character
    NumberWithExponent,    ///< exam notation: "1e12"
    ExamNotation,          ///< the program is valid exam notation
    AsItStands,            ///< the line and the word, no guess
};

struct DiagnosticHint {
    HintKind Kind = HintKind::AsItStands;
    int Line = 0;          ///< 1-based line of the place pointed at; 0 when there is none
    int Column = 0;        ///< 1-based column of the word (characters of its line); 0: none
    int Length = 0;        ///< the word's length in characters; 0 for a place without width
    std::size_t Begin = 0; ///< the word's bytes in the program text (one byte a character)
    std::size_t End = 0;
    std::string Text;      ///< the sentence, UTF-8
    /// The section of the help page of common mistakes that shows this hint (its anchor,
    /// "typo").
    std::string Topic;
    /// For a place inside an included file: the file (its path as opened) and the 1-based
    /// line and column of the place there. Line is then the line of the directive in the
    /// program, and Column, Length, Begin and End are 0.
    std::string File;
    int FileLine = 0;
    int FileColumn = 0;
};

/// The anchors of the help page of common mistakes that the hints name as their Topic.
const std::vector<std::string>& HintTopics();

/// The hints of one program text: the text is read once (its lines, its declared
/// subroutines) for any number of diagnostics.
class DiagnosticHints {
public:
    DiagnosticHints(const ProgramSource& source, HintContext context);
    ~DiagnosticHints();
    DiagnosticHints(const DiagnosticHints&) = delete;
    DiagnosticHints& operator=(const DiagnosticHints&) = delete;

    /// The hint under one diagnostic.
    DiagnosticHint For(const DiagnosticToHint& diagnostic) const;
    /// What no diagnostic says: see TextHint.
    std::optional<DiagnosticHint> ForText() const;

private:
    struct Prepared;
    std::unique_ptr<Prepared> prepared_;
};

/// The hint under one diagnostic of `source`.
DiagnosticHint HintForDiagnostic(const ProgramSource& source, const DiagnosticToHint& diagnostic,
                                 const HintContext& context);

/// The diagnostics of a compilation as the hints take them: each line of compiler.Messages,
/// then, for a number out of range, its text at the compiler's current token.
std::vector<DiagnosticToHint> DiagnosticsToHint(const TLogoCompiler& compiler,
                                                const CompileResult& result);

/// A line of what a compilation says with the hints: a diagnostic as the compiler showed it
/// with the hint under it, or the hint alone of what the text itself hides.
struct HintedDiagnostic {
    bool OfText = false; ///< the text's own hint, under no diagnostic: Message and Line empty
    std::string Message; ///< the line of compiler.MessagesShown, or the result's message
    int Line = 0;        ///< the line the diagnostic stands on
    DiagnosticHint Hint;
};

/// The first `most` diagnostics of a compilation of `source`, each with its hint, then the
/// hint of a NUL byte that none of them told. `count`, when given, gets the number of all the
/// diagnostics.
std::vector<HintedDiagnostic>
HintedDiagnostics(const TLogoCompiler& compiler, const CompileResult& result,
                  const ProgramSource& source, const HintContext& context,
                  std::size_t most = SIZE_MAX, std::size_t* count = nullptr);

/// What no diagnostic says: a NUL byte inside a turtle program, where the language quietly
/// takes the program to end. Nothing for exam notation, which reports the byte itself.
std::optional<DiagnosticHint> TextHint(const ProgramSource& source, const HintContext& context);

} // namespace kvirta
