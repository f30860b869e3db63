// The compiler of exam notation: its tokens, its grammar and its diagnostic sentences.
#include "ExamCompiler.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "CompilerTexts.h"
#include "Cp1251.h"

namespace kvirta {
namespace {

// Byte values in Windows-1251, the code page the program text is read in; the compilers compare
// these single bytes directly.
constexpr char kYo = '\xB8';      // ё
constexpr char kYoUpper = '\xA8'; // Ё
constexpr char kYe = '\xE5';      // е

// The keyword form of a word: "ё" read as "е", upper case.
std::string KeywordKey(std::string word) {
    // Both cases of "ё" become lower-case "е" before upper-casing, so "вперёд", "Вперед" and
    // "ВПЕРЁД" give the same key.
    for (char& c : word)
        if (c == kYo || c == kYoUpper)
            c = kYe;
    return UpperCp1251(word);
}

// The keyword forms of the small words of the drawer's phrases and of the loops "... раз".
struct PhraseWords {
    std::string Times, On, Vector, In, Point;
};

// Built once, on the first call, and shared by every compiler; TokenIsWord compares these keys
// with KeywordKey of the current word.
const PhraseWords& Words() {
    static const PhraseWords words = {
        KeywordKey(Utf8ToCp1251("раз")),    KeywordKey(Utf8ToCp1251("на")),
        KeywordKey(Utf8ToCp1251("вектор")), KeywordKey(Utf8ToCp1251("в")),
        KeywordKey(Utf8ToCp1251("точку")),
    };
    return words;
}

bool StartsWith(const std::string& text, const std::string& head) {
    // An empty head matches any text; compare avoids building a substring.
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

} // namespace

// Next uses this test to start a word, so a word that begins with "ё" or "Ё" is read as an
// identifier rather than rejected as an illegal character.
bool ExamCompiler::IsLetter(char c) {
    return c == kYo || c == kYoUpper || TLogoCompiler::IsLetter(c);
}

void ExamCompiler::Init() {
    // Exam keywords go in after the base set, keyed by their upper-case text, so an exam keyword
    // replaces a turtle keyword with the same key.
    TLogoCompiler::Init();
    for (const LogoKeyword& keyword : ExamKeywords())
        Keywords[UpperCp1251(keyword.Text)] = keyword.Token;
    // Per-compilation state is reset here; a held_ left from an earlier compilation would
    // otherwise make the first Next return a stale token.
    MessageColumns.clear();
    tokenOffset_ = 0;
    reporting_ = false;
    repeatDepth_ = 0;
    inVector_ = false;
    held_ = false;
}

void ExamCompiler::Compile() {
    // The base Compile runs first; each grammar error then leaves ParseExamProgram as an
    // ECompilerError.
    TCustomCompiler::Compile();
    try {
        ParseExamProgram();
    } catch (const ECompilerError&) {
        // The end of the text met where no diagnostic names it: say so rather than fail
        // without a word.
        if (Messages.empty())
            FailAt(etUnexpectedEnd, {}, CurrentLine(), CurrentOffset());
        // When Messages was empty, FailAt has already thrown its own error, so this rethrow is
        // reached only when some message already explains the failure.
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// Diagnostics

int ExamCompiler::MessageLine() {
    // Inside Report, the line passed to it wins over the token's line, so an unclosed loop is
    // reported at its opening word, not where the text ended.
    return reporting_ ? reportLine_ : TLogoCompiler::MessageLine();
}

// The place spans the token's bytes only when the offset is the current token's, clipped to the
// text. For example, "вперёд" at offset 10 gives [10, 16). Any other reported offset gives an
// empty span, and kNoOffset gives no place at all.
MessagePlace ExamCompiler::CurrentPlace() {
    MessagePlace place;
    const std::size_t offset = reporting_ ? reportOffset_ : tokenOffset_;
    if (offset == kNoOffset || offset > Source.size())
        return place;
    place.Token = {MessageLine(), offset, offset};
    if (offset == tokenOffset_)
        place.Token.End = std::min(offset + TokenText.size(), Source.size());
    return place;
}

void ExamCompiler::AddMessage(const std::string& line) {
    const std::size_t offset = reporting_ ? reportOffset_ : tokenOffset_;
    // One column per message keeps MessageColumns parallel to Messages; a message without an
    // offset gets column 0.
    MessageColumns.push_back(offset == kNoOffset ? 0 : ColumnAt(offset));
    TLogoCompiler::AddMessage(line);
}

void ExamCompiler::Report(ExamTextId id, const std::string& quoted, int line, std::size_t offset,
                           bool fatal) {
    // reporting_ stays set around AddMessage, so the offset and line used for this message are the
    // reported ones, not the current token's.
    reporting_ = true;
    reportLine_ = line;
    reportOffset_ = offset;
    const std::string text = ExamText(etLinePrefix, std::to_string(line)) + ExamText(id, quoted);
    AddMessage(text);
    // It is cleared before any throw, so later messages and places go back to the current token.
    reporting_ = false;
    // The exception carries the same text as the message just added.
    if (fatal)
        throw ECompilerError(text);
}

void ExamCompiler::FailAt(ExamTextId id, const std::string& quoted, int line, std::size_t offset) {
    Report(id, quoted, line, offset, true);
    // Report with fatal set always throws, so FailAt never returns; RejectExamStatement's cases
    // have no break and rely on that.
    throw ECompilerError(Messages.back()); // not reached
}

void ExamCompiler::Fail(ExamTextId id, const std::string& quoted) {
    // The place is the current token: its line and its first byte.
    FailAt(id, quoted, TokenLine, tokenOffset_);
}

// This translates the turtle language's fatal texts into exam sentences by matching their wording.
// Each branch throws through FailAt, so at most one applies.
void ExamCompiler::Fatal(const std::string& text) {
    // Only comments and the include directive, read by the turtle language's pieces, come
    // here. The end of the text inside a comment is followed by the unclosed-comment error,
    // which says it all.
    const int line = TLogoCompiler::MessageLine();
    // No message is added here, so Compile's handler adds the unexpected-end sentence if nothing
    // else was said.
    if (text == CompilerText(ctUnexpectedEnd))
        throw ECompilerError(text);
    const std::string& notFoundHead = CompilerText(ctIncludeNotFoundHead);
    const std::string& notFoundTail = CompilerText(ctIncludeNotFoundTail);
    // The size check keeps the substr length from wrapping below zero. Only the tail's length is
    // cut off, not its content: head + "lib.txt" + tail quotes "lib.txt".
    if (StartsWith(text, notFoundHead) && text.size() >= notFoundHead.size() + notFoundTail.size())
        FailAt(etIncludeNotFound,
               text.substr(notFoundHead.size(),
                           text.size() - notFoundHead.size() - notFoundTail.size()),
               line, tokenOffset_);
    if (StartsWith(text, CompilerText(ctUnknownDirective)))
        FailAt(etUnknownDirective, text.substr(CompilerText(ctUnknownDirective).size()), line,
               tokenOffset_);
    // These three texts carry no argument and map one to one.
    static const std::pair<CompilerTextId, ExamTextId> kSame[] = {
        {ctIncludeTooDeep, etIncludeTooDeep},
        {ctIncludeTooMuchText, etIncludeTooMuchText},
        {ctIncludeTooMany, etIncludeTooMany},
    };
    for (const auto& [logo, exam] : kSame)
        if (text == CompilerText(logo))
            FailAt(exam, {}, line, tokenOffset_);
    // Any other text is quoted whole in the illegal-character sentence.
    FailAt(etIllegalChar, text, line, tokenOffset_);
}

void ExamCompiler::Error(const std::string& text) {
    // Not fatal and without an offset: the message gets a line but no place, and column 0.
    if (text == CompilerText(ctUnclosedComment))
        Report(etUnclosedComment, {}, TLogoCompiler::MessageLine(), kNoOffset, false);
    else
        Report(etIllegalChar, text, TLogoCompiler::MessageLine(), kNoOffset, false);
}

void ExamCompiler::Warning(const std::string& text) {
    // Not fatal; the message is placed at the current token.
    Report(etIllegalChar, text, TLogoCompiler::MessageLine(), tokenOffset_, false);
}

// ---------------------------------------------------------------------------------------
// Tokens

bool ExamCompiler::AtSign() {
    // "+", "-", the en dash of Windows-1251, and the minus sign U+2212, which the code page
    // lacks: it stands as "?" and the kept-aside character says what it was.
    if (IsAddOp(CurrentChar) || CurrentChar == '\x96')
        return true;
    // A plain "?" is a sign only when the kept-aside character is U+2212; any other "?" returns
    // false, and Next then rejects it as an illegal character.
    if (CurrentChar != '?')
        return false;
    std::string character;
    AppendCurrentCharUtf8(character);
    return character == "\u2212";
}

bool ExamCompiler::TokenIsWord(const std::string& key) const {
    // Only identifiers qualify, so a word that is a keyword never matches; the comparison is in
    // keyword form, so "Раз" and "РАЗ" both match Words().Times.
    return Token == tkIdentifier && KeywordKey(TokenText) == key;
}

unsigned char ExamCompiler::Next() {
    // As the turtle language's tokens, and "[", "]", "(", ")", ",", decimals, and words with
    // "ё".
    if (held_) {
        // The token read ahead by ParseExamTimesBody is returned again; its TokenText, TokenLine
        // and tokenOffset_ are still in place.
        held_ = false;
        return Token;
    }
    // The loop repeats only after an include directive, whose token is not returned; the next
    // token then comes from the included text.
    for (;;) {
        SkipWhite();
        TokenText.clear();
        // Line and offset are taken after the white space, so they point at the token's first
        // byte.
        TokenLine = CurrentLine();
        tokenOffset_ = CurrentOffset();
        // A sign starts a number; ReadNumberToken skips white space after it, so "- 5" reads as
        // "-5".
        if (AtSign() || IsDigit(CurrentChar)) {
            ReadNumberToken();
        } else if (IsLetter(CurrentChar)) {
            Token = tkIdentifier;
            ReadWord();
            // A word that is not a keyword stays tkIdentifier, with its spelling kept in
            // TokenText.
            const auto keyword = Keywords.find(KeywordKey(TokenText));
            if (keyword != Keywords.end())
                Token = keyword->second;
        } else if (CurrentChar == '[' || CurrentChar == ']') {
            Token = CurrentChar == '[' ? tkOpenBracket : tkCloseBracket;
            TokenText = CurrentChar;
            NextChar();
        } else if (CurrentChar == '(' || CurrentChar == ')' || CurrentChar == ',') {
            Token = CurrentChar == '(' ? tkOpenParen : CurrentChar == ')' ? tkCloseParen : tkComma;
            TokenText = CurrentChar;
            NextChar();
        } else if (CurrentChar == '\0') {
            // A NUL byte inside the text, not the one that ends it.
            if (InputDepth() == 0 && CurrentOffset() < Source.size())
                Fail(etNulChar);
            Token = tkEndOfText;
        } else if (CurrentChar == '#') {
            ReadDirective();
            ParseDirective();
            // An include has switched the input to the included text, so reading goes on from
            // there; any other directive returns its token.
            if (Token == tkInclude)
                continue;
        } else {
            // Fatal; the single byte is quoted.
            Fail(etIllegalChar, std::string(1, CurrentChar));
        }
        return Token;
    }
}

void ExamCompiler::ReadNumberToken() {
    // Number: [Sign] Digits [("." | ",") Digits], the sign kept as "+" or "-"; between the
    // brackets of a vector only "." begins a fraction
    Token = tkNumber;
    if (AtSign()) {
        // Every sign form is stored as "+" or "-", so "−3" with U+2212 or the en dash reads as
        // "-3".
        TokenText = CurrentChar == '+' ? '+' : '-';
        NextChar();
        SkipWhite();
        if (!IsDigit(CurrentChar))
            Fail(etSignWithoutDigit, TokenText);
    }
    // At least one digit precedes any point: the sign check above requires one, and Next calls
    // this only at a sign or a digit.
    while (IsDigit(CurrentChar)) {
        TokenText += CurrentChar;
        NextChar();
    }
    // Outside a vector, "1,5" is one decimal. Inside "(1,5)" the comma ends the number, giving x =
    // 1 and y = 5.
    if (CurrentChar != '.' && (CurrentChar != ',' || inVector_))
        return;
    TokenText += CurrentChar;
    NextChar();
    // "3." and "3," fail here, quoting the text read so far.
    if (!IsDigit(CurrentChar))
        Fail(etDecimalWithoutDigit, TokenText);
    while (IsDigit(CurrentChar)) {
        TokenText += CurrentChar;
        NextChar();
    }
}

// Example: "-007,250" has whole part "7" and fraction "25". It is scaled to 725, divided by 100
// and negated, giving Value -7.25, Integer -7, Whole false and Display "-7.25".
ExamCompiler::Number ExamCompiler::NumberOfToken() {
    Number number;
    number.Text = TokenText;
    std::string_view text = TokenText;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const auto point = text.find_first_of(".,");
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Trailing zeros are dropped before any check, so "2,50" counts as one decimal and "3,0" is
    // whole, which a turn or repeat count accepts.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    // At least one digit is kept: "000" becomes "0".
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    if (static_cast<int>(fraction.size()) > kMaxDecimals)
        Fail(etTooManyDecimals, TokenText);
    // The limits allow -2147483648 but +2147483647. Rejecting more than ten digits first keeps the
    // accumulation below 10^10, well inside long long.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    if (whole.size() > 10)
        Fail(etNumberTooBig, TokenText);
    long long integer = 0;
    for (char c : whole)
        integer = integer * 10 + (c - '0');
    if (integer > limit)
        Fail(etNumberTooBig, TokenText);
    number.Whole = fraction.empty();
    long long scaled = integer;
    for (char c : fraction)
        scaled = scaled * 10 + (c - '0');
    number.Value =
        static_cast<double>(scaled) / std::pow(10.0, static_cast<double>(fraction.size()));
    if (negative)
        number.Value = -number.Value;
    // Decimals have their own bound, kMaxDecimal; whole numbers are bounded only by the int32
    // limits above.
    if (!number.Whole && std::fabs(number.Value) >= kMaxDecimal)
        Fail(etNumberTooBig, TokenText);
    // Integer is the whole part, truncated toward zero even for decimals; it fits int32 because
    // integer is at most the limit.
    number.Integer = static_cast<std::int32_t>(negative ? -integer : integer);
    // Display always uses ".", so the comma form "0,5" is shown as "0.5".
    number.Display = (negative ? "-" : "") + std::string(whole);
    if (!number.Whole)
        number.Display += "." + std::string(fraction);
    return number;
}

// ---------------------------------------------------------------------------------------
// Grammar

void ExamCompiler::ParseExamProgram() {
    // Program: { Subroutine } Block, the tail lowered before the first command
    AddCommand(lcPenDown, 0);
    // Declarations are accepted only before the first statement; a later "подпрограмма" reaches
    // RejectExamStatement as etDeclarationLate.
    Next();
    while (Token == tkSubroutine) {
        ParseExamSubroutine();
        Next();
    }
    ParseExamBlock();
    // The block stops at "]", "конец" or "кц"; at the top level none of them has an opener, so
    // each gets its own sentence.
    if (Token == tkCloseBracket)
        Fail(etStrayBracket);
    if (Token == tkEnd || Token == tkLoopEnd)
        Fail(etEndAlone, TokenText);
}

// Each statement parser leaves its last token current, which is why Next follows EndStatement. The
// stop token is left current for the caller to check.
void ExamCompiler::ParseExamBlock() {
    // Block: { Statement } up to "конец", "кц", "]" or the end of the text, which it leaves
    // unread
    while (Token != tkEnd && Token != tkLoopEnd && Token != tkCloseBracket &&
           Token != tkEndOfText) {
        ParseExamStatement();
        EndStatement();
        Next();
    }
}

void ExamCompiler::ParseExamStatement() {
    // Every branch ends on the statement's last token: the number, "хвост", "]", ")", "цикла" or
    // the name. After a loop closed by "конец", the token read ahead is held for the next Next.
    switch (Token) {
    case tkForward:
    case tkBack:
        ParseExamMove();
        break;
    case tkLeft:
    case tkRight:
        ParseExamTurn();
        break;
    case tkRaise:
    case tkLower:
        ParseExamTail();
        break;
    case tkExamRepeat:
        ParseExamRepeat();
        break;
    case tkLoopStart:
        ParseExamTimesLoop();
        break;
    case tkShift:
        ParseExamShift();
        break;
    case tkRepeat:
        ParseExamLoop();
        break;
    case tkCall:
        ParseExamCall();
        break;
    default:
        RejectExamStatement();
    }
}

// The cases have no break because Fail never returns.
void ExamCompiler::RejectExamStatement() {
    // A token that cannot begin a statement; every case raises.
    switch (Token) {
    case tkSubroutine:
        Fail(etDeclarationLate);
    case tkIdentifier:
        // A declared subroutine's bare name gets the missing-"вызвать" sentence instead of unknown
        // command.
        Fail(HasSubroutine(TokenText) ? etSubroutineWithoutCall : etUnknownCommand, TokenText);
    case tkPen:
    case tkTail:
        Fail(etTailAlone, TokenText);
    case tkSubEnd:
    case tkRepeatEnd:
        Fail(etWordAlone, TokenText);
    case tkOpenParen:
    case tkCloseParen:
    case tkComma:
        Fail(etIllegalChar, TokenText);
    case tkNumber:
        Fail(etNumberWithoutCommand, TokenText);
    default:
        Fail(etIllegalChar, TokenText);
    }
}

void ExamCompiler::ParseExamMove() {
    // Move: ("вперёд" | "назад") Number, the number whole or decimal
    const bool forward = Token == tkForward;
    // The word and line are copied before Next overwrites them; the error quotes the command word.
    const std::string word = TokenText;
    const int line = TokenLine;
    if (Next() != tkNumber)
        Fail(etExpectedNumber, word);
    const Number number = NumberOfToken();
    // Whole distances keep the int command. A decimal goes through AddMoveBy with its value and
    // display text: "вперёд 2,5" gives 2.5 and "2.5".
    if (number.Whole) {
        AddCommand(forward ? lcForward : lcBack, line).Param = number.Integer;
        return;
    }
    Commands.AddMoveBy(forward ? lcForwardBy : lcBackBy, number.Value, number.Display).Line = line;
}

void ExamCompiler::ParseExamTurn() {
    // Turn: ("налево" | "направо") Number, a whole number of degrees
    const TLogoCommandType type = Token == tkLeft ? lcLeft : lcRight;
    const std::string word = TokenText;
    const int line = TokenLine;
    if (Next() != tkNumber)
        Fail(etExpectedNumber, word);
    const Number number = NumberOfToken();
    // After trimming, "налево 90,0" is whole and accepted; "налево 2,5" fails here.
    if (!number.Whole)
        Fail(etTurnNotWhole, number.Text);
    AddCommand(type, line).Param = number.Integer;
}

void ExamCompiler::ParseExamTail() {
    // Tail: ("поднять" | "опустить") ("хвост" | "перо"), the turtle's tail or the drawer's pen
    AddCommand(Token == tkRaise ? lcPenUp : lcPenDown, TokenLine);
    const std::string word = TokenText;
    if (Next() != tkTail && Token != tkPen)
        Fail(etExpectedTail, word);
}

void ExamCompiler::EnterRepeat() {
    // Each successful close decrements the depth; a failure aborts compiling, and Init resets the
    // counter.
    if (++repeatDepth_ > kMaxRepeatDepth)
        Fail(etRepeatTooDeep);
}

void ExamCompiler::ParseExamRepeat() {
    // Repeat: "повтори" Count ("[" Block "]" | "раз" Block "конец"), the count a whole number
    // from 1
    EnterRepeat();
    const std::string word = TokenText;
    const int line = TokenLine;
    // The opening word's offset is kept so that an unclosed loop is reported at "повтори".
    const std::size_t offset = tokenOffset_;
    if (Next() != tkNumber)
        Fail(etExpectedRepeatCount, word);
    const Number count = NumberOfToken();
    if (!count.Whole)
        Fail(etRepeatCountNotWhole, count.Text);
    // "повтори 0" fails here; so does "-2", since the count is read as a signed number.
    if (count.Integer < 1)
        Fail(etRepeatCountTooSmall, count.Text);
    AddCommand(lcRepeat, line).Param = count.Integer;
    // "раз" chooses the "конец" form; anything else must be "[", and the error quotes "повтори 3".
    if (Next() == tkIdentifier && TokenIsWord(Words().Times)) {
        ParseExamTimesBody(tkEnd, etExpectedTimesEnd, word + ' ' + count.Text + ' ' + TokenText,
                           line, offset);
        return;
    }
    if (Token != tkOpenBracket)
        Fail(etExpectedBracket, word + ' ' + count.Text);
    const int bracketLine = TokenLine;
    const std::size_t bracketOffset = tokenOffset_;
    Next();
    ParseExamBlock();
    if (Token != tkCloseBracket)
        FailAt(etUnclosedBracket, {}, bracketLine, bracketOffset);
    AddCommand(lcEndRepeat, TokenLine);
    --repeatDepth_;
}

void ExamCompiler::ParseExamTimesLoop() {
    // TimesLoop: "нц" Count "раз" Block "кц", the count a whole number from 1
    EnterRepeat();
    const std::string word = TokenText;
    const int line = TokenLine;
    const std::size_t offset = tokenOffset_;
    if (Next() != tkNumber)
        Fail(etExpectedRepeatCount, word);
    const Number count = NumberOfToken();
    if (!count.Whole)
        Fail(etRepeatCountNotWhole, count.Text);
    if (count.Integer < 1)
        Fail(etRepeatCountTooSmall, count.Text);
    AddCommand(lcRepeat, line).Param = count.Integer;
    // Unlike "повтори", "нц" has no bracket form, so "раз" is required.
    if (Next() != tkIdentifier || !TokenIsWord(Words().Times))
        Fail(etExpectedTimes, word + ' ' + count.Text);
    ParseExamTimesBody(tkLoopEnd, etExpectedLoopStartEnd, word + ' ' + count.Text + ' ' + TokenText,
                       line, offset);
}

// The opening words, such as "нц 3 раз", are quoted if the loop is unclosed, and the message
// points at line and offset.
void ExamCompiler::ParseExamTimesBody(unsigned char closing, ExamTextId unclosed,
                                      const std::string& opening, int line, std::size_t offset) {
    // The body of a loop "... раз" after "раз", up to its closing word, which it reads.
    Next();
    ParseExamBlock();
    if (Token != closing)
        FailAt(unclosed, opening, line, offset);
    AddCommand(lcEndRepeat, TokenLine);
    --repeatDepth_;
    if (closing != tkEnd)
        return;
    // "конец цикла" and "конец пп" close something else: this loop lacks its own "конец".
    // The word after "конец" is read ahead to tell, and handed back to the block.
    EndStatement();
    // For example, in "цикл 2 повтори 3 раз вперёд 1 конец цикла" the inner body stops at "конец",
    // and the next word is "цикла". That reports "повтори 3 раз" as unclosed.
    if (Next() == tkRepeatEnd || Token == tkSubEnd)
        FailAt(unclosed, opening, line, offset);
    // Any other word is handed back: ParseExamBlock's next Next returns it without reading again.
    held_ = true;
}

ExamCompiler::Number ExamCompiler::ParseCoordinate(const std::string& after) {
    // The error quotes the symbol before the missing number: "(" or ",".
    if (Next() != tkNumber)
        Fail(etExpectedNumber, after);
    return NumberOfToken();
}

void ExamCompiler::ParseExamShift() {
    // Shift: "сместиться" ("на" ["вектор"] | "в" ["точку"]) "(" Number "," Number ")"
    std::string phrase = TokenText;
    const int line = TokenLine;
    TLogoCommandType type = lcMoveBy;
    // Numbers met from here to ")" are coordinates: a comma after one separates, so that a
    // misplaced "Сместиться на 1, 2" is told by its missing bracket.
    inVector_ = true;
    Next();
    if (TokenIsWord(Words().On)) {
        phrase += ' ' + TokenText;
        if (Next() == tkIdentifier && TokenIsWord(Words().Vector)) {
            phrase += ' ' + TokenText;
            Next();
        }
    } else if (TokenIsWord(Words().In)) {
        // "в" moves to a point; "на" keeps lcMoveBy. The words "вектор" and "точку" may be left
        // out.
        type = lcMoveTo;
        phrase += ' ' + TokenText;
        if (Next() == tkIdentifier && TokenIsWord(Words().Point)) {
            phrase += ' ' + TokenText;
            Next();
        }
    } else {
        Fail(etExpectedShiftWord, phrase);
    }
    if (Token != tkOpenParen)
        Fail(etExpectedOpenParen, phrase);
    const Number x = ParseCoordinate("(");
    if (Next() != tkComma)
        Fail(etExpectedComma, x.Text);
    const Number y = ParseCoordinate(",");
    if (Next() != tkCloseParen)
        Fail(Token == tkComma ? etVectorDecimalComma : etExpectedCloseParen, y.Text);
    inVector_ = false;
    Commands
        .AddVectorMove(type, TLogoVector{x.Value, y.Value},
                       "(" + x.Display + ", " + y.Display + ")")
        .Line = line;
}

void ExamCompiler::ParseExamLoop() {
    // Loop: "цикл" Number Block "конец" "цикла", as in the turtle language
    EnterRepeat();
    const std::string word = TokenText;
    const int line = TokenLine;
    const std::size_t offset = tokenOffset_;
    if (Next() != tkNumber)
        Fail(etExpectedRepeatCount, word);
    const Number count = NumberOfToken();
    // Only whole counts are checked here; the count's range is not.
    if (!count.Whole)
        Fail(etRepeatCountNotWhole, count.Text);
    AddCommand(lcRepeat, line).Param = count.Integer;
    Next();
    ParseExamBlock();
    // The line is taken at "конец", before "цикла" is read, so lcEndRepeat carries the line of
    // "конец".
    const int endLine = TokenLine;
    // "цикла" is read only when the token is "конец"; either failure is reported at "цикл".
    if (Token != tkEnd || Next() != tkRepeatEnd)
        FailAt(etExpectedLoopEnd, {}, line, offset);
    AddCommand(lcEndRepeat, endLine);
    --repeatDepth_;
}

void ExamCompiler::ParseExamSubroutine() {
    // Subroutine: "подпрограмма" Name Block "конец" "пп"
    const std::string word = TokenText;
    const int line = TokenLine;
    const std::size_t offset = tokenOffset_;
    if (Next() != tkIdentifier)
        Fail(etExpectedSubName, word);
    // CurrentSub names the subroutine while its body is parsed, which lets ParseExamCall reject
    // direct recursion.
    CurrentSub = TokenText;
    // A duplicate name is reported without stopping; its body is still parsed and emitted.
    if (!DeclareSubroutine(CurrentSub))
        Report(etDuplicate, CurrentSub, TokenLine, tokenOffset_, false);
    Commands.AddNamed(lcSub, CurrentSub).Line = line;
    Next();
    ParseExamBlock();
    const std::string name = CurrentSub;
    // It is cleared before the closing words are checked; the name copy keeps the error's quote.
    CurrentSub.clear();
    const int endLine = TokenLine;
    if (Token != tkEnd || Next() != tkSubEnd)
        FailAt(etExpectedSubEnd, name, line, offset);
    AddCommand(lcEndSub, endLine);
    EndStatement();
}

void ExamCompiler::ParseExamCall() {
    // Call: "вызвать" Name
    const std::string word = TokenText;
    const int line = TokenLine;
    if (Next() != tkIdentifier)
        Fail(etExpectedSubName, word);
    // A call to the subroutine being parsed is refused before the declaration check, which would
    // pass because the name is already declared.
    if (SameTextCp1251(CurrentSub, TokenText))
        Fail(etRecursion, TokenText);
    // Only names registered by DeclareSubroutine so far are known, so a subroutine can call only
    // those declared above it.
    if (!HasSubroutine(TokenText))
        Fail(etUndeclared, TokenText);
    Commands.AddNamed(lcCall, TokenText).Line = line;
}

} // namespace kvirta
