// The keywords of the turtle language, spelled once for the lexer, the highlighter,
// completion and help.
#pragma once

#include <string>
#include <vector>

namespace kvirta {

/// Token codes of the lexer. The values are fixed: the keyword table stores them.
enum LogoToken : unsigned char {
    tkSubroutine = 1,
    tkIdentifier = 2,
    tkEnd = 3,
    tkForward = 4,
    tkLeft = 5,
    tkRight = 6,
    tkBack = 7,
    tkRaise = 8,
    tkLower = 9,
    tkPen = 10,
    tkSubEnd = 11,
    tkNumber = 12,
    tkRepeat = 13,
    tkRepeatEnd = 14,
    tkCall = 15,
    tkEndOfText = 16,
    tkDirective = 17,
    tkInclude = 18,
    // Exam notation only
    tkExamRepeat = 19,   ///< "повтори"
    tkTail = 20,         ///< "хвост"
    tkOpenBracket = 21,  ///< "["
    tkCloseBracket = 22, ///< "]"
    tkShift = 23,        ///< "сместиться", the drawer's move
    tkLoopStart = 24,    ///< "нц", a loop "нц 5 раз ... кц"
    tkLoopEnd = 25,      ///< "кц"
    tkOpenParen = 26,    ///< "(" of a vector or point
    tkCloseParen = 27,   ///< ")"
    tkComma = 28         ///< "," between the coordinates of a vector or point
};

struct LogoKeyword {
    std::string Text;     ///< Windows-1251, lower case
    std::string Utf8;     ///< the same word in UTF-8
    LogoToken Token;
};

/// The thirteen keywords, in the order the compiler's keyword table adds them.
const std::vector<LogoKeyword>& LogoKeywords();

/// The words that exam notation adds to the thirteen keywords ("повтори", "хвост" and the
/// drawer's "сместиться", "нц", "кц"). Exam notation reads "ё" as "е", so "вперёд" is the
/// keyword "вперед". The small words of its phrases ("раз", "на", "вектор", "в", "точку")
/// are not keywords: they stay free as names and are recognised only where a phrase needs
/// them.
const std::vector<LogoKeyword>& ExamKeywords();

/// The include directive "#подключить", Windows-1251.
const std::string& IncludeDirectiveText();

} // namespace kvirta
