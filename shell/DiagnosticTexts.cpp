// Rendering the compiler's and the turtle's Russian diagnostic lines in the interface's language.
#include "DiagnosticTexts.h"

#include <optional>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "Language.h"

namespace kvirta {
namespace {

// Must equal the context literal in every QT_TRANSLATE_NOOP below, since Translate looks each
// source text up under it.
constexpr const char* kContext = "kvirta::Diagnostics";

// The kinds of line, longest first so that "ФАТАЛЬНАЯ ОШИБКА: " is not taken for "ОШИБКА: ".
constexpr const char* kKinds[] = {
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "ФАТАЛЬНАЯ ОШИБКА: "),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "ПРЕДУПРЕЖДЕНИЕ: "),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "ОШИБКА: "),
};

// The line of the exam notation's sentences.
constexpr const char* kLinePrefix = QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Строка %1: ");

// "Ожидалось: " and what was expected, itself one of the messages below when it is not a
// quoted text.
constexpr const char* kExpected = QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Ожидалось: %1");

// The messages, each spelled as the compiler or the machine puts it together, "%1" standing for
// the part it fills in. Misspellings are the compiler's own.
constexpr const char* kMessages[] = {
    // Reader and lexer
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Неожиданный конец файла"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Неверное представление целого числа. Ожидалась цифра после знака %1"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Недопустимый символ: %1"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Неизвестная директива предпроцессора: %1"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "#подключть \"%1\". Указаынный файл не найден."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Слишком глубокое вложение файлов #подключить (больше 32 уровней)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Слишком много текста подключено директивами #подключить (больше 64 МБ)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Слишком много директив #подключить (больше 100000)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Обнаружен незакрытый комментарий. Ожидалось }"),
    // Parser
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Объявления подпрограмм не допустимо внутри подпрограммы."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Ключевое слово ПП без ключвого слова КОНЕЦ."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Ключевое слово ЦИКЛА без ключвого слова КОНЕЦ."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Недопустимые символы %1"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Слишком глубокое вложение циклов (больше 1000 уровней)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Ключевое слово"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "десятичное целое цисло."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "имя подпрограммы, но получено \"%1\""),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Рекурсивный вызов: данная рекурсия является бесконечной."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "вызвать %1. Указанная процедура не была объявлена ранее."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Подпрограмма \"%1\" уже была объявлена ранее."),
    // Sentences of the exam notation, after "Строка N: "
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается «раз» или «[»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается число повторений."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "число повторений должно быть целым, а не «%1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "число повторений должно быть не меньше 1, а не «%1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "скобка «[» не закрыта: не хватает «]»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "лишняя скобка «]»: перед ней нет «[»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается число."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "поворачивать можно только на целое число градусов, а не на «%1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается «хвост» или «перо»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "«%1» без «Поднять» или «Опустить»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается «раз»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "цикл «%1» не закончен словом «Конец»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "цикл «%1» не закончен словом «кц»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "после «%1» ожидается «на (a, b)» или «в точку (x, y)»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается «(»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "после «%1» ожидается запятая: координаты разделяются запятой."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается «)»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "в скобках дробную часть отделяют точкой, а запятая разделяет координаты."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "неизвестная команда «%1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "«%1» — имя подпрограммы; чтобы её выполнить, напишите «вызвать %1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "число «%1» стоит без команды."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "недопустимый символ «%1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "нулевой символ (код 0) посреди текста: уберите его."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после знака «%1» ожидается число."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается цифра дробной части."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "число «%1» слишком велико."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "в числе «%1» больше шести знаков после запятой."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "«%1» без начатого цикла или подпрограммы."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "цикл не закончен словами «конец цикла»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "подпрограмма «%1» не закончена словами «конец пп»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "«%1» без слова «конец» перед ним."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "подпрограммы объявляются в начале, до первой команды, и не внутри других."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "после «%1» ожидается имя подпрограммы."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "подпрограмма «%1» вызывает саму себя: такой вызов никогда не закончится."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "подпрограмма «%1» не объявлена выше."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "подпрограмма «%1» уже объявлена выше; вызов выполнит первую."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "слишком глубокое вложение повторений (больше 1000 уровней)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "неожиданный конец текста."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "комментарий не закрыт: не хватает «}»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "неизвестная директива «%1»."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "файл «%1» из #подключить не найден."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "слишком глубокое вложение файлов #подключить (больше 32 уровней)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "слишком много текста подключено через #подключить (больше 64 МБ)."),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "слишком много директив #подключить (больше 100000)."),
    // Run-time errors of the turtle
    QT_TRANSLATE_NOOP("kvirta::Diagnostics", "Не могу найти подпрограмму %1"),
    QT_TRANSLATE_NOOP("kvirta::Diagnostics",
                      "Стек пустой. Возможно вызвана команда \"конец пп\" или \"конец цикла\" за "
                      "пределами подпрограммы или цикла. (%1"),
};

// With no translation loaded for this context, QCoreApplication::translate returns the Russian
// source text unchanged.
QString Translate(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// Whether `text` has the form of `pattern` (a text where each "%1" stands for one and the same
// part); if so, `argument` receives that part (empty for a pattern without "%1").
bool Matches(const QString& text, const QString& pattern, QString& argument) {
    // Cleared first, so it is empty after a failed match and for a pattern without "%1".
    argument.clear();
    const QStringList pieces = pattern.split(QLatin1String("%1"));
    // A pattern without "%1" must equal the text exactly.
    if (pieces.size() == 1)
        return text == pattern;
    // Builds an anchored expression from the escaped literal pieces, the first "%1" becoming the
    // capture (.*) and each later one the backreference \1: "A%1B%1C" gives ^A(.*)B\1C$, so both
    // places must hold the same text.
    QString expression = QLatin1Char('^') + QRegularExpression::escape(pieces.front());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        expression += i == 1 ? QStringLiteral("(.*)") : QStringLiteral("\\1");
        expression += QRegularExpression::escape(pieces[i]);
    }
    expression += QLatin1Char('$');
    // DotMatchesEverythingOption lets the captured part span line breaks.
    const QRegularExpressionMatch match =
        QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption).match(text);
    if (!match.hasMatch())
        return false;
    argument = match.captured(1);
    return true;
}

// The message after the kind of line; nothing when it has no known form.
std::optional<QString> TranslatedMessage(const QString& message) {
    QString argument;
    // Patterns are tried in array order and the first match wins, so the order of kMessages
    // decides when two forms fit the same text.
    for (const char* pattern : kMessages) {
        const QString form = QString::fromUtf8(pattern);
        // Matching uses the Russian source form; the result is the translation of that same entry
        // with the captured part put back untranslated, and QString::arg fills every "%1", so a
        // part that appears twice is put back twice.
        if (Matches(message, form, argument))
            return form.contains(QLatin1String("%1")) ? Translate(pattern).arg(argument)
                                                      : Translate(pattern);
    }
    return std::nullopt;
}

} // namespace

// Splits off the kind of line, then tries three shapes of body in turn: "Ожидалось: X", a known
// message, and the exam notation's "Строка N: sentence". A body of none of these shapes returns
// the original line whole, its kind untranslated too.
QString TranslatedDiagnostic(const QString& line) {
    QString body = line;
    QString kind;
    // A line with no known kind keeps its whole text as the body and gets an empty kind.
    for (const char* prefix : kKinds) {
        const QString text = QString::fromUtf8(prefix);
        if (line.startsWith(text)) {
            body = line.mid(text.size());
            kind = Translate(prefix);
            break;
        }
    }
    QString expected;
    // For "ОШИБКА: Ожидалось: Ключевое слово" the expected part is itself a known message and is
    // translated too; a quoted text that fits no message is put back as it stands.
    if (Matches(body, QString::fromUtf8(kExpected), expected)) {
        // What was expected is a message (a keyword, a number, a name) or a quoted text.
        return kind + Translate(kExpected).arg(TranslatedMessage(expected).value_or(expected));
    }
    if (const auto message = TranslatedMessage(body))
        return kind + *message;
    // Built once from the pieces of kLinePrefix around "%1": the line number is captured as digits
    // and the rest of the body as the sentence.
    static const QRegularExpression numbered = [] {
        const QStringList pieces = QString::fromUtf8(kLinePrefix).split(QLatin1String("%1"));
        return QRegularExpression(
            QRegularExpression::escape(pieces.front()) + QStringLiteral("([0-9]+)") +
                QRegularExpression::escape(pieces.back()) + QStringLiteral("(.*)"),
            QRegularExpression::DotMatchesEverythingOption);
    }();
    const QRegularExpressionMatch match = numbered.match(body);
    // The expression has no ^ anchor, so a match starting after the first character is refused
    // here: the body has to begin with the line prefix.
    if (match.hasMatch() && match.capturedStart() == 0) {
        const QString sentence = match.captured(2);
        // The prefix is always translated with its number, while a sentence of no known form stays
        // in Russian after it.
        return kind + Translate(kLinePrefix).arg(match.captured(1)) +
               TranslatedMessage(sentence).value_or(sentence);
    }
    return line;
}

// Only English translates; any other interface language shows the line exactly as the compiler or
// turtle wrote it.
QString DisplayedDiagnostic(const QString& line) {
    return CurrentLanguage() == Language::English ? TranslatedDiagnostic(line) : line;
}

// The Russian source texts in a fixed order: the kinds, the "Ожидалось" form, the line prefix,
// then every message.
QStringList DiagnosticTemplates() {
    QStringList templates;
    for (const char* kind : kKinds)
        templates << QString::fromUtf8(kind);
    templates << QString::fromUtf8(kExpected) << QString::fromUtf8(kLinePrefix);
    for (const char* message : kMessages)
        templates << QString::fromUtf8(message);
    return templates;
}

} // namespace kvirta
