// Every diagnostic text of the turtle language, kept in one table.
#pragma once

#include <string>

namespace kvirta {

/// The pieces from which the compiler builds its diagnostic lines.
enum CompilerTextId {
    // Prefixes of the three kinds of lines
    ctErrorPrefix,
    ctWarningPrefix,
    ctFatalPrefix,
    ctExpected,
    // Reader and lexer
    ctUnexpectedEnd,
    ctSignWithoutDigit,
    ctIllegalChar,
    ctUnknownDirective,
    ctIncludeNotFoundHead,
    ctIncludeNotFoundTail,
    ctIncludeTooDeep,
    ctIncludeTooMuchText,
    ctIncludeTooMany,
    ctUnclosedComment,
    // Parser
    ctDeclarationInside,
    ctNameWithoutCall,
    ctPenWithoutVerb,
    ctSubEndWithoutEnd,
    ctRepeatEndWithoutEnd,
    ctIllegalChars,
    ctRepeatTooDeep,
    ctExpectedKeyword,
    ctExpectedNumber,
    ctExpectedPen,
    ctExpectedRepeatEnd,
    ctExpectedSubEnd,
    ctExpectedSubName,
    ctInfiniteRecursion,
    ctUndeclaredHead,
    ctUndeclaredTail,
    ctDuplicateHead,
    ctDuplicateTail,
    ctCompilerTextCount
};

/// The text in Windows-1251.
const std::string& CompilerText(CompilerTextId id);

/// The text as spelled in the table, UTF-8.
const char* CompilerTextUtf8(CompilerTextId id);

} // namespace kvirta
