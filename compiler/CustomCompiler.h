// The compiler base: reads program text one character at a time and produces diagnostics.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Cp1251.h"

namespace kvirta {

/// Raised by a fatal diagnostic: the program text is rejected. what() is the diagnostic line
/// (Windows-1251), the same text that went to Messages.
class ECompilerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A number of the program does not fit a 32-bit signed integer. what() is
/// "'<number text>' is not a valid integer value". Not a diagnostic: no line is produced.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A piece of the main text: the bytes [Begin, End) that begin on the 1-based Line. Line 0
/// when there is no such piece; Begin == End for a place without width (the end of the text).
struct TextSpan {
    int Line = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;

    bool Known() const { return Line > 0; }
    bool operator==(const TextSpan&) const = default;
};

/// A piece of an included file: the file's path as it was opened, the 1-based Line of the
/// file that the piece begins on, its bytes [Begin, End) in the file's text, and the line of
/// the main text whose directive brought the text in. Line 0 when the piece is not in an
/// included file.
struct FileSpan {
    std::string File;
    int Line = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;
    int DirectiveLine = 0;

    bool Known() const { return Line > 0; }
    bool operator==(const FileSpan&) const = default;
};

/// Where a diagnostic was raised: the token it was raised at, the token before that one (the
/// command that lacks what follows it), and the innermost loop or subroutine still open (its
/// keyword). Each is unknown (Line 0) when the compiler cannot tell it. A piece of an included
/// text stands in the main text as the place after the directive, without width; its place
/// in the file is then in the matching ...InFile member.
struct MessagePlace {
    TextSpan Token;
    TextSpan Previous;
    TextSpan OpenBlock;
    FileSpan TokenInFile;
    FileSpan PreviousInFile;
    FileSpan OpenBlockInFile;
};

/// Base of the compilers. Holds the text, reads it with one character of look-ahead,
/// classifies characters and produces every diagnostic line in one format.
///
/// The text being read is a stack of input buffers: the program text followed by one NUL
/// byte at the bottom, and above it the texts spliced in while reading (see SpliceText).
/// Each buffer keeps its own read position, so a splice never copies the unread rest. The
/// bottom buffer reads Source in place (with the NUL that ends every std::string).
class TCustomCompiler {
public:
    TCustomCompiler();
    virtual ~TCustomCompiler();
    TCustomCompiler(const TCustomCompiler&) = delete;
    TCustomCompiler& operator=(const TCustomCompiler&) = delete;

    /// The program text, Windows-1251. Set before Compile (or Init) and leave it unchanged
    /// until the compiler is done with it: the compiler reads it in place and never changes it.
    std::string Source;
    /// The characters of the program that Windows-1251 cannot hold, each standing in Source
    /// as "?" (see Utf8ToCp1251): the names of included files keep them.
    std::vector<UnencodableChar> SourceUnencodable;
    /// The look-ahead: the character read last; NUL at the end of the text.
    char CurrentChar = '\0';
    /// The text of the current token.
    std::string TokenText;
    /// Every diagnostic line since the last Init, in order, Windows-1251.
    std::vector<std::string> Messages;
    /// Parallel to Messages: each line in UTF-8 as the user is shown it, with the paths of
    /// files as their bytes on disk (which need not be UTF-8 or fit Windows-1251).
    std::vector<std::string> MessagesShown;
    /// Parallel to Messages: the 1-based line of the main text each diagnostic stands on.
    std::vector<int> MessageLines;
    /// Parallel to Messages: where in the main text each diagnostic was raised.
    std::vector<MessagePlace> MessagePlaces;
    /// Optional subscriber; receives each diagnostic line as it is produced.
    std::function<void(const std::string& line)> OnMessage;

    /// Reloads the text from Source, clears Messages and reads the first character.
    virtual void Init();
    /// Reads the next character into CurrentChar; fatal when reading past the end.
    virtual void NextChar();
    /// Appends CurrentChar and the letters and digits after it to TokenText, advancing past
    /// them: the word of an identifier or keyword.
    void ReadWord();

    virtual bool IsDigit(char c);
    virtual bool IsLetter(char c);
    virtual bool IsAlphaNumeric(char c);
    virtual bool IsWhiteSpace(char c);
    virtual bool IsAddOp(char c);

    /// "ОШИБКА: " + text; compilation continues.
    virtual void Error(const std::string& text);
    /// Fatal "Ожидалось: " + text.
    virtual void Expected(const std::string& text);
    /// "ФАТАЛЬНАЯ ОШИБКА: " + text, then raises ECompilerError with that line.
    virtual void Fatal(const std::string& text);
    /// "ПРЕДУПРЕЖДЕНИЕ: " + text; compilation continues.
    virtual void Warning(const std::string& text);
    /// Stores one diagnostic line (with its line number) and hands it to OnMessage.
    virtual void AddMessage(const std::string& line);

    /// Compiles Source; the base only calls Init.
    virtual void Compile();

    /// The 1-based line of the main text that holds CurrentChar; while an included text is
    /// being read, the line of the directive that brought it in.
    int CurrentLine();

    /// The offset in the main text of CurrentChar, on the same terms as CurrentLine: while
    /// an included text is being read, the offset of the character after the directive.
    std::size_t CurrentOffset() const;
    /// The 1-based column of an offset of the main text (counted in characters of its line).
    int ColumnAt(std::size_t offset) const;

protected:
    /// The line recorded for a diagnostic produced now. The base gives CurrentLine().
    virtual int MessageLine();
    /// The place recorded for a diagnostic produced now. The base knows none.
    virtual MessagePlace CurrentPlace();

    /// Puts `text` into the stream at the current character: the following reads return the
    /// bytes of `text`, then CurrentChar again, then the rest. `depth` is recorded for the
    /// inserted text (see InputDepth). CurrentChar itself is unchanged until NextChar.
    /// `unencodable` (kept by the caller while the text is read) lists the characters that
    /// stand in `text` as "?".
    /// `name`, when given, names the text for CurrentSplicedPlace (kept by the caller too).
    void SpliceText(std::string text, int depth,
                    const std::vector<UnencodableChar>* unencodable = nullptr,
                    const std::string* name = nullptr);
    /// Where CurrentChar stands in a text spliced in: the name given to SpliceText, the
    /// offset of CurrentChar in that text and the text's size. Name is null in the main text
    /// and in a text spliced without a name.
    struct SplicedPlace {
        const std::string* Name = nullptr;
        std::size_t Offset = 0;
        std::size_t Size = 0;
    };
    SplicedPlace CurrentSplicedPlace() const;
    /// Appends the UTF-8 of CurrentChar as the text holds it: for a "?" that stands for a
    /// character Windows-1251 cannot hold, that character.
    void AppendCurrentCharUtf8(std::string& out) const;
    /// The next diagnostic line shows the text `cp1251` in it as the bytes `shown` (a path
    /// as it is on disk).
    void ShowTextAs(std::string cp1251, std::string shown);
    /// The depth recorded for the text that holds CurrentChar; 0 for the main text.
    int InputDepth() const;

private:
    struct InputBuffer {
        std::string Text; // a spliced text; empty for the bottom buffer, which reads main_
        std::size_t Pos = 0;
        int Depth = 0;
        const std::vector<UnencodableChar>* Unencodable = nullptr;
        const std::string* Name = nullptr;
    };

    int LineAt(std::size_t pos);
    // The text a buffer reads: Source with its closing NUL for the bottom one.
    std::string_view TextOf(const InputBuffer& buffer) const {
        return &buffer == &input_.front() ? main_ : std::string_view(buffer.Text);
    }

    std::string_view main_; // Source and its closing NUL
    std::vector<InputBuffer> input_;
    // ShowTextAs: the text of the next diagnostic and the bytes it is shown as.
    std::string shownFrom_;
    std::string shownAs_;
    // Line counting over the main text: the number of line ends before countedPos_.
    std::size_t countedPos_ = 0;
    int countedLines_ = 0;
};

} // namespace kvirta
