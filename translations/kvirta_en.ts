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
    <message>
        <source>Logo file|*.logo</source>
        <translation>Logo file|*.logo</translation>
    </message>
    <message>
        <source>В файле «%s» после метки UTF-8 есть байты, которые не читаются как UTF-8. Они показаны знаком «?» и при сохранении будут заменены им.</source>
        <translation>The file “%s” holds bytes after its UTF-8 mark that do not read as UTF-8. They are shown as “?” and will be saved as it.</translation>
    </message>
    <message>
        <source>Файл «%s» изменён на диске после того, как был открыт или сохранён здесь.

Сохранить поверх него?</source>
        <translation>The file “%s” was changed on disk after it was opened or saved here.

Save over it?</translation>
    </message>
    <message>
        <source>Файл «%s» изменён на диске. Загрузить его заново?</source>
        <translation>The file “%s” was changed on disk. Load it again?</translation>
    </message>
    <message>
        <source>Рисунок слишком большой: заново нарисовано только его начало</source>
        <translation>The picture is too large: only its beginning was drawn again</translation>
    </message>
    <message>
        <source>Файл «%s» нельзя подключить директивой #подключить: %s.</source>
        <translation>The file “%s” cannot be included by the #подключить directive: %s.</translation>
    </message>
    <message>
        <source>в его пути есть кавычка &quot;, а на ней имя файла в директиве кончается</source>
        <translation>its path holds a double quote &quot;, at which the file name of the directive ends</translation>
    </message>
    <message>
        <source>в его пути есть перевод строки, а на нём имя файла в директиве кончается</source>
        <translation>its path holds a line break, at which the file name of the directive ends</translation>
    </message>
    <message>
        <source>в его пути есть обратная косая черта \, а директива читает её как /</source>
        <translation>its path holds a backslash \, which the directive reads as /</translation>
    </message>
    <message>
        <source>его путь кончается пробелом, а пробелы в конце имени директива отбрасывает</source>
        <translation>its path ends with a space, and the directive drops spaces at the end of the name</translation>
    </message>
    <message>
        <source>в его пути есть байты, которые не читаются как UTF-8, а текст программы не может их передать</source>
        <translation>its path holds bytes that do not read as UTF-8, which the program text cannot carry</translation>
    </message>
    <message>
        <source>его путь длиннее %s байт, а система не открывает файлы по таким путям</source>
        <translation>its path is longer than %s bytes, and the system opens no file by such a path</translation>
    </message>
    <message>
        <source>по этому пути файла нет</source>
        <translation>there is no file at this path</translation>
    </message>
    <message>
        <source>The file is read-only.</source>
        <translation>The file is read-only.</translation>
    </message>
    <message>
        <source>The file did not answer within %s seconds.</source>
        <translation>The file did not answer within %s seconds.</translation>
    </message>
    <message>
        <source>Unable to read %s</source>
        <translation>Unable to read %s</translation>
    </message>
    <message>
        <source>Несохранённый текст программы не удаётся сберечь на случай сбоя (%s): %s.

Сохраните программу, чтобы не потерять её.</source>
        <translation>The unsaved program cannot be kept safe against a crash (%s): %s.

Save the program so as not to lose it.</translation>
    </message>
    <message>
        <source>Восстановление программ</source>
        <translation>Recovering programs</translation>
    </message>
    <message>
        <source>Квирта была закрыта, не сохранив эти программы. Выберите программу и восстановите её (исходный файл не изменится, пока вы её не сохраните) или удалите её копию.</source>
        <translation>Kvirta was closed without saving these programs. Choose a program and restore it (its file stays as it is until you save it), or delete its copy.</translation>
    </message>
    <message>
        <source>Восстановить</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Удалить копию</source>
        <translation>Delete the copy</translation>
    </message>
    <message>
        <source>Позже</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Копию «%s» не удалось удалить: %s.</source>
        <translation>The copy of “%s” could not be deleted: %s.</translation>
    </message>
    <message>
        <source>В файле «%s» после метки %s есть байты, которые в этой кодировке ничего не значат. Они показаны знаком «?» и при сохранении будут заменены им.</source>
        <translation>The file “%s” holds bytes after its %s byte-order mark that mean nothing in that encoding. They are shown as “?” and will be saved as such.</translation>
    </message>
    <message>
        <source>Файл «%s» похож на текст в кодировке %s без метки порядка байтов. Он прочитан как Windows-1251, и программа в нём обрывается на первом нулевом байте. Откройте его в другом редакторе и сохраните в UTF-8 или с меткой порядка байтов.</source>
        <translation>The file “%s” looks like %s text without its byte-order mark. It was read as Windows-1251, and the program in it ends at the first zero byte. Open it in another editor and save it as UTF-8 or with the mark.</translation>
    </message>
</context>
<context>
    <name>kvirta::AboutDialog</name>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Web-сайт...</source>
        <translation>Website...</translation>
    </message>
    <message>
        <source>E-mail...</source>
        <translation>E-mail...</translation>
    </message>
    <message>
        <source>Лицензия...</source>
        <translation>Licence...</translation>
    </message>
    <message>
        <source>© Разработчики Квирты, 2005–2026</source>
        <translation>© The Kvirta developers, 2005–2026</translation>
    </message>
    <message>
        <source>Веб-сайт: </source>
        <translation>Website: </translation>
    </message>
    <message>
        <source>E-mail: </source>
        <translation>E-mail: </translation>
    </message>
    <message>
        <source>Файл лицензии не найден: </source>
        <translation>The licence file was not found: </translation>
    </message>
    <message>
        <source>Лицензия</source>
        <translation>Licence</translation>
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
    <message>
        <source>Строка %1: </source>
        <translation>Line %1: </translation>
    </message>
    <message>
        <source>после «%1» ожидается «раз» или «[».</source>
        <translation>«раз» or «[» is expected after «%1».</translation>
    </message>
    <message>
        <source>после «%1» ожидается число повторений.</source>
        <translation>the number of repetitions is expected after «%1».</translation>
    </message>
    <message>
        <source>число повторений должно быть целым, а не «%1».</source>
        <translation>the number of repetitions must be whole, not «%1».</translation>
    </message>
    <message>
        <source>число повторений должно быть не меньше 1, а не «%1».</source>
        <translation>the number of repetitions must be at least 1, not «%1».</translation>
    </message>
    <message>
        <source>скобка «[» не закрыта: не хватает «]».</source>
        <translation>the bracket «[» is not closed: «]» is missing.</translation>
    </message>
    <message>
        <source>лишняя скобка «]»: перед ней нет «[».</source>
        <translation>a bracket «]» too many: no «[» comes before it.</translation>
    </message>
    <message>
        <source>после «%1» ожидается число.</source>
        <translation>a number is expected after «%1».</translation>
    </message>
    <message>
        <source>поворачивать можно только на целое число градусов, а не на «%1».</source>
        <translation>turns can only be by a whole number of degrees, not by «%1».</translation>
    </message>
    <message>
        <source>после «%1» ожидается «хвост» или «перо».</source>
        <translation>«хвост» or «перо» is expected after «%1».</translation>
    </message>
    <message>
        <source>после «%1» ожидается «раз».</source>
        <translation>«раз» is expected after «%1».</translation>
    </message>
    <message>
        <source>цикл «%1» не закончен словом «Конец».</source>
        <translation>the loop «%1» is not closed with «Конец».</translation>
    </message>
    <message>
        <source>цикл «%1» не закончен словом «кц».</source>
        <translation>the loop «%1» is not closed with «кц».</translation>
    </message>
    <message>
        <source>после «%1» ожидается «на (a, b)» или «в точку (x, y)».</source>
        <translation>«на (a, b)» or «в точку (x, y)» is expected after «%1».</translation>
    </message>
    <message>
        <source>после «%1» ожидается «(».</source>
        <translation>«(» is expected after «%1».</translation>
    </message>
    <message>
        <source>после «%1» ожидается запятая: координаты разделяются запятой.</source>
        <translation>a comma is expected after «%1»: the coordinates are separated by a comma.</translation>
    </message>
    <message>
        <source>после «%1» ожидается «)».</source>
        <translation>«)» is expected after «%1».</translation>
    </message>
    <message>
        <source>в скобках дробную часть отделяют точкой, а запятая разделяет координаты.</source>
        <translation>inside the brackets a fraction is written with a point: the comma separates the coordinates.</translation>
    </message>
    <message>
        <source>«%1» без «Поднять» или «Опустить».</source>
        <translation>«%1» without «Поднять» or «Опустить».</translation>
    </message>
    <message>
        <source>неизвестная команда «%1».</source>
        <translation>unknown command «%1».</translation>
    </message>
    <message>
        <source>«%1» — имя подпрограммы; чтобы её выполнить, напишите «вызвать %1».</source>
        <translation>«%1» is the name of a subroutine; to run it, write «вызвать %1».</translation>
    </message>
    <message>
        <source>число «%1» стоит без команды.</source>
        <translation>the number «%1» stands without a command.</translation>
    </message>
    <message>
        <source>недопустимый символ «%1».</source>
        <translation>illegal character «%1».</translation>
    </message>
    <message>
        <source>нулевой символ (код 0) посреди текста: уберите его.</source>
        <translation>a NUL character (code 0) inside the text: delete it.</translation>
    </message>
    <message>
        <source>после знака «%1» ожидается число.</source>
        <translation>a number is expected after the sign «%1».</translation>
    </message>
    <message>
        <source>после «%1» ожидается цифра дробной части.</source>
        <translation>a digit of the fraction is expected after «%1».</translation>
    </message>
    <message>
        <source>число «%1» слишком велико.</source>
        <translation>the number «%1» is too large.</translation>
    </message>
    <message>
        <source>в числе «%1» больше шести знаков после запятой.</source>
        <translation>the number «%1» has more than six digits after the point.</translation>
    </message>
    <message>
        <source>«%1» без начатого цикла или подпрограммы.</source>
        <translation>«%1» without a loop or subroutine begun.</translation>
    </message>
    <message>
        <source>цикл не закончен словами «конец цикла».</source>
        <translation>a loop is not ended with the words «конец цикла».</translation>
    </message>
    <message>
        <source>подпрограмма «%1» не закончена словами «конец пп».</source>
        <translation>the subroutine «%1» is not ended with the words «конец пп».</translation>
    </message>
    <message>
        <source>«%1» без слова «конец» перед ним.</source>
        <translation>«%1» without the word «конец» before it.</translation>
    </message>
    <message>
        <source>подпрограммы объявляются в начале, до первой команды, и не внутри других.</source>
        <translation>subroutines are declared at the start, before the first command, and not inside others.</translation>
    </message>
    <message>
        <source>после «%1» ожидается имя подпрограммы.</source>
        <translation>the name of a subroutine is expected after «%1».</translation>
    </message>
    <message>
        <source>подпрограмма «%1» вызывает саму себя: такой вызов никогда не закончится.</source>
        <translation>the subroutine «%1» calls itself: such a call would never end.</translation>
    </message>
    <message>
        <source>подпрограмма «%1» не объявлена выше.</source>
        <translation>the subroutine «%1» is not declared above.</translation>
    </message>
    <message>
        <source>подпрограмма «%1» уже объявлена выше; вызов выполнит первую.</source>
        <translation>the subroutine «%1» is already declared above; a call runs the first.</translation>
    </message>
    <message>
        <source>слишком глубокое вложение повторений (больше 1000 уровней).</source>
        <translation>repetitions are nested too deeply (more than 1000 levels).</translation>
    </message>
    <message>
        <source>неожиданный конец текста.</source>
        <translation>unexpected end of the text.</translation>
    </message>
    <message>
        <source>комментарий не закрыт: не хватает «}».</source>
        <translation>a comment is not closed: «}» is missing.</translation>
    </message>
    <message>
        <source>неизвестная директива «%1».</source>
        <translation>unknown directive «%1».</translation>
    </message>
    <message>
        <source>файл «%1» из #подключить не найден.</source>
        <translation>the file «%1» of #подключить is not found.</translation>
    </message>
    <message>
        <source>слишком глубокое вложение файлов #подключить (больше 32 уровней).</source>
        <translation>files included with #подключить are nested too deeply (more than 32 levels).</translation>
    </message>
    <message>
        <source>слишком много текста подключено через #подключить (больше 64 МБ).</source>
        <translation>too much text is included with #подключить (more than 64 MB).</translation>
    </message>
    <message>
        <source>слишком много директив #подключить (больше 100000).</source>
        <translation>too many #подключить directives (more than 100000).</translation>
    </message>
</context>
<context>
    <name>kvirta::ExamMode</name>
    <message>
        <source>Подсчёт</source>
        <translation>Counts</translation>
    </message>
    <message>
        <source>Запись задач ЕГЭ</source>
        <translation>Exam task notation</translation>
    </message>
    <message>
        <source>Фигур</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>Точек внутри (не на линиях)</source>
        <translation>Points inside (on no line)</translation>
    </message>
    <message>
        <source>Точек на границе</source>
        <translation>Points on the boundary</translation>
    </message>
    <message>
        <source>Точек внутри или на границе</source>
        <translation>Points inside or on the boundary</translation>
    </message>
    <message>
        <source>Точек на линиях</source>
        <translation>Points on the lines</translation>
    </message>
    <message>
        <source>Площадь</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Периметр</source>
        <translation>Perimeter</translation>
    </message>
    <message>
        <source>Пересечение: точек внутри (не на линиях)</source>
        <translation>Intersection: points inside (on no line)</translation>
    </message>
    <message>
        <source>Пересечение: точек на границе</source>
        <translation>Intersection: points on the boundary</translation>
    </message>
    <message>
        <source>Пересечение: точек внутри или на границе</source>
        <translation>Intersection: points inside or on the boundary</translation>
    </message>
    <message>
        <source>Пересечение: площадь</source>
        <translation>Intersection: area</translation>
    </message>
    <message>
        <source>Пересечение: периметр</source>
        <translation>Intersection: perimeter</translation>
    </message>
    <message>
        <source>Считаю…</source>
        <translation>Counting…</translation>
    </message>
    <message>
        <source>Точек на пути</source>
        <translation>Points on the path</translation>
    </message>
    <message>
        <source>Конец пути</source>
        <translation>End of the path</translation>
    </message>
</context>
<context>
    <name>kvirta::FileWorkflow</name>
    <message>
        <source>Файл помечен как запись задач ЕГЭ: она включена.</source>
        <translation>The file is marked as exam task notation: the notation is on.</translation>
    </message>
</context>
<context>
    <name>kvirta::HelpWindow</name>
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
    <name>kvirta::HelpWindow</name>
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
    <name>kvirta::MainWindow</name>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Запись задач ЕГЭ</source>
        <translation>Exam task notation</translation>
    </message>
    <message>
        <source>Запись задач ЕГЭ|Читать программу в записи задач ЕГЭ и ОГЭ и считать точки</source>
        <translation>Exam task notation|Read the program as the state exams write turtle tasks, and count the points</translation>
    </message>
    <message>
        <source>Запуск программы</source>
        <translation>Run the program</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Прервать выполнение программы</source>
        <translation>Stop the program</translation>
    </message>
    <message>
        <source>Новая программа</source>
        <translation>New program</translation>
    </message>
    <message>
        <source>Начать новую программу</source>
        <translation>Start a new program</translation>
    </message>
    <message>
        <source>&amp;Открыть...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>Открыть из файла</source>
        <translation>Open from a file</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Созранить в файл</source>
        <translation>Save to a file</translation>
    </message>
    <message>
        <source>Сохранить &amp;как...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>Save As|Saves the active file with a new name</source>
        <translation>Save As|Saves the active file with a new name</translation>
    </message>
    <message>
        <source>Подключить файл...</source>
        <translation>Include a file...</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>Print Setup</translation>
    </message>
    <message>
        <source>Ассоциация файлов</source>
        <translation>File association</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выйти из программы Квирта</source>
        <translation>Exit Kvirta</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Undo|Reverts the last action</source>
        <translation>Undo|Reverts the last action</translation>
    </message>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete|Erases the selection</source>
        <translation>Delete|Erases the selection</translation>
    </message>
    <message>
        <source>Выделить все</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Select All|Selects the entire document</source>
        <translation>Select All|Selects the entire document</translation>
    </message>
    <message>
        <source>Показывать Квирту</source>
        <translation>Show the turtle</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>Help Contents</translation>
    </message>
    <message>
        <source>Пользовательское соглашение...</source>
        <translation>Licence agreement...</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Что это такое?</source>
        <translation>What&apos;s this?</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Запуск</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Анимация</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Язык / Language</source>
        <translation>Язык / Language</translation>
    </message>
    <message>
        <source>Стандартная</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Команда:</source>
        <translation>Command:</translation>
    </message>
    <message>
        <source>Исполнитель «Квирта»[*]</source>
        <translation>Kvirta Turtle[*]</translation>
    </message>
    <message>
        <source>Программа:</source>
        <translation>Program:</translation>
    </message>
    <message>
        <source>Текст программы</source>
        <translation>The text of the program</translation>
    </message>
    <message>
        <source>The language is used, but the settings cannot keep it: %s</source>
        <translation>The language is used, but the settings cannot keep it: %s</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Выполнить одну команду и остановиться</source>
        <translation>Run one command and pause</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Приостановить или продолжить выполнение</source>
        <translation>Pause or continue the run</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Рисунок: крупнее</source>
        <translation>Picture: Larger</translation>
    </message>
    <message>
        <source>Увеличить рисунок</source>
        <translation>Zoom the picture in</translation>
    </message>
    <message>
        <source>Рисунок: мельче</source>
        <translation>Picture: Smaller</translation>
    </message>
    <message>
        <source>Уменьшить рисунок</source>
        <translation>Zoom the picture out</translation>
    </message>
    <message>
        <source>Рисунок: 100%</source>
        <translation>Picture: 100%</translation>
    </message>
    <message>
        <source>Рисунок в масштабе 100%, начало пути в середине поля</source>
        <translation>The picture at 100%, with the start point in the middle of the field</translation>
    </message>
    <message>
        <source>Рисунок: весь</source>
        <translation>Picture: Whole</translation>
    </message>
    <message>
        <source>Весь рисунок|Уместить весь рисунок и Квирту в окне</source>
        <translation>Whole picture|Fit the whole picture and Kvirta into the window</translation>
    </message>
    <message>
        <source>Текст: крупнее</source>
        <translation>Text: Larger</translation>
    </message>
    <message>
        <source>Крупнее текст программы</source>
        <translation>Make the program's text larger</translation>
    </message>
    <message>
        <source>Текст: мельче</source>
        <translation>Text: Smaller</translation>
    </message>
    <message>
        <source>Мельче текст программы</source>
        <translation>Make the program's text smaller</translation>
    </message>
    <message>
        <source>Текст: обычный</source>
        <translation>Text: Normal</translation>
    </message>
    <message>
        <source>Текст программы обычного размера</source>
        <translation>The program's text at its normal size</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Сетка с подписанными осями под рисунком</source>
        <translation>A grid with labelled axes under the picture</translation>
    </message>
    <message>
        <source>Сохранить рисунок...</source>
        <translation>Save Picture...</translation>
    </message>
    <message>
        <source>Сохранить рисунок в файл PNG, SVG или PDF</source>
        <translation>Save the picture as a PNG, SVG or PDF file</translation>
    </message>
    <message>
        <source>Копировать рисунок</source>
        <translation>Copy Picture</translation>
    </message>
    <message>
        <source>Копировать рисунок в буфер обмена</source>
        <translation>Copy the picture to the clipboard</translation>
    </message>
    <message>
        <source>Показать точки</source>
        <translation>Show points</translation>
    </message>
    <message>
        <source>Показать точки|Раскрасить точки подсчёта: внутри фигуры и на её границе</source>
        <translation>Show points|Colour the counted points: inside the figure and on its boundary</translation>
    </message>
</context>
<context>
    <name>kvirta::RunWorkflow</name>
    <message>
        <source>Похоже на запись задач ЕГЭ. Щёлкните здесь, чтобы включить её и запустить программу.</source>
        <translation>This looks like exam task notation. Click here to switch to it and run the program.</translation>
    </message>
    <message>
        <source>Подробнее об этой ошибке в справке</source>
        <translation>More about this mistake in the help</translation>
    </message>
    <message>
        <source>Подробнее (F1)</source>
        <translation>More (F1)</translation>
    </message>
</context>
<context>
    <name>kvirta::SpeedActions</name>
    <message>
        <source>Без анимации</source>
        <translation>No animation</translation>
    </message>
    <message>
        <source>Очень быстро</source>
        <translation>Very fast</translation>
    </message>
    <message>
        <source>Быстро</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Нормально</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Медленно</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Очень медленно</source>
        <translation>Very slow</translation>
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
<context>
    <name>kvirta::ViewWorkflow</name>
    <message>
        <source>Точка под указателем мыши: X вправо, Y вверх от начала пути</source>
        <translation>The point under the mouse pointer: X to the right, Y up from the start of the path</translation>
    </message>
    <message>
        <source>Масштаб рисунка</source>
        <translation>The picture&apos;s zoom</translation>
    </message>
    <message>
        <source>Курс: %1°</source>
        <translation>Heading: %1°</translation>
    </message>
    <message>
        <source>Масштаб: %1%</source>
        <translation>Zoom: %1%</translation>
    </message>
    <message>
        <source>Сохранить рисунок</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>С сеткой</source>
        <translation>With the grid</translation>
    </message>
</context>
<context>
    <name>kvirta</name>
    <message>
        <source>Печать рисунка с текстом программы</source>
        <translation>Print the Drawing with the Program</translation>
    </message>
    <message>
        <source>%s, продолжение</source>
        <translation>%s, continued</translation>
    </message>
</context>
<context>
    <name>kvirta::EditorMenus</name>
    <message>
        <source>Список пуст</source>
        <translation>No files yet</translation>
    </message>
    <message>
        <source>Файл «%1» не найден: он убран из списка недавних.</source>
        <translation>The file “%1” was not found: it has been taken off the recent files.</translation>
    </message>
    <message>
        <source>Примеров нет</source>
        <translation>No examples</translation>
    </message>
    <message>
        <source>Шаблонов нет</source>
        <translation>No templates</translation>
    </message>
    <message>
        <source>Вставить шаблон «%1» (или наберите %1 и нажмите Ctrl+J)</source>
        <translation>Insert the template “%1” (or type %1 and press Ctrl+J)</translation>
    </message>
</context>
<context>
    <name>kvirta::FileWorkflow</name>
    <message>
        <source>Сохранить рисунок</source>
        <translation>Save Picture</translation>
    </message>
</context>
<context>
    <name>kvirta::FindBar</name>
    <message>
        <source>Не найдено</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>Дошли до конца: поиск продолжен с начала</source>
        <translation>Reached the end: searching on from the start</translation>
    </message>
    <message>
        <source>Дошли до начала: поиск продолжен с конца</source>
        <translation>Reached the start: searching on from the end</translation>
    </message>
    <message>
        <source>Заменено: %1</source>
        <translation>Replaced: %1</translation>
    </message>
    <message>
        <source>&amp;Найти:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Закрыть (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>Закрыть поиск</source>
        <translation>Close the search</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Найти выше по тексту (Shift+F3)</source>
        <translation>Find further up (Shift+F3)</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Найти дальше по тексту (F3, Enter)</source>
        <translation>Find further down (F3, Enter)</translation>
    </message>
    <message>
        <source>Учитывать регистр</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>Различать большие и маленькие буквы</source>
        <translation>Tell capital and small letters apart</translation>
    </message>
    <message>
        <source>&amp;Заменить на:</source>
        <translation>&amp;Replace with:</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Заменить все</source>
        <translation>Replace All</translation>
    </message>
</context>
<context>
    <name>kvirta::MainWindow</name>
    <message>
        <source>Печать с текстом программы...</source>
        <translation>Print with the Program...</translation>
    </message>
    <message>
        <source>Печать с текстом|Напечатать рисунок вместе с текстом и именем программы</source>
        <translation>Print with the program|Print the drawing together with the program’s text and name</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Повторить|Вернуть то, что отменено</source>
        <translation>Redo|Brings back what was undone</translation>
    </message>
    <message>
        <source>Найти...</source>
        <translation>Find...</translation>
    </message>
    <message>
        <source>Найти|Найти слово в тексте программы</source>
        <translation>Find|Find a word in the program</translation>
    </message>
    <message>
        <source>Найти далее</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>Найти далее|Найти то же слово дальше по тексту</source>
        <translation>Find next|Find the same word further down</translation>
    </message>
    <message>
        <source>Найти назад</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>Найти назад|Найти то же слово выше по тексту</source>
        <translation>Find previous|Find the same word further up</translation>
    </message>
    <message>
        <source>Заменить...</source>
        <translation>Replace...</translation>
    </message>
    <message>
        <source>Заменить|Заменить слово в тексте программы</source>
        <translation>Replace|Replace a word in the program</translation>
    </message>
    <message>
        <source>Недавние файлы</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Примеры</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>Шаблоны</source>
        <translation>Templates</translation>
    </message>
</context>
<context>
    <name>kvirta::ViewWorkflow</name>
    <message>
        <source>вдвое меньше</source>
        <translation>half the size</translation>
    </message>
    <message>
        <source>как на экране</source>
        <translation>as on the screen</translation>
    </message>
    <message>
        <source>вдвое больше</source>
        <translation>twice as large</translation>
    </message>
    <message>
        <source>втрое больше</source>
        <translation>three times as large</translation>
    </message>
    <message>
        <source>вчетверо больше</source>
        <translation>four times as large</translation>
    </message>
    <message>
        <source>%1 (%2 × %3 точек)</source>
        <translation>%1 (%2 × %3 pixels)</translation>
    </message>
    <message>
        <source>&amp;Размер:</source>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>Рисунок SVG и PDF состоит из линий: его можно увеличивать без потери чёткости.</source>
        <translation>An SVG or PDF picture is made of lines: it can be enlarged without losing sharpness.</translation>
    </message>
    <message>
        <source>как поле (голубой)</source>
        <translation>as the field (light blue)</translation>
    </message>
    <message>
        <source>белый</source>
        <translation>white</translation>
    </message>
    <message>
        <source>прозрачный</source>
        <translation>transparent</translation>
    </message>
    <message>
        <source>Фон:</source>
        <translation>Background:</translation>
    </message>
</context>
<context>
    <name>kvirta::Accessibility</name>
    <message>
        <source>Текст программы</source>
        <translation>Program text</translation>
    </message>
    <message>
        <source>Редактор программы. F9 запускает её, F6 переходит к следующей части окна</source>
        <translation>The program editor. F9 runs the program, F6 goes to the next part of the window</translation>
    </message>
    <message>
        <source>Рисунок</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Сообщения</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Сообщения о программе. Enter на сообщении переходит к его строке</source>
        <translation>Messages about the program. Enter on a message goes to its line</translation>
    </message>
    <message>
        <source>Подсчёт</source>
        <translation>Counts</translation>
    </message>
    <message>
        <source>Что сосчитано на рисунке в записи задач ЕГЭ</source>
        <translation>What was counted in the picture in exam task notation</translation>
    </message>
    <message>
        <source>Текст справки</source>
        <translation>Help text</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Пользовательское соглашение</source>
        <translation>Licence agreement</translation>
    </message>
    <message>
        <source>Несохранённые программы</source>
        <translation>Unsaved programs</translation>
    </message>
    <message>
        <source>Нарисовано линий: %1. Квирта в точке X = %2, Y = %3, курс %4°.</source>
        <translation>Lines drawn: %1. The turtle is at X = %2, Y = %3, heading %4°.</translation>
    </message>
    <message>
        <source>больше %1</source>
        <translation>more than %1</translation>
    </message>
</context>
<context>
    <name>kvirta::MainWindow</name>
    <message>
        <source>Черепаха:</source>
        <translation>Turtle:</translation>
    </message>
    <message>
        <source>Пауза</source>
        <comment>run state</comment>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Программа приостановлена: F9 или F7 — продолжить, F8 — выполнить следующую команду</source>
        <translation>The program is paused: F9 or F7 goes on, F8 runs the next command</translation>
    </message>
    <message>
        <source>Для проектора</source>
        <translation>For the projector</translation>
    </message>
    <message>
        <source>Для проектора|Крупный текст, толстые линии и широкий редактор, чтобы было видно с последней парты</source>
        <translation>For the projector|Large text, thick lines and a wide editor, readable from the back of the classroom</translation>
    </message>
</context>
<context>
    <name>kvirta::RunWorkflow</name>
    <message>
        <source>Черепаха от начала пути: X вправо, Y вверх.
Положение на поле: %1 (в точках от его левого верхнего угла, Y вниз)</source>
        <translation>The turtle from the start of its path: X to the right, Y up.
Position on the field: %1 (in pixels from its top left corner, Y down)</translation>
    </message>
</context>
<context>
    <name>kvirta::SpeedActions</name>
    <message>
        <source>Скорость анимации</source>
        <translation>Animation speed</translation>
    </message>
</context>
<context>
    <name>kvirta::ViewWorkflow</name>
    <message>
        <source>Указатель: X = %1, Y = %2</source>
        <translation>Pointer: X = %1, Y = %2</translation>
    </message>
    <message>
        <source>Курс черепахи в градусах, как по компасу: 0 вверх, по часовой стрелке (направо 90 — 90°)</source>
        <translation>The turtle&apos;s heading in degrees, as on a compass: 0 is up, clockwise (направо 90 gives 90°)</translation>
    </message>
</context>
<context>
    <name>kvirta</name>
    <message>
        <source>Образцы и программы|*.kvtarget;*.logo|Образцы|*.kvtarget|Все файлы (*.*)|*.*</source>
        <translation>Targets and programs|*.kvtarget;*.logo|Targets|*.kvtarget|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Образцы|*.kvtarget</source>
        <translation>Targets|*.kvtarget</translation>
    </message>
</context>
<context>
    <name>kvirta::MainWindow</name>
    <message>
        <source>Открыть образец...</source>
        <translation>Open Target...</translation>
    </message>
    <message>
        <source>Открыть образец|Открыть рисунок-образец задания: файл образца или программу</source>
        <translation>Open Target|Open the target drawing of an exercise: a target file or a program</translation>
    </message>
    <message>
        <source>Сохранить как образец...</source>
        <translation>Save as Target...</translation>
    </message>
    <message>
        <source>Сохранить как образец|Сохранить рисунок с текстом задания как образец, без программы</source>
        <translation>Save as Target|Save the drawing with the text of a task as a target, without the program</translation>
    </message>
    <message>
        <source>Закрыть образец</source>
        <translation>Close Target</translation>
    </message>
    <message>
        <source>Закрыть образец|Убрать образец и текст задания</source>
        <translation>Close Target|Remove the target and the text of the task</translation>
    </message>
</context>
<context>
    <name>kvirta::TargetWorkflow</name>
    <message>
        <source>Совпадает с образцом</source>
        <translation>Matches the target</translation>
    </message>
    <message>
        <source>Не совпадает с образцом: %1</source>
        <translation>Does not match the target: %1</translation>
    </message>
    <message>
        <source>Сравнение с образцом...</source>
        <translation>Comparing with the target...</translation>
    </message>
    <message>
        <source>Образец рисуется...</source>
        <translation>Drawing the target...</translation>
    </message>
    <message>
        <source>Запустите программу, чтобы сравнить рисунок с образцом</source>
        <translation>Run the program to compare its drawing with the target</translation>
    </message>
    <message>
        <source>Рисунок слишком большой, чтобы сравнить его с образцом</source>
        <translation>The drawing is too large to be compared with the target</translation>
    </message>
    <message>
        <source>Задание: %1</source>
        <translation>Task: %1</translation>
    </message>
    <message>
        <source>Задание</source>
        <translation>Task</translation>
    </message>
    <message>
        <source>Текст задания и то, совпадает ли рисунок с образцом</source>
        <translation>The text of the task, and whether the drawing matches the target</translation>
    </message>
    <message>
        <source>Сравнение с образцом</source>
        <translation>Comparison with the target</translation>
    </message>
    <message>
        <source>Файл «%1» не открыт как образец: %2.</source>
        <translation>The file “%1” was not opened as a target: %2.</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>в нём нет ни одной линии</source>
        <translation>it holds no line</translation>
    </message>
    <message>
        <source>программа не компилируется: %1</source>
        <translation>the program does not compile: %1</translation>
    </message>
    <message>
        <source>программа ничего не рисует</source>
        <translation>the program draws nothing</translation>
    </message>
    <message>
        <source>программа не дорисовала рисунок за %1 секунд</source>
        <translation>the program did not finish its drawing within %1 seconds</translation>
    </message>
    <message>
        <source>программа остановилась с ошибкой: %1</source>
        <translation>the program stopped with an error: %1</translation>
    </message>
    <message>
        <source>программа рисует больше %1 линий</source>
        <translation>the program draws more than %1 lines</translation>
    </message>
    <message>
        <source>Рисунок не сохранён как образец: %1.</source>
        <translation>The drawing was not saved as a target: %1.</translation>
    </message>
    <message>
        <source>на поле ничего не нарисовано; запустите программу, которая рисует образец</source>
        <translation>nothing is drawn on the field; run the program that draws the target</translation>
    </message>
    <message>
        <source>рисунок слишком большой: сохранилось только его начало</source>
        <translation>the drawing is too large: only its beginning was kept</translation>
    </message>
    <message>
        <source>это файл открытой программы, его нельзя заменить образцом</source>
        <translation>it is the file of the open program, which a target must not replace</translation>
    </message>
    <message>
        <source>линия %1: %2</source>
        <translation>line %1 of the drawing: %2</translation>
    </message>
    <message>
        <source>Сохранить как образец</source>
        <translation>Save as Target</translation>
    </message>
    <message>
        <source>Текст задания (его увидит ученик):</source>
        <translation>The text of the task (the pupil will see it):</translation>
    </message>
</context>
</TS>
