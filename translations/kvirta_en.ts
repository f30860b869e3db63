<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>kvirta</name>
    <message>
        <source>Эти знаки нельзя сохранить в кодировке Windows-1251: %s.

Сохранить программу в кодировке UTF-8?</source>
        <translation>These characters cannot be saved in the Windows-1251 encoding: %s.

Save the program in the UTF-8 encoding?</translation>
    </message>
    <message>
        <source>Не удалось начать печать: %s</source>
        <translation>Printing could not begin: %s</translation>
    </message>
    <message>
        <source>Не хватает памяти для рисунка страницы %s x %s точек.</source>
        <translation>Not enough memory for a page picture of %s x %s pixels.</translation>
    </message>
    <message>
        <source>Печать...</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Квирта</source>
        <translation>Kvirta</translation>
    </message>
    <message>
        <source>бета</source>
        <translation>beta</translation>
    </message>
    <message>
        <source>альфа</source>
        <translation>alpha</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Исполнитель «Квирта» Версия </source>
        <translation>Kvirta Turtle Version </translation>
    </message>
    <message>
        <source>Безымянный.logo</source>
        <translation>Untitled.logo</translation>
    </message>
    <message>
        <source>Файлы Квирты (*.logo)|*.logo|Все файлы (*.*)|*.*</source>
        <translation>Kvirta files (*.logo)|*.logo|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Файл программы Квирты</source>
        <translation>Kvirta program file</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%s&quot;. %s</source>
        <translation>Cannot open file &quot;%s&quot;. %s</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%s&quot;. %s</source>
        <translation>Cannot create file &quot;%s&quot;. %s</translation>
    </message>
    <message>
        <source>Unable to write to %s</source>
        <translation>Unable to write to %s</translation>
    </message>
    <message>
        <source>Сохранить изменения в «%s»?</source>
        <translation>Save the changes to “%s”?</translation>
    </message>
    <message>
        <source>Not a regular file.</source>
        <translation>Not a regular file.</translation>
    </message>
    <message>
        <source>The folder cannot be created.</source>
        <translation>The folder cannot be created.</translation>
    </message>
    <message>
        <source>The file is larger than %s MB.</source>
        <translation>The file is larger than %s MB.</translation>
    </message>
</context>
<context>
    <name>kvirta::Diagnostics</name>
    <message>
        <source>ФАТАЛЬНАЯ ОШИБКА: </source>
        <translation>FATAL ERROR: </translation>
    </message>
    <message>
        <source>ПРЕДУПРЕЖДЕНИЕ: </source>
        <translation>WARNING: </translation>
    </message>
    <message>
        <source>ОШИБКА: </source>
        <translation>ERROR: </translation>
    </message>
    <message>
        <source>Ожидалось: %1</source>
        <translation>Expected: %1</translation>
    </message>
    <message>
        <source>Неожиданный конец файла</source>
        <translation>Unexpected end of file</translation>
    </message>
    <message>
        <source>Неверное представление целого числа. Ожидалась цифра после знака %1</source>
        <translation>Malformed whole number. A digit was expected after the sign %1</translation>
    </message>
    <message>
        <source>Недопустимый символ: %1</source>
        <translation>Illegal character: %1</translation>
    </message>
    <message>
        <source>Неизвестная директива предпроцессора: %1</source>
        <translation>Unknown preprocessor directive: %1</translation>
    </message>
    <message>
        <source>#подключть &quot;%1&quot;. Указаынный файл не найден.</source>
        <translation>#подключить &quot;%1&quot;: the file was not found.</translation>
    </message>
    <message>
        <source>Слишком глубокое вложение файлов #подключить (больше 32 уровней).</source>
        <translation>Files included with #подключить are nested too deeply (more than 32 levels).</translation>
    </message>
    <message>
        <source>Слишком много текста подключено директивами #подключить (больше 64 МБ).</source>
        <translation>Too much text is included with #подключить (more than 64 MB).</translation>
    </message>
    <message>
        <source>Слишком много директив #подключить (больше 100000).</source>
        <translation>Too many #подключить directives (more than 100000).</translation>
    </message>
    <message>
        <source>Обнаружен незакрытый комментарий. Ожидалось }</source>
        <translation>A comment is not closed. Expected }</translation>
    </message>
    <message>
        <source>Объявления подпрограмм не допустимо внутри подпрограммы.</source>
        <translation>A subroutine cannot be declared inside a subroutine.</translation>
    </message>
    <message>
        <source>Возможно название подпрограммы без ключевого слова ВЫЗВАТЬ.</source>
        <translation>Possibly the name of a subroutine without the keyword ВЫЗВАТЬ.</translation>
    </message>
    <message>
        <source>Ключевое слово ПЕРО без ключвого слова ПОДНЯТЬ или ОПУСТИТЬ.</source>
        <translation>The keyword ПЕРО without the keyword ПОДНЯТЬ or ОПУСТИТЬ.</translation>
    </message>
    <message>
        <source>Ключевое слово ПП без ключвого слова КОНЕЦ.</source>
        <translation>The keyword ПП without the keyword КОНЕЦ.</translation>
    </message>
    <message>
        <source>Ключевое слово ЦИКЛА без ключвого слова КОНЕЦ.</source>
        <translation>The keyword ЦИКЛА without the keyword КОНЕЦ.</translation>
    </message>
    <message>
        <source>Недопустимые символы %1</source>
        <translation>Illegal characters %1</translation>
    </message>
    <message>
        <source>Слишком глубокое вложение циклов (больше 1000 уровней).</source>
        <translation>Loops are nested too deeply (more than 1000 levels).</translation>
    </message>
    <message>
        <source>Ключевое слово</source>
        <translation>a keyword</translation>
    </message>
    <message>
        <source>десятичное целое цисло.</source>
        <translation>a decimal whole number.</translation>
    </message>
    <message>
        <source>имя подпрограммы, но получено &quot;%1&quot;</source>
        <translation>the name of a subroutine, but found &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Рекурсивный вызов: данная рекурсия является бесконечной.</source>
        <translation>Recursive call: this recursion never ends.</translation>
    </message>
    <message>
        <source>вызвать %1. Указанная процедура не была объявлена ранее.</source>
        <translation>вызвать %1: no subroutine of this name has been declared before.</translation>
    </message>
    <message>
        <source>Подпрограмма &quot;%1&quot; уже была объявлена ранее.</source>
        <translation>The subroutine &quot;%1&quot; has already been declared.</translation>
    </message>
    <message>
        <source>Не могу найти подпрограмму %1</source>
        <translation>Cannot find the subroutine %1</translation>
    </message>
    <message>
        <source>Стек пустой. Возможно вызвана команда &quot;конец пп&quot; или &quot;конец цикла&quot; за пределами подпрограммы или цикла. (%1</source>
        <translation>The stack is empty. Perhaps &quot;конец пп&quot; or &quot;конец цикла&quot; was run outside a subroutine or a loop. (%1</translation>
    </message>
</context>
<context>
    <name>kvirta::THelpWindow</name>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Справка не найдена: %s</source>
        <translation>Help not found: %s</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Вперед</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Содержание</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>kvirta::TSynLogoSyn</name>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>Reserved Word</source>
        <translation>Reserved Word</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Directive</source>
        <translation>Directive</translation>
    </message>
    <message>
        <source>Logo files (*.logo)|*.logo</source>
        <translation>Logo files (*.logo)|*.logo</translation>
    </message>
</context>
</TS>
