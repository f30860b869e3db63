// The compiler of the turtle language: lexer, include directive and parser.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CustomCompiler.h"
#include "LogoCommands.h"
#include "LogoKeywords.h"
#include "SourceFile.h"

namespace kvirta {

/// Compiles a turtle program into a flat command list.
///
/// Use: set Source and IncludeDir, clear Commands, optionally set OnMessage, call Compile.
/// ECompilerError rejects the program; EConvertError reports a number out of range; a
/// std::runtime_error reports an include file that exists but cannot be read.
class TLogoCompiler : public TCustomCompiler {
public:
    /// Deepest nesting of included files.
    static constexpr int kMaxIncludeDepth = 32;
    /// Most include directives carried out by one compilation. With the bound on the bytes of
    /// included files of one compilation (kMaxProgramFileBytes), it bounds the work of files
    /// that include the next ones several times each, whose text grows exponentially.
    static constexpr int kMaxIncludes = 100000;
    /// Deepest nesting of loops.
    static constexpr int kMaxRepeatDepth = 1000;

    TLogoCompiler();
    ~TLogoCompiler() override;

    /// Keyword table: upper-cased (Windows-1251) keyword -> token code. Filled by Init.
    std::unordered_map<std::string, unsigned char> Keywords;
    /// The compiled program. Compile appends to it and never clears it.
    TLogoCommands Commands;
    /// Names of the subroutines declared so far, in order, each once (Windows-1251).
    std::vector<std::string> Subroutines;
    /// Name of the subroutine whose body is being compiled; empty outside bodies.
    std::string CurrentSub;
    /// Code of the current token (LogoToken).
    unsigned char Token = 0;
    /// 1-based line of the main text on which the current token begins.
    int TokenLine = 1;
    /// The bytes of the current token in the main text; for a token of an included text, the
    /// place after the directive that brought it in (no width).
    TextSpan TokenSpan;
    /// TokenSpan of the token before the current one.
    TextSpan PreviousTokenSpan;
    /// The keywords ("цикл", "подпрограмма") of the loops and subroutines being compiled, the
    /// innermost last.
    std::vector<TextSpan> OpenBlocks;
    /// Folder put in front of include names that are not full paths, ends with '/': the file
    /// system's bytes (UTF-8 as a rule, but any bytes are kept).
    std::string IncludeDir;

    bool IsWhiteSpace(char c) override;
    void Init() override;
    void Compile() override;

    /// Reads the next token into Token and TokenText and returns Token.
    unsigned char NextToken();
    /// Skips white space and comments.
    void SkipWhite();
    /// True when `name` was declared, ignoring case.
    bool HasSubroutine(const std::string& name) const;
    /// The place of the current token, the one before it and the innermost open block, as a
    /// diagnostic raised now records it.
    MessagePlace TokenPlace() const;
    /// The paths of the files the include directives read so far, each once, as opened.
    std::vector<std::string> IncludedFiles() const;
    /// The text (Windows-1251) of an included file read by this compilation, by its path as
    /// opened, with the characters standing in it as "?" in `unencodable` when given; null
    /// for a file it did not read.
    const std::string* IncludedFileText(
        const std::string& path,
        const std::vector<UnencodableChar>** unencodable = nullptr) const;

protected:
    int MessageLine() override;
    MessagePlace CurrentPlace() override;

    void SkipComment();
    void ReadDirective();
    void ParseDirective();
    void IncludeFile();

    void ParseProgram();
    void ParseDeclarations();
    void ParseBlock();
    void RejectStatement();
    void ParseSubroutine();
    void ParseMove();
    void ParsePen();
    void ParseRepeat();
    void ParseCall();
    void ExpectNumber();
    void ExpectSubName();
    void EndStatement();

    TLogoCommand& AddCommand(TLogoCommandType type, int line);
    std::int32_t NumberValue() const;
    /// Adds a name to Subroutines unless it is there; false when it was.
    bool DeclareSubroutine(const std::string& name);

private:
    // A token's bytes in the included file that holds it (File null in the main text).
    struct FileSpanRef {
        const std::string* File = nullptr; // the path, a key of includedTexts_
        std::size_t Begin = 0;
        std::size_t End = 0;
        std::size_t Size = 0; // of the file's text
        int DirectiveLine = 0; // the line of the main text's directive that brought it in
    };
    FileSpan InFile(const FileSpanRef& span) const;
    // The line InFile counted last, so that the next count in the same file goes on from it
    // (diagnostics come in the order of the text).
    struct CountedLine {
        const std::string* File = nullptr;
        std::size_t Offset = 0;
        int Line = 1;
    };
    mutable CountedLine countedInFile_;
    // The current token has been read: its end in its file.
    void EndTokenInFile();

    FileSpanRef tokenInFile_;         // TokenSpan in its file
    FileSpanRef previousTokenInFile_; // PreviousTokenSpan in its file
    std::vector<FileSpanRef> openBlocksInFile_; // OpenBlocks in their files
    std::unordered_set<std::string> subroutineSet_; // upper-cased names of Subroutines
    int repeatDepth_ = 0;
    int directiveDepth_ = 0;        // input depth of the text holding the current directive
    std::string includeName_;       // the include directive's file name in UTF-8
    std::size_t includedBytes_ = 0; // bytes of included files read so far
    struct IncludedText {
        std::string Text;  // Windows-1251
        std::size_t Bytes; // size of the file
        std::vector<UnencodableChar> Unencodable; // characters standing in Text as "?"
    };
    std::unordered_map<std::string, IncludedText> includedTexts_; // by path, read once
    int includes_ = 0;              // include directives carried out so far
    int skipLine_ = 0;              // while skipping white space, diagnostics use this line if set
    bool skipping_ = false;
};

} // namespace kvirta
