// The compiler of the turtle language: tokens, the include directive and the grammar.
#include "LogoCompiler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "CompilerTexts.h"
#include "Cp1251.h"
#include "SourceFile.h"

namespace kvirta {
namespace {

} // namespace

TLogoCompiler::TLogoCompiler() = default;

TLogoCompiler::~TLogoCompiler() = default;

bool TLogoCompiler::IsWhiteSpace(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 1 && b <= 32) || c == '{';
}

void TLogoCompiler::Init() {
    TCustomCompiler::Init();
    for (const LogoKeyword& keyword : LogoKeywords())
        Keywords[UpperCp1251(keyword.Text)] = keyword.Token;
    Subroutines.clear();
    subroutineSet_.clear();
    CurrentSub.clear();
    Token = 0;
    TokenLine = 1;
    TokenSpan = {};
    PreviousTokenSpan = {};
    OpenBlocks.clear();
    tokenInFile_ = {};
    previousTokenInFile_ = {};
    countedInFile_ = {};
    openBlocksInFile_.clear();
    repeatDepth_ = 0;
    directiveDepth_ = 0;
    includedBytes_ = 0;
    includedTexts_.clear();
    includes_ = 0;
    skipLine_ = 0;
    skipping_ = false;
}

void TLogoCompiler::Compile() {
    TCustomCompiler::Compile();
    ParseProgram();
}

bool TLogoCompiler::HasSubroutine(const std::string& name) const {
    return subroutineSet_.contains(UpperCp1251(name));
}

bool TLogoCompiler::DeclareSubroutine(const std::string& name) {
    if (!subroutineSet_.insert(UpperCp1251(name)).second)
        return false;
    Subroutines.push_back(name);
    return true;
}

int TLogoCompiler::MessageLine() {
    if (skipLine_ > 0)
        return skipLine_;
    return skipping_ ? CurrentLine() : TokenLine;
}

MessagePlace TLogoCompiler::CurrentPlace() {
    return TokenPlace();
}

MessagePlace TLogoCompiler::TokenPlace() const {
    MessagePlace place;
    place.Token = TokenSpan;
    place.Previous = PreviousTokenSpan;
    if (!OpenBlocks.empty())
        place.OpenBlock = OpenBlocks.back();
    place.TokenInFile = InFile(tokenInFile_);
    place.PreviousInFile = InFile(previousTokenInFile_);
    if (!openBlocksInFile_.empty())
        place.OpenBlockInFile = InFile(openBlocksInFile_.back());
    return place;
}

FileSpan TLogoCompiler::InFile(const FileSpanRef& span) const {
    if (span.File == nullptr)
        return {};
    const std::string* text = IncludedFileText(*span.File);
    if (text == nullptr)
        return {};
    FileSpan place;
    place.File = *span.File;
    place.Begin = std::min(span.Begin, text->size());
    place.End = std::clamp(span.End, place.Begin, text->size());
    place.DirectiveLine = span.DirectiveLine;
    // Counted from the last count in the same file, forward or back: lines end at a line feed
    // and at a lone carriage return.
    const auto endsLine = [text](std::size_t i) {
        return (*text)[i] == '\n' ||
               ((*text)[i] == '\r' && (i + 1 >= text->size() || (*text)[i + 1] != '\n'));
    };
    CountedLine& counted = countedInFile_;
    if (counted.File != span.File)
        counted = {span.File, 0, 1};
    for (; counted.Offset < place.Begin; ++counted.Offset)
        counted.Line += endsLine(counted.Offset);
    while (counted.Offset > place.Begin)
        counted.Line -= endsLine(--counted.Offset);
    place.Line = counted.Line;
    return place;
}

void TLogoCompiler::EndTokenInFile() {
    if (tokenInFile_.File == nullptr)
        return;
    // The token ends where CurrentChar stands, or with its file when that was read to its end.
    const SplicedPlace at = CurrentSplicedPlace();
    tokenInFile_.End = at.Name == tokenInFile_.File && at.Offset >= tokenInFile_.Begin
                           ? at.Offset
                           : tokenInFile_.Size;
}

const std::string* TLogoCompiler::IncludedFileText(
    const std::string& path, const std::vector<UnencodableChar>** unencodable) const {
    const auto found = includedTexts_.find(path);
    if (found == includedTexts_.end())
        return nullptr;
    if (unencodable != nullptr)
        *unencodable = &found->second.Unencodable;
    return &found->second.Text;
}

// ---------------------------------------------------------------------------------------
// Lexer

void TLogoCompiler::SkipWhite() {
    skipping_ = true;
    int commentLine = 0;
    try {
        while (IsWhiteSpace(CurrentChar)) {
            if (CurrentChar == '{') {
                commentLine = CurrentLine();
                SkipComment();
            } else {
                NextChar();
            }
        }
    } catch (const ECompilerError&) {
        // The text ended inside a comment; the end-of-text line is out already. The comment's
        // error stands on the line where the comment opened.
        skipLine_ = commentLine;
        Error(CompilerText(ctUnclosedComment));
        skipLine_ = 0;
    }
    skipping_ = false;
}

void TLogoCompiler::SkipComment() {
    // Comment: "{" { any character | Comment } "}". Each level steps through its text up to
    // its "}"; a "{" met by such a step opens a nested level. The character right after a
    // nested level's "}" is looked at only as a possible "}", so a "{" there is plain text.
    // Counted, not recursive: any depth of nesting is skipped in constant stack space.
    std::size_t depth = 1;
    for (;;) {
        if (CurrentChar == '}') {
            NextChar();
            if (--depth == 0)
                return;
            continue;
        }
        NextChar();
        if (CurrentChar == '{')
            ++depth;
    }
}

unsigned char TLogoCompiler::NextToken() {
    // A directive is replaced by the token that follows it; the loop reads that token.
    PreviousTokenSpan = TokenSpan;
    previousTokenInFile_ = tokenInFile_;
    for (;;) {
        SkipWhite();
        TokenText.clear();
        TokenLine = CurrentLine();
        TokenSpan = {TokenLine, CurrentOffset(), CurrentOffset()};
        const SplicedPlace spliced = CurrentSplicedPlace();
        tokenInFile_ = {spliced.Name, spliced.Offset, spliced.Offset, spliced.Size, TokenLine};
        if (IsAddOp(CurrentChar)) {
            TokenText = CurrentChar;
            NextChar();
            SkipWhite();
            if (!IsDigit(CurrentChar)) {
                TokenSpan.End = CurrentOffset();
                EndTokenInFile();
                Fatal(CompilerText(ctSignWithoutDigit) + TokenText);
            }
        }
        if (IsDigit(CurrentChar)) {
            Token = tkNumber;
            while (IsDigit(CurrentChar)) {
                TokenText += CurrentChar;
                NextChar();
            }
        } else if (IsLetter(CurrentChar)) {
            Token = tkIdentifier;
            ReadWord();
            const auto keyword = Keywords.find(UpperCp1251(TokenText));
            if (keyword != Keywords.end())
                Token = keyword->second;
        } else if (CurrentChar == '\0') {
            Token = tkEndOfText;
        } else if (CurrentChar == '#') {
            ReadDirective();
            TokenSpan.End = CurrentOffset();
            EndTokenInFile();
            ParseDirective();
            if (Token == tkInclude)
                continue;
        } else {
            if (InputDepth() == 0)
                TokenSpan.End = TokenSpan.Begin + 1;
            tokenInFile_.End = std::min(tokenInFile_.Begin + 1, tokenInFile_.Size);
            Fatal(CompilerText(ctIllegalChar) + CurrentChar);
        }
        TokenSpan.End = CurrentOffset();
        EndTokenInFile();
        return Token;
    }
}

void TLogoCompiler::ReadDirective() {
    // Directive: "#" Letters; the include directive is followed by a file name, in double
    // quotes or up to the end of the line.
    directiveDepth_ = InputDepth();
    Token = tkDirective;
    TokenText.assign(1, '#');
    NextChar();
    while (IsLetter(CurrentChar)) {
        TokenText += CurrentChar;
        NextChar();
    }
    if (!SameTextCp1251(TokenText, IncludeDirectiveText()))
        return;
    Token = tkInclude;
    SkipWhite();
    TokenText.clear();
    includeName_.clear();
    if (CurrentChar == '"')
        NextChar();
    while (CurrentChar != '\0' && CurrentChar != '\n' && CurrentChar != '\r' &&
           CurrentChar != '"') {
        TokenText += CurrentChar;
        AppendCurrentCharUtf8(includeName_);
        NextChar();
    }
    if (CurrentChar == '"')
        NextChar();
    // Bytes up to the space are the same in both texts.
    std::size_t trailing = 0;
    while (trailing < TokenText.size() &&
           static_cast<unsigned char>(TokenText[TokenText.size() - 1 - trailing]) <= ' ')
        ++trailing;
    TokenText.resize(TokenText.size() - trailing);
    includeName_.resize(includeName_.size() - std::min(trailing, includeName_.size()));
}

void TLogoCompiler::ParseDirective() {
    if (Token == tkInclude)
        IncludeFile();
    else
        Fatal(CompilerText(ctUnknownDirective) + TokenText);
}

std::vector<std::string> TLogoCompiler::IncludedFiles() const {
    std::vector<std::string> paths;
    paths.reserve(includedTexts_.size());
    for (const auto& [path, text] : includedTexts_)
        paths.push_back(path);
    return paths;
}

void TLogoCompiler::IncludeFile() {
    // A name beginning with "/" is a full path; "\" reads as "/" so that names written on
    // Windows still work. Any other name is relative to IncludeDir. The file is looked for
    // by the name as the program wrote it, in UTF-8, characters that Windows-1251 cannot hold
    // included; the diagnostic stays Windows-1251, and its line shown to the user gives the
    // path as it is on disk.
    std::string name = TokenText;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    for (char& c : includeName_)
        if (c == '\\')
            c = '/';
    const bool full = !name.empty() && name.front() == '/';
    const std::string path = full ? includeName_ : IncludeDir + includeName_;
    TokenText = full ? name : Utf8ToCp1251(IncludeDir) + name;

    const std::string notFound =
        CompilerText(ctIncludeNotFoundHead) + TokenText + CompilerText(ctIncludeNotFoundTail);
    auto fatalNotFound = [this, &notFound, &path] {
        ShowTextAs(TokenText, path);
        Fatal(notFound);
    };
    // A file included again is taken from the first reading.
    const std::size_t budget = kMaxProgramFileBytes - includedBytes_;
    auto cached = includedTexts_.find(path);
    FileBytes file;
    if (cached == includedTexts_.end()) {
        file = ReadFileBytes(path, budget);
        if (file.Failure == ReadFailure::Missing || file.Failure == ReadFailure::NotRegular)
            fatalNotFound();
    }
    const int depth = directiveDepth_ + 1;
    if (depth > kMaxIncludeDepth)
        Fatal(CompilerText(ctIncludeTooDeep));
    if (++includes_ > kMaxIncludes)
        Fatal(CompilerText(ctIncludeTooMany));
    if (cached == includedTexts_.end()) {
        if (file.Failure == ReadFailure::TooLarge)
            Fatal(CompilerText(ctIncludeTooMuchText));
        if (!file.Ok())
            throw std::runtime_error("Cannot read file \"" + path + "\". " + file.Reason);
        IncludedText included{{}, file.Bytes.size(), {}};
        included.Text = ProgramSourceFromBytes(std::move(file.Bytes), &included.Unencodable);
        cached = includedTexts_.emplace(path, std::move(included)).first;
    } else if (cached->second.Bytes > budget) {
        Fatal(CompilerText(ctIncludeTooMuchText));
    }
    includedBytes_ += cached->second.Bytes;

    // The included text is read in place of the directive: CurrentChar, the character after
    // the file name, comes again after it.
    SpliceText(cached->second.Text, depth, &cached->second.Unencodable, &cached->first);
    NextChar();
}

// ---------------------------------------------------------------------------------------
// Parser

TLogoCommand& TLogoCompiler::AddCommand(TLogoCommandType type, int line) {
    TLogoCommand& command = Commands.Add();
    command.Command = type;
    command.Line = line;
    return command;
}

std::int32_t TLogoCompiler::NumberValue() const {
    // Number: ["+" | "-"] Digits, within the 32-bit signed range.
    std::size_t pos = 0;
    bool negative = false;
    if (pos < TokenText.size() && (TokenText[pos] == '+' || TokenText[pos] == '-'))
        negative = TokenText[pos++] == '-';
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long value = 0;
    bool valid = pos < TokenText.size();
    for (; valid && pos < TokenText.size(); ++pos) {
        const char c = TokenText[pos];
        valid = c >= '0' && c <= '9';
        if (valid) {
            value = value * 10 + (c - '0');
            valid = value <= limit;
        }
    }
    if (!valid)
        throw EConvertError("'" + TokenText + "' is not a valid integer value");
    return static_cast<std::int32_t>(negative ? -value : value);
}

void TLogoCompiler::ParseProgram() {
    // Program: { Subroutine } Block [";"]
    ParseDeclarations();
    ParseBlock();
    EndStatement();
}

void TLogoCompiler::ParseDeclarations() {
    // Declarations: { "подпрограмма" ... }
    NextToken();
    while (Token == tkSubroutine) {
        ParseSubroutine();
        NextToken();
    }
}

void TLogoCompiler::ParseBlock() {
    // Block: { Statement } up to "конец" or the end of the text, which it leaves unread
    while (Token != tkEnd && Token != tkEndOfText) {
        switch (Token) {
        case tkForward:
        case tkBack:
        case tkLeft:
        case tkRight:
            ParseMove();
            break;
        case tkRaise:
        case tkLower:
            ParsePen();
            break;
        case tkRepeat:
            ParseRepeat();
            break;
        case tkCall:
            ParseCall();
            break;
        default:
            RejectStatement();
        }
        NextToken();
    }
}

void TLogoCompiler::RejectStatement() {
    // A token that cannot begin a statement; every case raises.
    switch (Token) {
    case tkSubroutine:
        Fatal(CompilerText(ctDeclarationInside));
        break;
    case tkIdentifier:
        Fatal(CompilerText(ctNameWithoutCall));
        break;
    case tkPen:
        Fatal(CompilerText(ctPenWithoutVerb));
        break;
    case tkSubEnd:
        Fatal(CompilerText(ctSubEndWithoutEnd));
        break;
    case tkNumber:
        Expected(CompilerText(ctExpectedKeyword));
        break;
    case tkRepeatEnd:
        Fatal(CompilerText(ctRepeatEndWithoutEnd));
        break;
    default:
        Fatal(CompilerText(ctIllegalChars) + TokenText);
        break;
    }
}

void TLogoCompiler::ParseSubroutine() {
    // Subroutine: "подпрограмма" Name Block "конец" "пп" [";"]
    const int line = TokenLine;
    OpenBlocks.push_back(TokenSpan);
    openBlocksInFile_.push_back(tokenInFile_);
    ExpectSubName();
    CurrentSub = TokenText;
    if (!DeclareSubroutine(CurrentSub))
        Warning(CompilerText(ctDuplicateHead) + CurrentSub + CompilerText(ctDuplicateTail));
    Commands.AddNamed(lcSub, CurrentSub).Line = line;
    NextToken();
    ParseBlock();
    CurrentSub.clear();
    const int endLine = TokenLine;
    if (NextToken() != tkSubEnd)
        Expected(CompilerText(ctExpectedSubEnd));
    AddCommand(lcEndSub, endLine);
    OpenBlocks.pop_back();
    openBlocksInFile_.pop_back();
    EndStatement();
}

void TLogoCompiler::ParseMove() {
    // Move: ("вперед" | "назад" | "налево" | "направо") Number [";"]
    TLogoCommandType type = lcForward;
    if (Token == tkBack)
        type = lcBack;
    else if (Token == tkLeft)
        type = lcLeft;
    else if (Token == tkRight)
        type = lcRight;
    TLogoCommand& command = AddCommand(type, TokenLine);
    ExpectNumber();
    command.Param = NumberValue();
    EndStatement();
}

void TLogoCompiler::ParsePen() {
    // Pen: ("поднять" | "опустить") "перо" [";"]
    AddCommand(Token == tkRaise ? lcPenUp : lcPenDown, TokenLine);
    if (NextToken() != tkPen)
        Expected(CompilerText(ctExpectedPen));
    EndStatement();
}

void TLogoCompiler::ParseRepeat() {
    // Repeat: "цикл" Number Block "конец" "цикла" [";"]
    if (++repeatDepth_ > kMaxRepeatDepth)
        Fatal(CompilerText(ctRepeatTooDeep));
    TLogoCommand& command = AddCommand(lcRepeat, TokenLine);
    OpenBlocks.push_back(TokenSpan);
    openBlocksInFile_.push_back(tokenInFile_);
    ExpectNumber();
    command.Param = NumberValue();
    NextToken();
    ParseBlock();
    const int endLine = TokenLine;
    if (NextToken() != tkRepeatEnd)
        Expected(CompilerText(ctExpectedRepeatEnd));
    AddCommand(lcEndRepeat, endLine);
    OpenBlocks.pop_back();
    openBlocksInFile_.pop_back();
    EndStatement();
    --repeatDepth_;
}

void TLogoCompiler::ParseCall() {
    // Call: "вызвать" Name [";"]
    const int line = TokenLine;
    ExpectSubName();
    if (SameTextCp1251(CurrentSub, TokenText))
        Fatal(CompilerText(ctInfiniteRecursion));
    // The call stands in the list, without its name, even when the name is refused.
    TLogoCommand& command = Commands.AddNamed(lcCall, {});
    command.Line = line;
    if (!HasSubroutine(TokenText))
        Fatal(CompilerText(ctUndeclaredHead) + TokenText + CompilerText(ctUndeclaredTail));
    command.Param = Commands.AddText(TokenText);
    EndStatement();
}

void TLogoCompiler::ExpectNumber() {
    if (NextToken() != tkNumber)
        Expected(CompilerText(ctExpectedNumber));
}

void TLogoCompiler::ExpectSubName() {
    if (NextToken() != tkIdentifier)
        Expected(CompilerText(ctExpectedSubName) + TokenText + '"');
}

void TLogoCompiler::EndStatement() {
    SkipWhite();
    if (CurrentChar == ';')
        NextChar();
}

} // namespace kvirta
