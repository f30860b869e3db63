// The diagnostic texts of the turtle language, spelled as the user sees them.
#include "CompilerTexts.h"

#include <array>

#include "Cp1251.h"

namespace kvirta {
namespace {

// Indexed by CompilerTextId. Spelled exactly as the user sees the lines, misspellings
// included: do not correct them.
constexpr std::array<const char*, ctCompilerTextCount> kTexts = {
    "ОШИБКА: ",
    "ПРЕДУПРЕЖДЕНИЕ: ",
    "ФАТАЛЬНАЯ ОШИБКА: ",
    "Ожидалось: ",

    "Неожиданный конец файла",
    "Неверное представление целого числа. Ожидалась цифра после знака ",
    "Недопустимый символ: ",
    "Неизвестная директива предпроцессора: ",
    "#подключть \"",
    "\". Указаынный файл не найден.",
    "Слишком глубокое вложение файлов #подключить (больше 32 уровней).",
    "Слишком много текста подключено директивами #подключить (больше 64 МБ).",
    "Слишком много директив #подключить (больше 100000).",
    "Обнаружен незакрытый комментарий. Ожидалось }",

    "Объявления подпрограмм не допустимо внутри подпрограммы.",
    "Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.",
    "Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ.",
    "Ключевое слово ПП без ключвого слова КОНЕЦ.",
    "Ключевое слово ЦИКЛА без ключвого слова КОНЕЦ.",
    "Недопустимые символы ",
    "Слишком глубокое вложение циклов (больше 1000 уровней).",
    "Ключевое слово",
    "десятичное целое цисло.",
    "ПЕРО",
    "ЦИКЛА",
    "ПП",
    "имя подпрограммы, но получено \"",
    "Рекурсивный вызов: данная рекурсия является бесконечной.",
    "вызвать ",
    ". Указанная процедура не была объявлена ранее.",
    "Подпрограмма \"",
    "\" уже была объявлена ранее.",
};

} // namespace

// The texts are converted to Windows-1251 once, on the first call, inside a function-local static,
// and the returned reference stays valid for the rest of the program. The id must be below
// ctCompilerTextCount, because the array is indexed directly.
const std::string& CompilerText(CompilerTextId id) {
    static const auto converted = [] {
        std::array<std::string, ctCompilerTextCount> texts;
        // The table and CompilerTextId share one order and one size (ctCompilerTextCount); a text
        // added to one must be added at the same place in the other.
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = Utf8ToCp1251(kTexts[i]);
        return texts;
    }();
    return converted[id];
}

// Returns the table's own spelling without any conversion; the same index rule as for CompilerText
// applies.
const char* CompilerTextUtf8(CompilerTextId id) {
    return kTexts[id];
}

} // namespace kvirta
