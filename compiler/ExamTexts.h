// Every diagnostic text of exam notation, kept in one table.
#pragma once

#include <string>
#include <vector>

namespace kvirta {

/// The sentences of exam notation's diagnostics. "%1" stands for the text the sentence
/// quotes (a word or number as written).
enum ExamTextId {
    etLinePrefix,
    // Exam statements
    etExpectedBracket,
    etExpectedRepeatCount,
    etRepeatCountNotWhole,
    etRepeatCountTooSmall,
    etUnclosedBracket,
    etStrayBracket,
    etExpectedNumber,
    etTurnNotWhole,
    etExpectedTail,
    etTailAlone,
    // Loops "Повтори 5 раз ... Конец" and "нц 5 раз ... кц"
    etExpectedTimes,
    etExpectedTimesEnd,
    etExpectedLoopStartEnd,
    // The drawer's moves
    etExpectedShiftWord,
    etExpectedOpenParen,
    etExpectedComma,
    etExpectedCloseParen,
    etVectorDecimalComma,
    // Words and numbers
    etUnknownCommand,
    etSubroutineWithoutCall,
    etNumberWithoutCommand,
    etIllegalChar,
    etNulChar,
    etSignWithoutDigit,
    etDecimalWithoutDigit,
    etNumberTooBig,
    etTooManyDecimals,
    // The statements shared with the turtle language
    etEndAlone,
    etExpectedLoopEnd,
    etExpectedSubEnd,
    etWordAlone,
    etDeclarationLate,
    etExpectedSubName,
    etRecursion,
    etUndeclared,
    etDuplicate,
    etRepeatTooDeep,
    // Comments and the include directive
    etUnexpectedEnd,
    etUnclosedComment,
    etUnknownDirective,
    etIncludeNotFound,
    etIncludeTooDeep,
    etIncludeTooMuchText,
    etIncludeTooMany,
    etExamTextCount
};

/// The sentence in Windows-1251 with each "%1" replaced by `quoted` (Windows-1251).
std::string ExamText(ExamTextId id, const std::string& quoted = {});

/// The sentence as spelled in the table, UTF-8.
const char* ExamTextUtf8(ExamTextId id);

} // namespace kvirta
