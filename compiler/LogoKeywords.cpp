// The keyword table of the turtle language.
#include "LogoKeywords.h"

#include "Cp1251.h"

namespace kvirta {
namespace {

// Builds one table entry that holds the word twice: in Windows-1251, converted from the UTF-8
// literal, and in the UTF-8 original. Each keyword is therefore spelled only once in the source.
LogoKeyword Keyword(const char* utf8, LogoToken token) {
    return LogoKeyword{Utf8ToCp1251(utf8), utf8, token};
}

} // namespace

// A function-local static, so the table is built on the first call and every later call returns
// the same vector. Its order is the order the header promises for the compiler's keyword table.
const std::vector<LogoKeyword>& LogoKeywords() {
    static const std::vector<LogoKeyword> keywords = {
        Keyword("вперед", tkForward),  Keyword("подпрограмма", tkSubroutine),
        Keyword("конец", tkEnd),       Keyword("налево", tkLeft),
        Keyword("направо", tkRight),   Keyword("назад", tkBack),
        Keyword("поднять", tkRaise),   Keyword("опустить", tkLower),
        Keyword("перо", tkPen),        Keyword("пп", tkSubEnd),
        Keyword("цикл", tkRepeat),     Keyword("цикла", tkRepeatEnd),
        Keyword("вызвать", tkCall),
    };
    return keywords;
}

// Built lazily once, like the main table. It holds only the words exam notation adds, not the
// thirteen keywords.
const std::vector<LogoKeyword>& ExamKeywords() {
    static const std::vector<LogoKeyword> keywords = {
        Keyword("повтори", tkExamRepeat), Keyword("хвост", tkTail), Keyword("сместиться", tkShift),
        Keyword("нц", tkLoopStart),       Keyword("кц", tkLoopEnd),
    };
    return keywords;
}

// Converted on first use and kept, so the returned reference stays valid for the rest of the
// program.
const std::string& IncludeDirectiveText() {
    static const std::string text = Utf8ToCp1251("#подключить");
    return text;
}

} // namespace kvirta
