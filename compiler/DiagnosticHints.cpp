// Hints under the diagnostics: what the diagnostic's place holds, read again with a pupil's
// usual slips in mind.
#include "DiagnosticHints.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

#include "CompilerTexts.h"
#include "Cp1251.h"
#include "ExamTexts.h"
#include "LogoKeywords.h"

namespace kvirta {
namespace {

constexpr unsigned char kYo = 0xB8;        // ё
constexpr unsigned char kYoUpper = 0xA8;   // Ё
constexpr unsigned char kSoftHyphen = 0xAD;
// The largest 32-bit signed integer, named in the hints for numbers that are too large or have an
// exponent.
constexpr std::int32_t kLargestNumber = 2147483647;

// ---------------------------------------------------------------------------------------
// The text

// The program text with the characters kept aside, read one character (byte) at a time.
class Text {
public:
    // Records the offset after every line end, so LineOf is a binary search. The Text holds only a
    // reference, so the ProgramSource must outlive it.
    explicit Text(const ProgramSource& source) : source_(source) {
        for (std::size_t i = 0; i < Size(); ++i)
            if (EndsLine(i))
                lineStarts_.push_back(i + 1);
    }

    std::size_t Size() const { return source_.Text.size(); }
    unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(source_.Text[at]); }

    // The character at `at`: a kept-aside one where "?" stands for it.
    char32_t CodePoint(std::size_t at) const {
        // Only a "?" byte can stand for a kept-aside character. It is looked up by binary search
        // on Offset, which needs Unencodable sorted by offset; a "?" without an entry is an
        // ordinary question mark.
        if (source_.Text[at] == '?') {
            const auto& kept = source_.Unencodable;
            const auto found = std::lower_bound(
                kept.begin(), kept.end(), at,
                [](const UnencodableChar& c, std::size_t offset) { return c.Offset < offset; });
            if (found != kept.end() && found->Offset == at)
                return found->CodePoint;
        }
        return Cp1251ToUnicode(Byte(at));
    }
    // A "?" the pupil actually typed reads back as U'?' and so is not kept aside.
    bool KeptAside(std::size_t at) const {
        return source_.Text[at] == '?' && CodePoint(at) != U'?';
    }

    // The bytes [begin, end) in UTF-8, kept-aside characters as they were.
    std::string Shown(std::size_t begin, std::size_t end) const {
        std::string out;
        // The end is clamped to the text's size, so a span running past the end is shown only up
        // to it.
        for (std::size_t i = begin; i < end && i < Size(); ++i)
            AppendUtf8(out, CodePoint(i));
        return out;
    }
    std::string Cp1251(std::size_t begin, std::size_t end) const {
        return source_.Text.substr(begin, end - begin);
    }

    // A line ends at a line feed, and at a carriage return not followed by one.
    bool EndsLine(std::size_t at) const {
        // A CRLF pair counts as one line end: its CR is passed over and its LF ends the line. A CR
        // that is the last byte also ends a line.
        return source_.Text[at] == '\n' ||
               (source_.Text[at] == '\r' && (at + 1 >= Size() || source_.Text[at + 1] != '\n'));
    }
    int LineOf(std::size_t offset) const {
        // Line ends strictly before the offset.
        const auto ends = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        return static_cast<int>(ends - lineStarts_.begin()) + 1;
    }
    // Counts bytes back to the previous LF or CR. A Windows-1251 letter is one byte, so this is a
    // character column; for "ab\ncd", offset 4 gives column 2.
    int ColumnOf(std::size_t offset) const {
        std::size_t start = std::min(offset, Size());
        while (start > 0 && source_.Text[start - 1] != '\n' && source_.Text[start - 1] != '\r')
            --start;
        return static_cast<int>(offset - start) + 1;
    }

    // A byte of a word as the pupil sees it: a letter ("ё" included), a digit, and what may
    // hide inside a word: a soft hyphen, full-width letters and digits, zero-width spaces.
    bool InWord(std::size_t at) const {
        // Unlike the compiler's IsLetter, ё, Ё and the soft hyphen count here. A word holding them
        // is therefore taken whole, and the hints can then name the odd byte inside it.
        const unsigned char b = Byte(at);
        if (std::isalnum(b) || b >= 0xC0 || b == kYo || b == kYoUpper || b == kSoftHyphen)
            return true;
        if (!KeptAside(at))
            return false;
        const char32_t c = CodePoint(at);
        return (c >= 0xFF10 && c <= 0xFF5A) || c == 0x200B || c == 0x2060 || c == 0xFEFF;
    }

    const ProgramSource& Source() const { return source_; }

private:
    const ProgramSource& source_;
    std::vector<std::size_t> lineStarts_; // the offset after each line end
};

bool IsLatin(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
// The letters from 0xC0 up, plus ё and Ё, which lie below that range.
bool IsCyrillic(unsigned char b) {
    return b >= 0xC0 || b == kYo || b == kYoUpper;
}
bool IsDigitByte(unsigned char b) {
    return b >= '0' && b <= '9';
}

// Upper case with "ё" read as "е".
std::string Folded(std::string word) {
    // ё and Ё are replaced before upper-casing, so keys compare equal whether the pupil typed е or
    // ё.
    for (char& c : word)
        if (static_cast<unsigned char>(c) == kYo || static_cast<unsigned char>(c) == kYoUpper)
            c = '\xC5';
    return UpperCp1251(word);
}

// ---------------------------------------------------------------------------------------
// Words the program may mean

struct KnownWord {
    std::string Key;   // Folded, without the space of a two-word phrase
    std::string Shown; // UTF-8, as written in a program
    bool Subroutine = false;
};

// Keys are folded with spaces removed, so a two-word phrase typed as one word matches its key
// exactly, and Nearest offers it as a guess. Exam words are added only for exam notation.
// Subroutine names arrive in Windows-1251 and are shown in UTF-8. Duplicates are kept; Exact and
// Nearest take the first one.
std::vector<KnownWord> KnownWords(bool exam, const std::vector<std::string>& subroutines) {
    std::vector<KnownWord> words;
    auto add = [&words](const std::string& utf8, bool subroutine) {
        std::string key = Folded(Utf8ToCp1251(utf8));
        std::erase(key, ' ');
        words.push_back({key, utf8, subroutine});
    };
    for (const LogoKeyword& keyword : LogoKeywords())
        add(keyword.Utf8, false);
    for (const char* phrase : {"конец цикла", "конец пп", "поднять перо", "опустить перо"})
        add(phrase, false);
    if (exam) {
        for (const LogoKeyword& keyword : ExamKeywords())
            add(keyword.Utf8, false);
        for (const char* phrase : {"поднять хвост", "опустить хвост"})
            add(phrase, false);
    }
    for (const std::string& name : subroutines)
        add(Cp1251ToUtf8(name), true);
    return words;
}

// The names after "подпрограмма" in the text, comments skipped.
std::vector<std::string> DeclaredSubroutines(const Text& text) {
    // The Windows-1251 key is made once, on the first call.
    static const std::string kSubroutine = Folded(Utf8ToCp1251("подпрограмма"));
    std::vector<std::string> names;
    bool afterKeyword = false;
    int comment = 0;
    // Braces nest as comment depth. A "}" outside any comment is passed over like any other
    // non-word byte, and a comment between the keyword and the name does not reset afterKeyword.
    for (std::size_t i = 0; i < text.Size();) {
        const unsigned char b = text.Byte(i);
        if (b == '{' || (comment > 0 && b == '}')) {
            comment += b == '{' ? 1 : -1;
            ++i;
            continue;
        }
        if (comment > 0 || !(std::isalnum(b) || IsCyrillic(b))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.Size() && (std::isalnum(text.Byte(end)) || IsCyrillic(text.Byte(end))))
            ++end;
        const std::string word = text.Cp1251(i, end);
        if (afterKeyword)
            names.push_back(word);
        // Only the word directly after the keyword is taken, whatever it is, because the flag is
        // set again at every word.
        afterKeyword = Folded(word) == kSubroutine;
        i = end;
    }
    return names;
}

// Edit distance with the swap of two neighbours counted as one edit.
int Distance(const std::string& a, const std::string& b) {
    // The table is (n+1)×(m+1) ints. The transposition step makes, for example, "КОНЕЦ" against
    // "КОНЦЕ" a distance of 1 rather than 2.
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// The known word nearest to `word` within a small distance (one edit for short words, two
// for longer ones), the first of equals; nothing for the word itself or a word too short.
const KnownWord* Nearest(const std::string& word, const std::vector<KnownWord>& known) {
    // Lengths are in bytes, which are characters in Windows-1251.
    const std::string key = Folded(word);
    if (key.size() < 3 || key.size() > 40)
        return nullptr;
    // A word of 3 or 4 characters may differ by one edit, a longer one by two.
    const int allowed = key.size() <= 4 ? 1 : 2;
    const KnownWord* best = nullptr;
    // Starting above the allowance, the strict comparison accepts only distances within it and
    // keeps the first of equal candidates.
    int bestDistance = allowed + 1;
    for (const KnownWord& candidate : known) {
        // The word itself is no guess; a phrase written as one word is.
        if (candidate.Key == key && candidate.Shown.find(' ') == std::string::npos)
            return nullptr;
        // A candidate whose length differs by more than the allowance cannot be within it, so its
        // distance is not computed.
        if (candidate.Key.size() < 3 ||
            candidate.Key.size() > key.size() + static_cast<std::size_t>(allowed) ||
            key.size() > candidate.Key.size() + static_cast<std::size_t>(allowed))
            continue;
        const int distance = Distance(key, candidate.Key);
        if (distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// The first entry with the same folded key, whether keyword, phrase or subroutine. Keywords are
// added first, so a keyword wins over a subroutine spelled the same way.
const KnownWord* Exact(const std::string& word, const std::vector<KnownWord>& known) {
    const std::string key = Folded(word);
    for (const KnownWord& candidate : known)
        if (candidate.Key == key)
            return &candidate;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Sentences

struct Writer {
    const Text& Program;
    HintLanguage Language;
    std::string File; // the name of the included file the text is; empty for the program

    // Any language other than English gets the Russian text.
    const char* Tr(const char* russian, const char* english) const {
        return Language == HintLanguage::English ? english : russian;
    }
    // "Строка 4", or "Файл «lib.logo», строка 4" in an included file.
    std::string Line(int line) const {
        if (!File.empty())
            return Tr("Файл «", "File «") + File + Tr("», строка ", "», line ") +
                   std::to_string(line);
        return Tr("Строка ", "Line ") + std::to_string(line);
    }
    // "в строке 4", or "в строке 4 файла «lib.logo»".
    std::string OnLine(int line) const {
        std::string words = Tr("в строке ", "on line ") + std::to_string(line);
        if (!File.empty())
            words += Tr(" файла «", " of «") + File + "»";
        return words;
    }
    // For example, "Строка 2, позиция 3" for an offset in the Writer's Program.
    std::string At(std::size_t offset) const {
        return Line(Program.LineOf(offset)) + Tr(", позиция ", ", column ") +
               std::to_string(Program.ColumnOf(offset));
    }
    // In English, 11, 12 and 13 (and 111, 112 and so on) take "th": 21 gives "21st" and 112 gives
    // "112th". The Russian ending depends only on gender.
    std::string Ordinal(int n, bool feminine) const {
        if (Language == HintLanguage::Russian)
            return std::to_string(n) + (feminine ? "-я" : "-й");
        const int last = n % 10;
        const bool teen = n % 100 >= 11 && n % 100 <= 13;
        const char* suffix = teen ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
        return std::to_string(n) + suffix;
    }
};

std::string CodeOf(char32_t c) {
    char code[16];
    // At least four upper-case hex digits (U+00A0); larger values get more. The buffer holds "U+",
    // eight digits and the NUL.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

std::string Utf8Of(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

// "неразрывный пробел (U+00A0) — замените его обычным пробелом" for an invisible or
// look-alike character.
std::string CharacterSentence(char32_t c, const Writer& w) {
    std::string name;
    std::string advice;
    const std::string deleteIt = w.Tr("удалите его", "delete it");
    const std::string space = w.Tr("замените его обычным пробелом",
                                   "replace it with an ordinary space");
    const std::string minus = w.Tr("наберите минус клавишей «-»", "type the minus with the «-» key");
    // The branches are tried in order: NUL comes before the general control range, and the last
    // branch covers any other character.
    if (c == 0xA0) {
        name = w.Tr("неразрывный пробел", "no-break space");
        advice = space;
    } else if (c == 0xAD) {
        name = w.Tr("мягкий перенос", "soft hyphen");
        advice = deleteIt;
    } else if (c == 0x2212) {
        name = w.Tr("знак минуса «−»", "minus sign «−»");
        advice = minus;
    } else if (c == 0x2013 || c == 0x2014) {
        name = std::string(c == 0x2013 ? w.Tr("короткое тире", "en dash")
                                       : w.Tr("длинное тире", "em dash")) +
               " «" + Utf8Of(c) + "»";
        advice = minus;
    } else if (c == 0x200B || c == 0x2060 || c == 0xFEFF) {
        name = w.Tr("невидимый символ нулевой ширины", "invisible zero-width character");
        advice = deleteIt;
    } else if ((c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000) {
        name = w.Tr("особый пробел", "special space");
        advice = space;
    } else if (c >= 0xFF10 && c <= 0xFF19) {
        // The offset from the full-width zero gives the ordinary digit: U+FF13 gives '3'.
        name = std::string(w.Tr("широкая цифра «", "full-width digit «")) + Utf8Of(c) + "»";
        advice = std::string(w.Tr("наберите обычную цифру «", "type the ordinary digit «")) +
                 static_cast<char>('0' + (c - 0xFF10)) + "»";
    } else if (c >= 0xFF21 && c <= 0xFF5A) {
        name = std::string(w.Tr("широкая буква «", "full-width letter «")) + Utf8Of(c) + "»";
        advice = w.Tr("наберите слово в обычной раскладке", "type the word on the ordinary keys");
    } else if (c == 0) {
        name = w.Tr("нулевой символ", "NUL character");
        advice = deleteIt;
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        name = w.Tr("управляющий символ", "control character");
        advice = deleteIt;
    } else {
        name = std::string(w.Tr("символ «", "character «")) + Utf8Of(c) + "»";
        advice = w.Tr("в командах он не используется", "commands do not use it");
    }
    return name + " (" + CodeOf(c) + ") — " + advice;
}

// Every kept-aside character is odd, as are control bytes, DEL and the bytes from 0x80 up to the
// letters, except ё and Ё. The soft hyphen is odd here even though InWord keeps it inside a word,
// so WordHint reports it from within the word.
bool IsOddCharacter(const Text& text, std::size_t at) {
    const unsigned char b = text.Byte(at);
    if (text.KeptAside(at))
        return true;
    return b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xC0 && b != kYo && b != kYoUpper);
}

// ---------------------------------------------------------------------------------------
// The hint

// The digit a letter inside a number stands for, or 0.
char DigitOfLetter(unsigned char b) {
    // A word made only of digits and these letters gets a LetterInNumber hint.
    switch (b) {
    case 0xCE: // О
    case 0xEE: // о
    case 'O':
    case 'o':
        return '0';
    case 0xC7: // З
    case 0xE7: // з
        return '3';
    case 0xE1: // б
        return '6';
    default:
        return 0;
    }
}

// The Cyrillic letter that a Latin one looks like, or 0.
unsigned char CyrillicOfLatin(unsigned char b) {
    // Each Cyrillic letter is written in UTF-8 and converted to its single Windows-1251 byte when
    // looked up. A Latin letter missing from the table gives 0, meaning it has no look-alike.
    static const std::pair<char, const char*> kLooks[] = {
        {'a', "а"}, {'c', "с"}, {'e', "е"}, {'o', "о"}, {'p', "р"}, {'x', "х"}, {'y', "у"},
        {'k', "к"}, {'m', "м"}, {'t', "т"}, {'h', "н"}, {'b', "ь"}, {'A', "А"}, {'B', "В"},
        {'C', "С"}, {'E', "Е"}, {'H', "Н"}, {'K', "К"}, {'M', "М"}, {'O', "О"}, {'P', "Р"},
        {'T', "Т"}, {'X', "Х"}, {'Y', "У"},
    };
    for (const auto& [latin, cyrillic] : kLooks)
        if (static_cast<unsigned char>(latin) == b)
            return static_cast<unsigned char>(Utf8ToCp1251(cyrillic)[0]);
    return 0;
}

// The section of the help page of common mistakes for a kind of hint; the hints of a kind
// that has several sections choose theirs.
const char* TopicOf(HintKind kind) {
    // Each name must be one of HintTopics. Hints of kinds with several sections replace Topic
    // after Hint() with minus, phrase, phrase-end, open-sub, number or pen. The last return covers
    // a value outside the enumerators.
    switch (kind) {
    case HintKind::LikelyWord: return "typo";
    case HintKind::YoInKeyword: return "yo";
    case HintKind::LatinLetter: return "latin";
    case HintKind::LetterInNumber: return "letter-in-number";
    case HintKind::SubroutineWithoutCall: return "call";
    case HintKind::NumberTooLarge: return "large";
    case HintKind::BlockOpen: return "open-loop";
    case HintKind::NulByte: return "nul";
    case HintKind::OddCharacter: return "space";
    case HintKind::NumberWithExponent: return "exponent";
    case HintKind::ExamNotation: return "exam";
    case HintKind::AsItStands: return "other";
    }
    return "other";
}

class HintMaker {
public:
    // Holds references to the text, the diagnostic, the context and the known words, so it is
    // meant to be made and used in one expression. w_ is built from text_, which is declared
    // before it.
    HintMaker(const Text& text, const std::vector<KnownWord>& known,
              const DiagnosticToHint& diagnostic, const HintContext& context,
              std::string file = {})
        : text_(text), diagnostic_(diagnostic), context_(context),
          w_{text_, context.Language, std::move(file)}, known_(known) {}

    // The order below is the priority: too large a number, a NUL at the token, an odd character,
    // the word's own hints, the hints of the diagnostic, the exam offer, a likely word, the word
    // as it stands, and last the line alone. A token at the very end (Begin == Size) counts as
    // placed but has no byte to look at.
    DiagnosticHint Make() {
        const TextSpan& token = diagnostic_.Place.Token;
        const bool placed = token.Known() && token.Begin <= text_.Size();
        const std::size_t focus = placed ? token.Begin : 0;

        if (IsNumberTooLarge())
            return NumberTooLarge(token);
        if (placed && focus < text_.Size()) {
            if (text_.Byte(focus) == 0)
                return NulByte(focus);
            if (IsIllegalCharacter() || IsOddCharacter(text_, focus))
                if (auto hint = Character(focus))
                    return *hint;
        }
        // The word is widened both ways from the token over InWord bytes; if the token sits on a
        // non-word byte, the word is empty.
        if (placed) {
            wordBegin_ = focus;
            wordEnd_ = focus;
            while (wordBegin_ > 0 && text_.InWord(wordBegin_ - 1))
                --wordBegin_;
            while (wordEnd_ < text_.Size() && text_.InWord(wordEnd_))
                ++wordEnd_;
            if (auto hint = WordHint())
                return *hint;
        }
        if (auto hint = ByDiagnostic())
            return *hint;
        // A hint with column 0 and length 0 marks the whole line.
        if (!context_.ExamOffer.empty())
            return Hint(HintKind::ExamNotation, diagnostic_.Line, 0, 0, context_.ExamOffer);
        if (placed && wordEnd_ > wordBegin_) {
            if (auto hint = Likely())
                return *hint;
            return Hint(HintKind::AsItStands, wordBegin_, wordEnd_,
                        w_.Line(diagnostic_.Line) + w_.Tr(", слово «", ", the word «") +
                            text_.Shown(wordBegin_, wordEnd_) + "»");
        }
        return Hint(HintKind::AsItStands, diagnostic_.Line, 0, 0, w_.Line(diagnostic_.Line));
    }

private:
    // --- What the diagnostic is

    const std::string& Fatal() const { return CompilerText(ctFatalPrefix); }
    // Only for turtle-language diagnostics. The comparison is exact, in Windows-1251, against the
    // fatal prefix plus the text.
    bool Is(CompilerTextId id) const {
        return !context_.Exam && diagnostic_.Text == Fatal() + CompilerText(id);
    }
    bool IsExpected(CompilerTextId id) const {
        return !context_.Exam &&
               diagnostic_.Text == Fatal() + CompilerText(ctExpected) + CompilerText(id);
    }
    // Exam notation: the sentence `id` after "Строка N: ", its quoted text in `quoted`.
    bool IsExam(ExamTextId id, std::string* quoted = nullptr) const {
        if (!context_.Exam)
            return false;
        const std::string prefix = ExamText(etLinePrefix, std::to_string(diagnostic_.Line));
        const std::string marker = "\x01";
        const std::string pattern = ExamText(id, marker);
        const std::size_t at = pattern.find(marker);
        const std::string head = pattern.substr(0, at);
        const std::string tail = at == std::string::npos ? "" : pattern.substr(at + 1);
        const std::string& line = diagnostic_.Text;
        if (at == std::string::npos)
            return line == prefix + pattern;
        if (line.size() < prefix.size() + head.size() + tail.size() ||
            line.compare(0, prefix.size() + head.size(), prefix + head) != 0 ||
            line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            return false;
        if (quoted)
            *quoted = line.substr(prefix.size() + head.size(),
                                  line.size() - prefix.size() - head.size() - tail.size());
        return true;
    }
    // Only the start is compared, because the character itself follows the text.
    bool IsIllegalCharacter() const {
        const std::string head = Fatal() + CompilerText(ctIllegalChar);
        return (!context_.Exam && diagnostic_.Text.starts_with(head)) || IsExam(etIllegalChar);
    }
    // The turtle language's check is the ending of EConvertError's message, since that error
    // produces no diagnostic line.
    bool IsNumberTooLarge() const {
        return (!context_.Exam && diagnostic_.Text.ends_with("' is not a valid integer value")) ||
               IsExam(etNumberTooBig);
    }

    // --- Hints

    DiagnosticHint Hint(HintKind kind, int line, int column, int length, std::string text) const {
        DiagnosticHint hint;
        hint.Kind = kind;
        hint.Topic = TopicOf(kind);
        hint.Line = line;
        hint.Column = column;
        hint.Length = length;
        hint.Text = std::move(text);
        return hint;
    }
    // Line and column come from begin. Length is in bytes, and a kept-aside character is one byte
    // ("?").
    DiagnosticHint Hint(HintKind kind, std::size_t begin, std::size_t end, std::string text) const {
        DiagnosticHint hint;
        hint.Kind = kind;
        hint.Topic = TopicOf(kind);
        hint.Line = text_.LineOf(begin);
        hint.Column = text_.ColumnOf(begin);
        hint.Length = static_cast<int>(end - begin);
        hint.Begin = begin;
        hint.End = end;
        hint.Text = std::move(text);
        return hint;
    }

    DiagnosticHint NumberTooLarge(const TextSpan& token) const {
        // For "'99999999999' is not a valid integer value", the text between the first quote and
        // the next is "99999999999". In exam notation IsExam puts the quoted part into number; if
        // it does not match, number stays the whole line.
        std::string number = diagnostic_.Text;
        if (!context_.Exam && number.size() > 1)
            number = number.substr(1, number.find('\'', 1) - 1);
        else
            IsExam(etNumberTooBig, &number);
        // The sign and a decimal point or comma choose which limit the sentence names.
        const bool negative = !number.empty() && number.front() == '-';
        const bool fraction = number.find_first_of(".,") != std::string::npos;
        std::string limit;
        if (fraction)
            limit = std::string(w_.Tr("дробные расстояния — меньше 1000000000 по модулю",
                                      "fractional distances must stay below 1000000000 in size"));
        else if (negative)
            limit = std::string(w_.Tr("наименьшее допустимое число — ", "the smallest allowed number is ")) +
                    "-2147483648";
        else
            limit = std::string(w_.Tr("наибольшее допустимое число — ", "the largest allowed number is ")) +
                    std::to_string(kLargestNumber);
        const std::string sentence = w_.Line(token.Known() ? token.Line : diagnostic_.Line) +
                                     w_.Tr(": число ", ": the number ") + Cp1251ToUtf8(number) +
                                     w_.Tr(" слишком велико; ", " is too large; ") + limit;
        // The number is underlined only when its token has width inside the text; otherwise the
        // whole line is marked.
        if (token.Known() && token.End > token.Begin && token.End <= text_.Size())
            return Hint(HintKind::NumberTooLarge, token.Begin, token.End, sentence);
        return Hint(HintKind::NumberTooLarge, diagnostic_.Line, 0, 0, sentence);
    }

    DiagnosticHint NulByte(std::size_t at) const {
        const int line = text_.LineOf(at);
        // Exam notation gets the line and column; the turtle language gets the line and the note
        // that the text after the NUL does not run.
        const std::string sentence =
            context_.Exam
                ? w_.At(at) + w_.Tr(": нулевой символ (U+0000), невидимый: удалите его",
                                    ": a NUL character (U+0000), invisible: delete it")
                : w_.OnLine(line) +
                      w_.Tr(" программа обрывается (нулевой символ): всё после него не выполняется",
                            " the program breaks off (a NUL character): nothing after it is run");
        return Hint(HintKind::NulByte, at, at + 1, sentence);
    }

    // A letter gives nothing here, so Make goes on to the word's hints.
    std::optional<DiagnosticHint> Character(std::size_t at) const {
        const unsigned char b = text_.Byte(at);
        if (b == kYo || b == kYoUpper || IsLatin(b) || b >= 0xC0)
            return std::nullopt; // a letter: the word's hints say more
        return OddCharacter(at, w_.At(at) + ": " + CharacterSentence(text_.CodePoint(at), w_));
    }
    // An invisible or look-alike character: the minus and dashes have their own section.
    DiagnosticHint OddCharacter(std::size_t at, std::string sentence) const {
        // The minus sign and both dashes take the "minus" section instead of "space".
        DiagnosticHint hint = Hint(HintKind::OddCharacter, at, at + 1, std::move(sentence));
        const char32_t c = text_.CodePoint(at);
        if (c == 0x2212 || c == 0x2013 || c == 0x2014)
            hint.Topic = "minus";
        return hint;
    }

    // The checks run in order (odd character inside the word, subroutine without its call, ё,
    // letters in a number, Latin letters, exponent) and the first that fits wins.
    std::optional<DiagnosticHint> WordHint() const {
        const std::size_t b = wordBegin_, e = wordEnd_;
        if (e == b)
            return std::nullopt;
        const std::string word = text_.Cp1251(b, e);
        const std::string shown = text_.Shown(b, e);
        // Something invisible or look-alike inside the word.
        for (std::size_t i = b; i < e; ++i)
            if (IsOddCharacter(text_, i))
                return OddCharacter(i, w_.At(i) + w_.Tr(": в слове «", ": in «") + shown +
                                           "» — " + CharacterSentence(text_.CodePoint(i), w_));
        // A declared subroutine's name where a statement begins.
        if (Is(ctNameWithoutCall) || IsExam(etSubroutineWithoutCall)) {
            // A keyword with the same key comes first in the list, so then there is no hint.
            if (const KnownWord* known = Exact(word, known_); known && known->Subroutine) {
                const std::string name = Cp1251ToUtf8(word);
                return Hint(HintKind::SubroutineWithoutCall, b, e,
                            w_.Line(text_.LineOf(b)) +
                                w_.Tr(": чтобы выполнить подпрограмму «", ": to run the subroutine «") +
                                name + w_.Tr("», напишите «вызвать ", "», write «вызвать ") + name + "»");
            }
        }
        // "ё" in a keyword; exam notation reads it as "е".
        if (!context_.Exam && (word.find(static_cast<char>(kYo)) != std::string::npos ||
                               word.find(static_cast<char>(kYoUpper)) != std::string::npos)) {
            if (const KnownWord* known = Exact(word, known_); known && !known->Subroutine)
                return Hint(HintKind::YoInKeyword, b, e,
                            w_.Line(text_.LineOf(b)) +
                                w_.Tr(": в командах пишется е, а не ё: «", ": commands are written with е, not ё: «") +
                                known->Shown + "»");
        }
        // Letters in a number: О, З, б for 0, 3, 6.
        bool digits = false, lettersAreDigits = true;
        // The word needs at least one digit, and every other byte must be one of DigitOfLetter's
        // letters.
        for (std::size_t i = b; i < e; ++i) {
            const unsigned char c = text_.Byte(i);
            digits = digits || IsDigitByte(c);
            if (!IsDigitByte(c) && DigitOfLetter(c) == 0)
                lettersAreDigits = false;
        }
        // Example: "1О0" becomes the fixed "100", and the hint stands on the О as its 2nd
        // character. All such letters are fixed, but only the first is marked.
        if (digits && lettersAreDigits) {
            std::string fixed = word;
            for (std::size_t i = b; i < e; ++i)
                if (!IsDigitByte(text_.Byte(i))) {
                    for (char& c : fixed)
                        if (DigitOfLetter(static_cast<unsigned char>(c)) != 0)
                            c = DigitOfLetter(static_cast<unsigned char>(c));
                    const std::string letter = text_.Shown(i, i + 1);
                    return Hint(HintKind::LetterInNumber, i, i + 1,
                                w_.At(i) + w_.Tr(": в числе «", ": in the number «") + shown +
                                    w_.Tr("» ", "» the ") + w_.Ordinal(static_cast<int>(i - b + 1), false) +
                                    w_.Tr(" знак — буква «", " character is the letter «") + letter +
                                    w_.Tr("», а не цифра «", "», not the digit «") +
                                    DigitOfLetter(text_.Byte(i)) + w_.Tr("»: «", "»: «") + fixed + "»");
                }
        }
        // A Latin letter inside a Russian word, or a Latin word that reads as a Russian one.
        bool cyrillic = false;
        // firstLatin is the first Latin letter with a Cyrillic look-alike, and fixed replaces
        // every such letter.
        std::size_t firstLatin = e;
        std::string fixed = word;
        bool allLookAlike = true;
        for (std::size_t i = b; i < e; ++i) {
            const unsigned char c = text_.Byte(i);
            cyrillic = cyrillic || IsCyrillic(c);
            if (IsLatin(c)) {
                const unsigned char look = CyrillicOfLatin(c);
                if (look == 0)
                    allLookAlike = false;
                else
                    fixed[i - b] = static_cast<char>(look);
                if (firstLatin == e && look != 0)
                    firstLatin = i;
            }
        }
        // A hint is given when the word also holds Cyrillic letters, or when all its Latin letters
        // have look-alikes and the fixed word is known. The fixed word is quoted only when every
        // Latin letter had a look-alike.
        if (firstLatin != e && (cyrillic || (allLookAlike && Exact(fixed, known_)))) {
            std::string sentence =
                w_.At(firstLatin) + w_.Tr(": в слове «", ": in «") + shown + w_.Tr("» ", "» the ") +
                w_.Ordinal(static_cast<int>(firstLatin - b + 1), true) +
                w_.Tr(" буква «", " letter «") + text_.Shown(firstLatin, firstLatin + 1) +
                w_.Tr("» — латинская; наберите её в русской раскладке",
                      "» is Latin; type it on the Russian keyboard layout");
            if (allLookAlike)
                sentence += std::string(": «") + Cp1251ToUtf8(fixed) + "»";
            return Hint(HintKind::LatinLetter, firstLatin, firstLatin + 1, sentence);
        }
        // Exam notation: "1e12".
        const std::size_t at = diagnostic_.Place.Token.Begin;
        // Only for exam notation's unknown command whose token begins at an e or E right after a
        // digit. The word itself was widened back over that digit.
        if (context_.Exam && IsExam(etUnknownCommand) && at > 0 && at < e &&
            (text_.Byte(at) == 'e' || text_.Byte(at) == 'E') && IsDigitByte(text_.Byte(at - 1))) {
            // The start goes back over digits, points and commas, so "1e12" and "2,5e3" are marked
            // whole.
            std::size_t start = at;
            while (start > 0 && (IsDigitByte(text_.Byte(start - 1)) || text_.Byte(start - 1) == '.' ||
                                 text_.Byte(start - 1) == ','))
                --start;
            std::size_t end = e;
            // When the word ends at the e, a following sign and its digits are included: "1e+5" is
            // marked whole.
            if (end == at + 1 && end < text_.Size() &&
                (text_.Byte(end) == '+' || text_.Byte(end) == '-'))
                for (++end; end < text_.Size() && IsDigitByte(text_.Byte(end));)
                    ++end;
            return Hint(HintKind::NumberWithExponent, start, end,
                        w_.Line(text_.LineOf(start)) +
                            w_.Tr(": числа пишутся только цифрами, без «e»: «", ": numbers are written with digits only, no «e»: «") +
                            text_.Shown(start, end) +
                            w_.Tr("» — не число; наибольшее допустимое — ", "» is not a number; the largest allowed is ") +
                            std::to_string(kLargestNumber));
        }
        return std::nullopt;
    }

    // The hints that the diagnostic itself calls for.
    std::optional<DiagnosticHint> ByDiagnostic() const {
        // Everything here is for turtle-language diagnostics, because IsExpected requires that.
        const MessagePlace& place = diagnostic_.Place;
        const TextSpan& previous = place.Previous;
        const bool hasPrevious = previous.Known() && previous.End > previous.Begin &&
                                 previous.End <= text_.Size();
        const std::string before = hasPrevious ? text_.Shown(previous.Begin, previous.End) : "";
        if (IsExpected(ctExpectedRepeatEnd) || IsExpected(ctExpectedSubEnd)) {
            const bool loop = IsExpected(ctExpectedRepeatEnd);
            // "конец цикл": the second word of the phrase mistyped.
            static const std::string kEnd = Folded(Utf8ToCp1251("конец"));
            // "конец" followed by a word within two edits of "цикла" or "пп" is taken as a
            // mistyped second word. The hint spans both words and has its own section.
            if (hasPrevious && Folded(text_.Cp1251(previous.Begin, previous.End)) == kEnd &&
                wordEnd_ > wordBegin_) {
                const std::string expected = Folded(Utf8ToCp1251(loop ? "цикла" : "пп"));
                const std::string word = text_.Cp1251(wordBegin_, wordEnd_);
                if (Distance(Folded(word), expected) <= 2) {
                    DiagnosticHint hint = Hint(
                        HintKind::LikelyWord, previous.Begin, wordEnd_,
                        w_.Line(previous.Line) + ": «" + before + " " + Cp1251ToUtf8(word) +
                            w_.Tr("». Может быть, «", "». Did you mean «") +
                            (loop ? "конец цикла" : "конец пп") + w_.Tr("»?", "»?"));
                    hint.Topic = "phrase-end";
                    return hint;
                }
            }
            // Otherwise the hint points at the open block's keyword and says on which line it
            // began.
            const TextSpan& open = place.OpenBlock;
            if (open.Known() && open.End > open.Begin && open.End <= text_.Size()) {
                std::string sentence;
                if (loop) {
                    sentence = w_.Tr("цикл ", "the loop ") + w_.OnLine(open.Line) +
                               w_.Tr(" не закрыт: не хватает «конец цикла»",
                                     " is not closed: «конец цикла» is missing");
                } else {
                    // The subroutine's name is the word after the keyword's span, reached by
                    // skipping space and control bytes. A printable non-word byte stops the skip,
                    // and the name is then shown empty.
                    std::size_t name = open.End;
                    while (name < text_.Size() && !text_.InWord(name) && text_.Byte(name) <= ' ')
                        ++name;
                    std::size_t nameEnd = name;
                    while (nameEnd < text_.Size() && text_.InWord(nameEnd))
                        ++nameEnd;
                    sentence = std::string(w_.Tr("подпрограмма «", "the subroutine «")) +
                               text_.Shown(name, nameEnd) + "» " + w_.OnLine(open.Line) +
                               w_.Tr(" не закрыта: не хватает «конец пп»",
                                     " is not closed: «конец пп» is missing");
                }
                DiagnosticHint hint = Hint(HintKind::BlockOpen, open.Begin, open.End, sentence);
                if (!loop)
                    hint.Topic = "open-sub";
                return hint;
            }
        }
        // The command before supplies the example: its text followed by " 100" or " перо".
        if (hasPrevious && (IsExpected(ctExpectedNumber) || IsExpected(ctExpectedPen))) {
            const bool number = IsExpected(ctExpectedNumber);
            const std::string example = before + (number ? " 100" : " перо");
            DiagnosticHint hint = Hint(
                number ? HintKind::AsItStands : HintKind::LikelyWord, previous.Begin,
                previous.End,
                w_.Line(previous.Line) + w_.Tr(": после «", ": after «") + before +
                    (number ? w_.Tr("» нужно число, например «", "» a number is needed, such as «")
                            : w_.Tr("» пишется «перо»: «", "» comes «перо»: «")) +
                    example + "»");
            hint.Topic = number ? "number" : "pen";
            return hint;
        }
        return std::nullopt;
    }

    // A word close to a known one.
    std::optional<DiagnosticHint> Likely() const {
        const std::string word = text_.Cp1251(wordBegin_, wordEnd_);
        const KnownWord* known = Nearest(word, known_);
        if (known == nullptr)
            return std::nullopt;
        // Where a statement begins, a subroutine is suggested with "вызвать " in front of it.
        const bool statement = Is(ctNameWithoutCall) || IsExam(etUnknownCommand);
        const std::string suggestion =
            known->Subroutine && statement ? "вызвать " + known->Shown : known->Shown;
        DiagnosticHint hint = Hint(HintKind::LikelyWord, wordBegin_, wordEnd_,
                                   w_.Line(text_.LineOf(wordBegin_)) +
                                       w_.Tr(": неизвестное слово «", ": unknown word «") +
                                       text_.Shown(wordBegin_, wordEnd_) +
                                       w_.Tr("». Может быть, «", "». Did you mean «") +
                                       suggestion + "»?");
        // A phrase of two words written as one.
        if (!known->Subroutine && known->Shown.find(' ') != std::string::npos)
            hint.Topic = "phrase";
        return hint;
    }

    const Text& text_;
    const DiagnosticToHint& diagnostic_;
    const HintContext& context_;
    Writer w_;
    const std::vector<KnownWord>& known_;
    // Set by Make before WordHint, ByDiagnostic and Likely run; they stay 0 and 0 for an unplaced
    // diagnostic, so those see an empty word.
    std::size_t wordBegin_ = 0;
    std::size_t wordEnd_ = 0;
};

} // namespace

// The language is the part before the first '_', '.' or '@'. Only exactly "en", in any case, gives
// English: "en_US.UTF-8" is English, while "eng" and "" are Russian.
HintLanguage HintLanguageOfLocale(std::string_view locale) {
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    return language.size() == 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'e' &&
                   std::tolower(static_cast<unsigned char>(language[1])) == 'n'
               ? HintLanguage::English
               : HintLanguage::Russian;
}

// `known` and the subroutines of `names` that it lacks.
std::vector<KnownWord> WithSubroutines(const std::vector<KnownWord>& known,
                                       const std::vector<std::string>& names) {
    // A name whose folded key is already present, such as a keyword or a name already listed, is
    // not added again.
    std::unordered_set<std::string> keys;
    for (const KnownWord& word : known)
        keys.insert(word.Key);
    std::vector<KnownWord> all = known;
    for (const std::string& name : names)
        if (std::string key = Folded(name); keys.insert(key).second)
            all.push_back({std::move(key), Cp1251ToUtf8(name), true});
    return all;
}

struct DiagnosticHints::Prepared {
    // Program reads the copy in Source, and Known reads Program, so the members must stay declared
    // in the order Source, Context, Program, Known.
    Prepared(const ProgramSource& source, HintContext context)
        : Source(source), Context(std::move(context)), Program(Source),
          Known(KnownWords(Context.Exam, DeclaredSubroutines(Program))) {}

    // The known words with the subroutines of a compilation, made once for its list.
    const std::vector<KnownWord>& KnownWith(
        const std::shared_ptr<const std::vector<std::string>>& subroutines) {
        // Cached by the identity of the list object: a compilation's diagnostics share one pointer
        // (DiagnosticsToHint), so the extended list is built once. A null list gives the program's
        // own words.
        if (!subroutines)
            return Known;
        if (subroutines != ExtendedFor) {
            ExtendedFor = subroutines;
            Extended = WithSubroutines(Known, *subroutines);
        }
        return Extended;
    }

    // An included file as the hints read it, made once for the files of a compilation.
    struct File {
        ProgramSource Source;
        std::unique_ptr<Text> Program; // reads Source
        std::vector<KnownWord> Known;  // with the subroutines the file declares
    };
    const File& FileOf(const std::shared_ptr<const IncludedSources>& files,
                       const std::string& path, const std::vector<KnownWord>& known) {
        // A different set of files clears the cache.
        if (files != FilesFor) {
            FilesFor = files;
            Files.clear();
        }
        // The cache is keyed by path alone, so the known words passed on later calls for the same
        // path are not used again.
        auto found = Files.find(path);
        if (found == Files.end()) {
            // at() throws for a path missing from files; IncludedPlaceOf has already checked that
            // the path is there.
            found = Files.emplace(path, File{files->at(path), nullptr, {}}).first;
            File& file = found->second;
            // The Text is made only after the File sits in its map node, so it reads the Source
            // stored there and not a temporary.
            file.Program = std::make_unique<Text>(file.Source);
            file.Known = WithSubroutines(known, DeclaredSubroutines(*file.Program));
        }
        return found->second;
    }

    ProgramSource Source;
    HintContext Context;
    Text Program; // reads Source
    std::vector<KnownWord> Known;
    std::shared_ptr<const std::vector<std::string>> ExtendedFor;
    std::vector<KnownWord> Extended;
    std::shared_ptr<const IncludedSources> FilesFor;
    std::map<std::string, File> Files;
};

// The source is copied, so the caller's need not outlive the hints.
DiagnosticHints::DiagnosticHints(const ProgramSource& source, HintContext context)
    : prepared_(std::make_unique<Prepared>(source, std::move(context))) {}

DiagnosticHints::~DiagnosticHints() = default;

namespace {

// The place in an included file whose text the hint of `diagnostic` reads, or null for the
// program: the open block for a block left open, that of the command for a command that lacks
// its number or "перо", that of the token otherwise.
const FileSpan* IncludedPlaceOf(const DiagnosticToHint& diagnostic) {
    // Without file texts the hint always reads the program.
    if (!diagnostic.Files)
        return nullptr;
    const std::string expected = CompilerText(ctFatalPrefix) + CompilerText(ctExpected);
    const auto is = [&](CompilerTextId id) {
        return diagnostic.Text == expected + CompilerText(id);
    };
    const MessagePlace& place = diagnostic.Place;
    const FileSpan* span = &place.TokenInFile;
    // If the block or command is known only in the main text, the chosen file span is unknown and
    // the hint reads the program.
    if ((is(ctExpectedRepeatEnd) || is(ctExpectedSubEnd)) &&
        (place.OpenBlock.Known() || place.OpenBlockInFile.Known()))
        span = &place.OpenBlockInFile;
    else if ((is(ctExpectedNumber) || is(ctExpectedPen)) &&
             (place.Previous.Known() || place.PreviousInFile.Known()))
        span = &place.PreviousInFile;
    if (!span->Known() || !diagnostic.Files->contains(span->File))
        return nullptr;
    return span;
}

// The name of an included file as a hint gives it: the last part of its path.
std::string FileDisplayName(const std::string& path) {
    // Only '/' separates parts. Bytes that are not valid UTF-8 are read as Windows-1251.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return IsValidUtf8(name) ? name : Cp1251ToUtf8(name);
}

} // namespace

// For is const, but the caches in Prepared are filled through the pointer.
DiagnosticHint DiagnosticHints::For(const DiagnosticToHint& diagnostic) const {
    const FileSpan* focus = IncludedPlaceOf(diagnostic);
    // The subroutines of included files are known too.
    const std::vector<KnownWord>& known = prepared_->KnownWith(diagnostic.Subroutines);
    if (focus == nullptr)
        return HintMaker(prepared_->Program, known, diagnostic, prepared_->Context).Make();

    // The place is in an included file: the hint reads that file's text, and says in which
    // file and on which of its lines, and where the program includes it.
    const std::string* file = &focus->File;
    const int directiveLine = focus->DirectiveLine;
    const Prepared::File& included = prepared_->FileOf(diagnostic.Files, *file, known);
    // Only spans in the same file are kept; spans in other files become unknown.
    const auto inFile = [file](const FileSpan& span) {
        return span.Known() && span.File == *file ? TextSpan{span.Line, span.Begin, span.End}
                                                  : TextSpan{};
    };
    DiagnosticToHint local;
    local.Text = diagnostic.Text;
    local.Place.Token = inFile(diagnostic.Place.TokenInFile);
    local.Place.Previous = inFile(diagnostic.Place.PreviousInFile);
    local.Place.OpenBlock = inFile(diagnostic.Place.OpenBlockInFile);
    // The line is that of the first known span among token, previous and open block.
    for (const TextSpan& span : {local.Place.Token, local.Place.Previous, local.Place.OpenBlock})
        if (local.Line == 0 && span.Known())
            local.Line = span.Line;
    const HintContext& context = prepared_->Context;
    DiagnosticHint hint =
        HintMaker(*included.Program, included.Known, local, context, FileDisplayName(*file))
            .Make();
    // The place in the file is kept in the File fields. Line becomes the directive's line in the
    // program, and the column and spans are cleared because they index the file's text, not the
    // program's.
    hint.File = *file;
    hint.FileLine = hint.Line;
    hint.FileColumn = hint.Column;
    hint.Line = directiveLine;
    hint.Column = 0;
    hint.Length = 0;
    hint.Begin = 0;
    hint.End = 0;
    // The exam offer is about the whole program, so it gets no note of the file's inclusion.
    if (hint.Kind != HintKind::ExamNotation)
        hint.Text += (context.Language == HintLanguage::English ? " (included at line "
                                                                  : " (подключён в строке ") +
                     std::to_string(directiveLine) +
                     (context.Language == HintLanguage::English ? " of the program)"
                                                                : " программы)");
    return hint;
}

std::optional<DiagnosticHint> DiagnosticHints::ForText() const {
    // Only the first NUL in the text is hinted, and only in the turtle language.
    if (prepared_->Context.Exam)
        return std::nullopt;
    const std::size_t nul = prepared_->Source.Text.find('\0');
    if (nul == std::string::npos)
        return std::nullopt;
    DiagnosticToHint diagnostic;
    // The diagnostic's Text is empty, so Make skips the check for too large a number and finds the
    // NUL at the token. The Line of 1 only makes the span known; the hint takes its line from the
    // offset.
    diagnostic.Place.Token = {1, nul, nul + 1};
    return For(diagnostic);
}

DiagnosticHint HintForDiagnostic(const ProgramSource& source, const DiagnosticToHint& diagnostic,
                                 const HintContext& context) {
    // Builds the known words and line starts anew on every call; for several diagnostics, one
    // DiagnosticHints shares them.
    return DiagnosticHints(source, context).For(diagnostic);
}

std::vector<DiagnosticToHint> DiagnosticsToHint(const TLogoCompiler& compiler,
                                                const CompileResult& result) {
    std::vector<DiagnosticToHint> diagnostics;
    // One entry per message; line and place are taken where the parallel vectors have them.
    for (std::size_t i = 0; i < compiler.Messages.size(); ++i)
        diagnostics.push_back({compiler.Messages[i],
                               i < compiler.MessageLines.size() ? compiler.MessageLines[i] : 0,
                               i < compiler.MessagePlaces.size() ? compiler.MessagePlaces[i]
                                                                 : MessagePlace{},
                               {},
                               {}});
    // EConvertError produced no message, so the number gets an entry of its own. Its open block is
    // cleared so that ByDiagnostic does not point at a block.
    if (result.Outcome == CompileOutcome::NumberOutOfRange) {
        // The number is the current token; the compiler tells its place as for a diagnostic.
        MessagePlace place = compiler.TokenPlace();
        place.OpenBlock = {};
        place.OpenBlockInFile = {};
        diagnostics.push_back({result.Message, compiler.TokenLine, place, {}, {}});
    }
    // The texts of the included files the places name, shared by the diagnostics.
    auto files = std::make_shared<IncludedSources>();
    // Each named file's text is fetched once for all diagnostics; a file the compiler does not
    // return is skipped.
    for (const DiagnosticToHint& diagnostic : diagnostics)
        for (const FileSpan* span : {&diagnostic.Place.TokenInFile,
                                     &diagnostic.Place.PreviousInFile,
                                     &diagnostic.Place.OpenBlockInFile}) {
            const std::vector<UnencodableChar>* unencodable = nullptr;
            if (!span->Known() || files->contains(span->File))
                continue;
            if (const std::string* text = compiler.IncludedFileText(span->File, &unencodable)) {
                ProgramSource source(*text);
                source.Unencodable = *unencodable;
                files->emplace(span->File, std::move(source));
            }
        }
    const auto subroutines = std::make_shared<const std::vector<std::string>>(compiler.Subroutines);
    for (DiagnosticToHint& diagnostic : diagnostics) {
        // Files are attached only when there are some, so For otherwise reads the program alone.
        if (!files->empty())
            diagnostic.Files = files;
        diagnostic.Subroutines = subroutines;
    }
    return diagnostics;
}

// Must hold every name that TopicOf and the hints' own overrides give.
const std::vector<std::string>& HintTopics() {
    static const std::vector<std::string> topics = {
        "typo",  "phrase", "phrase-end", "yo",    "latin", "letter-in-number", "call",
        "large", "number", "pen",        "open-loop", "open-sub", "space", "minus",
        "exponent", "other", "nul",      "exam",
    };
    return topics;
}

std::vector<HintedDiagnostic> HintedDiagnostics(const TLogoCompiler& compiler,
                                                const CompileResult& result,
                                                const ProgramSource& source,
                                                const HintContext& context, std::size_t most,
                                                std::size_t* count) {
    const std::vector<DiagnosticToHint> list = DiagnosticsToHint(compiler, result);
    // count gets the number of diagnostics before `most` limits them.
    if (count != nullptr)
        *count = list.size();
    const DiagnosticHints hints(source, context);
    std::vector<HintedDiagnostic> hinted;
    bool nulTold = false;
    for (std::size_t i = 0; i < list.size() && i < most; ++i) {
        HintedDiagnostic shown;
        shown.Message =
            i < compiler.MessagesShown.size() ? compiler.MessagesShown[i] : result.Message;
        shown.Line = list[i].Line;
        shown.Hint = hints.For(list[i]);
        nulTold = nulTold || shown.Hint.Kind == HintKind::NulByte;
        hinted.push_back(std::move(shown));
    }
    if (!nulTold)
        if (auto hint = hints.ForText())
            hinted.push_back({true, std::string(), 0, std::move(*hint)});
    return hinted;
}

// Gives nothing in exam notation or when the text has no NUL.
std::optional<DiagnosticHint> TextHint(const ProgramSource& source, const HintContext& context) {
    return DiagnosticHints(source, context).ForText();
}

} // namespace kvirta
