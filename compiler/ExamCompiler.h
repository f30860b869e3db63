// The compiler of exam notation: turtle and drawer tasks typed as the state exams print them
// ("Повтори 4 [Вперёд 10 Направо 90]", "Повтори 3 раз Сместиться на (1, -2) Конец"), mixed
// freely with the turtle language's statements.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ExamTexts.h"
#include "LogoCompiler.h"

namespace kvirta {

/// Compiles exam notation into the same command list as the turtle language.
///
/// Use as TLogoCompiler. The list starts with the tail lowered (exam tasks start that way);
/// distances may be decimals (written with "." or ","), which become lcForwardBy/lcBackBy
/// with the value in the list's Distances. The drawer's "Сместиться на (a, b)" and
/// "Сместиться в точку (x, y)" become lcMoveBy and lcMoveTo; inside their brackets the comma
/// separates the coordinates, so a fraction there is written with ".". A minus may be
/// written "-", "–" (en dash) or "−" (the minus sign, which stands in the Windows-1251 text
/// as "?" and is told apart through SourceUnencodable). Diagnostics are sentences
/// "Строка N: ..." without the turtle language's prefixes; MessageColumns gives the column
/// of each.
class ExamCompiler : public TLogoCompiler {
public:
    /// Most digits after the decimal point of a distance.
    static constexpr int kMaxDecimals = 6;
    /// Largest magnitude of a fractional distance.
    static constexpr double kMaxDecimal = 1e9;

    /// Parallel to Messages: the 1-based column of each diagnostic; 0 when unknown.
    std::vector<int> MessageColumns;

    /// Letters include Ё and ё, which exam tasks print ("Вперёд").
    bool IsLetter(char c) override;
    void Init() override;
    void Compile() override;

    /// The pieces shared with the turtle language (comments, the include directive) report
    /// through these; their texts are turned into exam sentences.
    void Error(const std::string& text) override;
    void Fatal(const std::string& text) override;
    void Warning(const std::string& text) override;
    void AddMessage(const std::string& line) override;

protected:
    int MessageLine() override;
    MessagePlace CurrentPlace() override;

private:
    /// A number as written: its text, whether it has a fractional part, and its value.
    struct Number {
        std::string Text; // as written, Windows-1251
        bool Whole = true;
        std::int32_t Integer = 0;
        double Value = 0;
        std::string Display; // "2.5": the point, no trailing zeros
    };

    unsigned char Next();
    bool AtSign();
    void ReadNumberToken();
    /// True when the current token is the word `key` (a KeywordKey) that is not a keyword.
    bool TokenIsWord(const std::string& key) const;
    Number NumberOfToken();

    void ParseExamProgram();
    void ParseExamBlock();
    void ParseExamStatement();
    void RejectExamStatement();
    void ParseExamSubroutine();
    void ParseExamMove();
    void ParseExamTurn();
    void ParseExamTail();
    void ParseExamRepeat();
    void ParseExamTimesLoop();
    void ParseExamTimesBody(unsigned char closing, ExamTextId unclosed, const std::string& opening,
                            int line, std::size_t offset);
    void ParseExamShift();
    Number ParseCoordinate(const std::string& after);
    void ParseExamLoop();
    void ParseExamCall();
    void EnterRepeat();

    /// Produces "Строка N: " + the sentence at a place of the main text; raises when fatal.
    void Report(ExamTextId id, const std::string& quoted, int line, std::size_t offset, bool fatal);
    [[noreturn]] void FailAt(ExamTextId id, const std::string& quoted, int line, std::size_t offset);
    /// As FailAt, at the current token.
    [[noreturn]] void Fail(ExamTextId id, const std::string& quoted = {});

    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

    std::size_t tokenOffset_ = 0; // offset in the main text where the current token begins
    int reportLine_ = 0;          // while reporting: the line and offset of the diagnostic
    std::size_t reportOffset_ = 0;
    bool reporting_ = false;
    int repeatDepth_ = 0;
    bool inVector_ = false; // between the brackets of a vector: "," separates, not a decimal
    bool held_ = false;     // the current token was read ahead: Next returns it once more
};

} // namespace kvirta
