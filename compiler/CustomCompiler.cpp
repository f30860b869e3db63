// The compiler base: the character reader and the diagnostic lines.
#include "CustomCompiler.h"

#include <algorithm>
#include <utility>

#include "CompilerTexts.h"
#include "Cp1251.h"

namespace kvirta {

TCustomCompiler::TCustomCompiler() = default;

TCustomCompiler::~TCustomCompiler() = default;

void TCustomCompiler::Init() {
    input_.clear();
    input_.emplace_back().Unencodable = &SourceUnencodable;
    main_ = std::string_view(Source.c_str(), Source.size() + 1);
    countedPos_ = 0;
    countedLines_ = 0;
    Messages.clear();
    MessagesShown.clear();
    MessageLines.clear();
    MessagePlaces.clear();
    shownFrom_.clear();
    shownAs_.clear();
    NextChar();
}

void TCustomCompiler::ReadWord() {
    while (IsAlphaNumeric(CurrentChar)) {
        TokenText += CurrentChar;
        NextChar();
    }
}

void TCustomCompiler::NextChar() {
    for (;;) {
        InputBuffer& top = input_.back();
        const std::string_view text = TextOf(top);
        if (top.Pos < text.size()) {
            CurrentChar = text[top.Pos++];
            return;
        }
        if (input_.size() == 1)
            Fatal(CompilerText(ctUnexpectedEnd));
        input_.pop_back();
    }
}

bool TCustomCompiler::IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool TCustomCompiler::IsLetter(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0;
}

bool TCustomCompiler::IsAlphaNumeric(char c) {
    return IsLetter(c) || IsDigit(c);
}

bool TCustomCompiler::IsWhiteSpace(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 1 && b <= 30) || b == ' ';
}

bool TCustomCompiler::IsAddOp(char c) {
    return c == '+' || c == '-';
}

void TCustomCompiler::Error(const std::string& text) {
    AddMessage(CompilerText(ctErrorPrefix) + text);
}

void TCustomCompiler::Expected(const std::string& text) {
    Fatal(CompilerText(ctExpected) + text);
}

void TCustomCompiler::Fatal(const std::string& text) {
    const std::string line = CompilerText(ctFatalPrefix) + text;
    AddMessage(line);
    throw ECompilerError(line);
}

void TCustomCompiler::Warning(const std::string& text) {
    AddMessage(CompilerText(ctWarningPrefix) + text);
}

void TCustomCompiler::AddMessage(const std::string& line) {
    Messages.push_back(line);
    const std::size_t at = shownFrom_.empty() ? std::string::npos : line.find(shownFrom_);
    if (at == std::string::npos)
        MessagesShown.push_back(Cp1251ToUtf8(line));
    else
        MessagesShown.push_back(Cp1251ToUtf8(line.substr(0, at)) + shownAs_ +
                                Cp1251ToUtf8(line.substr(at + shownFrom_.size())));
    shownFrom_.clear();
    shownAs_.clear();
    MessageLines.push_back(MessageLine());
    MessagePlaces.push_back(CurrentPlace());
    if (OnMessage)
        OnMessage(line);
}

void TCustomCompiler::Compile() {
    Init();
}

int TCustomCompiler::MessageLine() {
    return CurrentLine();
}

MessagePlace TCustomCompiler::CurrentPlace() {
    return {};
}

int TCustomCompiler::CurrentLine() {
    if (input_.empty())
        return 1;
    const InputBuffer& main = input_.front();
    // While a spliced text is read, the main text's position is at the character after the
    // directive, which stands on the directive's line.
    if (input_.size() > 1)
        return LineAt(main.Pos);
    return LineAt(main.Pos > 0 ? main.Pos - 1 : 0);
}

std::size_t TCustomCompiler::CurrentOffset() const {
    if (input_.empty())
        return 0;
    const InputBuffer& main = input_.front();
    if (input_.size() > 1)
        return main.Pos;
    return main.Pos > 0 ? main.Pos - 1 : 0;
}

int TCustomCompiler::ColumnAt(std::size_t offset) const {
    if (input_.empty())
        return 1;
    const std::string_view text = main_;
    std::size_t start = std::min(offset, text.size());
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r')
        --start;
    return static_cast<int>(std::min<std::size_t>(offset - start, 1u << 30)) + 1;
}

int TCustomCompiler::LineAt(std::size_t pos) {
    // A line ends at a line feed, and at a carriage return not followed by a line feed. The
    // main text ends with NUL, so the look at the next byte stays inside it.
    const std::string_view text = main_;
    auto endsLine = [&text](std::size_t i) {
        return text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n');
    };
    while (countedPos_ < pos) {
        if (endsLine(countedPos_))
            ++countedLines_;
        ++countedPos_;
    }
    while (countedPos_ > pos) {
        --countedPos_;
        if (endsLine(countedPos_))
            --countedLines_;
    }
    return countedLines_ + 1;
}

void TCustomCompiler::ShowTextAs(std::string cp1251, std::string shown) {
    shownFrom_ = std::move(cp1251);
    shownAs_ = std::move(shown);
}

void TCustomCompiler::AppendCurrentCharUtf8(std::string& out) const {
    if (CurrentChar == '?' && !input_.empty()) {
        const InputBuffer& top = input_.back();
        if (top.Unencodable != nullptr && top.Pos > 0 && TextOf(top)[top.Pos - 1] == '?') {
            const std::size_t offset = top.Pos - 1;
            const auto found = std::lower_bound(
                top.Unencodable->begin(), top.Unencodable->end(), offset,
                [](const UnencodableChar& c, std::size_t at) { return c.Offset < at; });
            if (found != top.Unencodable->end() && found->Offset == offset) {
                AppendUtf8(out, found->CodePoint);
                return;
            }
        }
    }
    AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(CurrentChar)));
}

void TCustomCompiler::SpliceText(std::string text, int depth,
                                 const std::vector<UnencodableChar>* unencodable,
                                 const std::string* name) {
    // CurrentChar is the byte just before the top buffer's position: step back over it so
    // that it is read again after the spliced text.
    InputBuffer& top = input_.back();
    if (top.Pos > 0)
        --top.Pos;
    if (text.empty())
        return;
    InputBuffer& spliced = input_.emplace_back();
    spliced.Text = std::move(text);
    spliced.Depth = depth;
    spliced.Unencodable = unencodable;
    spliced.Name = name;
}

TCustomCompiler::SplicedPlace TCustomCompiler::CurrentSplicedPlace() const {
    if (input_.size() < 2)
        return {};
    // CurrentChar is the byte before the top buffer's position (the splice has read at least
    // one byte of it by the time a token is looked at).
    const InputBuffer& top = input_.back();
    return {top.Name, top.Pos > 0 ? top.Pos - 1 : 0, top.Text.size()};
}

int TCustomCompiler::InputDepth() const {
    return input_.empty() ? 0 : input_.back().Depth;
}

} // namespace kvirta
