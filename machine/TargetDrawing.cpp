// Target files: reading them line by line, refusing whatever is not the format, and writing
// them so that they read back the same.
#include "TargetDrawing.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "Cp1251.h"

namespace kvirta {

namespace {

// Skipped once at the very start of the bytes by the reader and by LooksLikeTargetFile; the writer
// never emits it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The reader also requires a blank or the end of the line right after this name, so "Kvirta
// targets 1" is NotTarget rather than an unknown version.
constexpr std::string_view kFormatName = "Kvirta target";
// Compared with the whole trimmed rest of the header line, so "1.0" or "01" count as unknown
// versions.
constexpr std::string_view kVersion = "1";
constexpr std::string_view kTaskKeyword = "task:";
constexpr std::string_view kLineKeyword = "line";
constexpr std::string_view kEndKeyword = "end";
// Longer fields are no number of this format (a double needs at most 24 characters).
constexpr std::size_t kMaxNumberLength = 40;

// Only space and tab separate fields and are trimmed; line ends never get this far because
// ForEachLine cuts them off, and other whitespace such as a form feed stays part of a field.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The fields of a line, separated by blanks and tabs.
std::vector<std::string_view> Fields(std::string_view text) {
    // The views point into `text`, so they live only as long as the caller's buffer; runs of
    // blanks give no empty fields, so "line  1\t2" gives "line", "1" and "2".
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Number: ["-"] Digits ["." Digits] [("e" | "E") ["+" | "-"] Digits]
bool ReadNumber(std::string_view text, double& value) {
    // The grammar check below runs before from_chars, so only this format's spelling is accepted:
    // "+1", ".5", "5.", "1e" and "inf" all fail here.
    if (text.empty() || text.size() > kMaxNumberLength)
        return false;
    std::size_t i = 0;
    if (text[i] == '-')
        ++i;
    // Consumes a run of decimal digits from i and tells whether there was at least one; each part
    // of the grammar needs one or more digits.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    // Anything left after the exponent, as in "1.5x" or "1e5e5", is not a number.
    if (i != text.size())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An exponent beyond the double's range is out of range, not a number of another kind; one
    // below it is as near zero as a double gets.
    if (error == std::errc::result_out_of_range) {
        // For "1e400" no minus follows the e, so the value becomes HUGE_VAL and CoordinateInRange
        // or WidthInRange later reports NumberTooLarge; "1e-400" becomes 0.
        const std::size_t exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < text.size() &&
                          text[exponent + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
        return true;
    }
    // Both the error and the end are checked, so a number that from_chars read only in part is
    // refused.
    return error == std::errc() && end == text.data() + text.size();
}

// Value of one hex digit in either case, or -1 for any other character, which ReadColour turns
// into a refusal.
int HexDigit(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Colour: "#" and six hex digits, red, green, blue.
bool ReadColour(std::string_view text, RgbColor& colour) {
    // Exactly seven characters: "#ff8000" passes this test, but "#ff800" and "ff8000" do not.
    if (text.size() != 7 || text[0] != '#')
        return false;
    RgbColor channels[3] = {};
    for (int c = 0; c < 3; ++c) {
        const int high = HexDigit(text[1 + 2 * c]);
        const int low = HexDigit(text[2 + 2 * c]);
        if (high < 0 || low < 0)
            return false;
        channels[c] = static_cast<RgbColor>(high * 16 + low);
    }
    // Red goes to the lowest byte: "#ff8000" gives 0xff | 0x80 << 8 = 0x0080ff, the layout
    // TargetDrawingBytes unpacks again with (Color >> 8*c) & 0xFF.
    colour = channels[0] | channels[1] << 8 | channels[2] << 16;
    return true;
}

// The bounds are inclusive: ±kMaxTargetCoordinate itself passes, but NaN does not, and neither
// does the HUGE_VAL that ReadNumber gives for an overflowing exponent.
bool CoordinateInRange(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxTargetCoordinate;
}

// Inclusive at both ends, so a zero width and exactly kMaxTargetWidth pass; -0 passes too, because
// -0 >= 0 holds.
bool WidthInRange(double value) {
    return std::isfinite(value) && value >= 0 && value <= kMaxTargetWidth;
}

// Counts the characters of the task text and looks for control characters in it; line breaks
// ("\n") count and are allowed.
TargetFault CheckTaskText(std::string_view utf8, std::size_t& characters) {
    // `characters` is added to and never reset, so ParseTargetDrawing can carry one count across
    // all task lines and the limit applies to the task as a whole.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        // A length of 0 is taken as bytes that do not decode; otherwise the loop moves on by that
        // many bytes and counts one character, so a two-byte Cyrillic letter counts once.
        const std::size_t length = DecodeUtf8(utf8, i, code);
        if (length == 0)
            return TargetFault::NotUtf8;
        i += length;
        ++characters;
        // A control character stops the check before the length test, so a task that is both too
        // long and holds one reports ControlInTask; a CR is refused here, and CheckTargetDrawing
        // turns each CR into "\n" beforehand.
        if ((code < 0x20 && code != '\t' && code != '\n') || code == 0x7F)
            return TargetFault::ControlInTask;
    }
    // The total is compared only after the whole text is read: 4000 characters pass and 4001 fail.
    return characters > kMaxTaskCharacters ? TargetFault::TaskTooLong : TargetFault::None;
}

// Builds a refusal with an empty drawing, for faults found outside the per-line callback.
TargetParse Failed(TargetFault fault, std::size_t line) {
    TargetParse parse;
    parse.Fault = fault;
    parse.Line = line;
    return parse;
}

// Calls line(text, number) for every line of `bytes` (CR LF, LF and CR end a line; a line end
// at the very end gives no extra line), until it returns false.
template <class F> void ForEachLine(std::string_view bytes, F&& line) {
    // Line numbers are increased before each call, so the callback sees 1 for the first line.
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        // The callback gets the line without its end; when it returns false the walk stops at
        // once.
        if (!line(bytes.substr(start, end - start), ++number))
            return;
        // A CR directly followed by LF is one line end, and a lone CR or LF is one too: "a\r\nb"
        // gives two lines, "a\r\rb" three (the middle one empty), and "a\n" only "a".
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// to_chars with no format writes the shortest text that reads back as the same double, so 1e7 is
// written "1e+07", which ReadNumber's grammar accepts.
void AppendNumber(std::string& out, double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
}

// The float overload writes the shortest text for the float itself, so a width of 0.1f becomes
// "0.1" and not the longer expansion of that float as a double.
void AppendNumber(std::string& out, float value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
}

} // namespace

// Looks only at the start of the bytes, not at the version or the rest of the file, so a file of
// unknown version still counts as a target and ParseTargetDrawing then reports UnknownVersion;
// leading line ends are not skipped.
bool LooksLikeTargetFile(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    while (!bytes.empty() && IsBlank(bytes.front()))
        bytes.remove_prefix(1);
    return bytes.substr(0, kFormatName.size()) == kFormatName;
}

// Only '/' separates folders. The name must be longer than ".kvtarget", so a bare ".kvtarget" is
// refused while "a.KVTarget" passes: its last nine characters are '.' and the extension, compared
// after lowering ASCII capitals.
bool HasTargetFileExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() <= kTargetFileExtension.size() + 1)
        return false;
    const std::string_view end = name.substr(name.size() - kTargetFileExtension.size() - 1);
    if (end.front() != '.')
        return false;
    for (std::size_t i = 0; i < kTargetFileExtension.size(); ++i) {
        char c = end[i + 1];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kTargetFileExtension[i])
            return false;
    }
    return true;
}

// None falls out of the switch to the empty text at the end; UnknownVersion is the only fault
// whose text uses more of `parse`, quoting the version the file named.
std::string TargetFaultText(const TargetParse& parse, bool english) {
    const auto say = [english](const char* russian, const char* inEnglish) {
        return std::string(english ? inEnglish : russian);
    };
    switch (parse.Fault) {
    case TargetFault::None:
        break;
    case TargetFault::NotTarget:
        return say("это не файл образца: первая строка должна быть «Kvirta target 1»",
                   "this is not a target file: its first line must be \"Kvirta target 1\"");
    case TargetFault::UnknownVersion:
        return english
                   ? "the target version \"" + parse.Version + "\" is not known; version 1 is read"
                   : "версия образца «" + parse.Version + "» неизвестна, читается версия 1";
    case TargetFault::NotUtf8:
        return say("байты, которые не читаются как текст UTF-8",
                   "bytes that do not read as UTF-8 text");
    case TargetFault::UnknownLine:
        return say("непонятная строка: ожидалась «task:», «line» или «end»",
                   "a line of no known kind: \"task:\", \"line\" or \"end\" was expected");
    case TargetFault::BadNumber:
        return say("не число там, где должно быть число", "not a number where a number must be");
    case TargetFault::NumberTooLarge:
        return say("число вне пределов: координаты не больше 10000000 по модулю, толщина от 0 "
                   "до 1000",
                   "a number out of range: coordinates at most 10000000 either way, widths from "
                   "0 to 1000");
    case TargetFault::BadColour:
        return say("цвет записывается знаком # и шестью шестнадцатеричными цифрами",
                   "a colour is written as # and six hexadecimal digits");
    case TargetFault::WrongFieldCount:
        return say("у линии должно быть шесть полей: X0 Y0 X1 Y1 цвет толщина",
                   "a line must have six fields: X0 Y0 X1 Y1 colour width");
    case TargetFault::TaskAfterLines:
        return say("строка задания после линий: задание пишется перед ними",
                   "a task line after the lines: the task is written before them");
    case TargetFault::TaskTooLong:
        return say("текст задания длиннее 4000 знаков",
                   "the text of the task is longer than 4000 characters");
    case TargetFault::ControlInTask:
        return say("управляющий знак в тексте задания",
                   "a control character in the text of the task");
    case TargetFault::TooManySegments:
        return say("больше 1000000 линий", "more than 1000000 lines");
    case TargetFault::NoEnd:
        return say("файл обрывается: нет строки «end»",
                   "the file is cut short: there is no \"end\" line");
    case TargetFault::AfterEnd:
        return say("после строки «end» есть что-то ещё", "something follows the \"end\" line");
    }
    return {};
}

// One ForEachLine pass with three states: the header must be the first line, then task, segment,
// comment and blank lines, and after "end" only comments and blanks. The first fault stops the
// walk and keeps its line, and the checks after the walk catch an empty file and a missing "end".
TargetParse ParseTargetDrawing(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    enum class Part { Header, Body, AfterEnd };
    Part part = Part::Header;
    TargetParse parse;
    // Together with taskStarted this carries the count across task lines, so the "\n" that joins
    // two of them counts as one character of the total.
    std::size_t taskCharacters = 0;
    bool taskStarted = false;
    ForEachLine(bytes, [&](std::string_view text, std::size_t number) {
        const auto fail = [&](TargetFault fault) {
            parse.Fault = fault;
            parse.Line = number;
            return false;
        };
        // Kinds of line are told apart by the trimmed line, but the task's text is taken from the
        // untrimmed one so that its trailing blanks survive.
        const std::string_view trimmed = Trimmed(text);
        // A file of another kind is named as such, whatever its bytes.
        if (part == Part::Header &&
            (trimmed.substr(0, kFormatName.size()) != kFormatName ||
             (trimmed.size() > kFormatName.size() && !IsBlank(trimmed[kFormatName.size()]))))
            return fail(TargetFault::NotTarget);
        // NUL bytes are refused here although they are valid UTF-8; every line after the header
        // passes this test, comments included.
        if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text))
            return fail(TargetFault::NotUtf8);
        if (part == Part::Header) {
            // Header: "Kvirta target" Version
            const std::string_view version = Trimmed(trimmed.substr(kFormatName.size()));
            if (version != kVersion) {
                // The version is kept in the result for TargetFaultText and is not cleared when
                // the drawing is.
                parse.Version = std::string(version);
                return fail(TargetFault::UnknownVersion);
            }
            part = Part::Body;
            return true;
        }
        // Comments and blanks are skipped both before and after "end", which is why this test
        // comes before the AfterEnd refusal.
        if (trimmed.empty() || trimmed.front() == '#')
            return true;
        if (part == Part::AfterEnd)
            return fail(TargetFault::AfterEnd);
        // Leading blanks before "task:" are allowed. A later task line first appends "\n": "task:
        // a" then "task: b" gives "a\nb", 3 characters, and an empty "task:" still adds its line
        // break.
        if (trimmed.substr(0, kTaskKeyword.size()) == kTaskKeyword) {
            // Task: "task:" [" "] Text
            if (!parse.Drawing.Segments.empty())
                return fail(TargetFault::TaskAfterLines);
            // find on the untrimmed text lands on the "task:" that trimming exposed, since only
            // blanks come before it.
            std::string_view task = text.substr(text.find(kTaskKeyword) + kTaskKeyword.size());
            if (!task.empty() && task.front() == ' ')
                task.remove_prefix(1);
            std::string& out = parse.Drawing.Task;
            if (taskStarted) {
                out += '\n';
                ++taskCharacters;
            }
            taskStarted = true;
            const TargetFault fault = CheckTaskText(task, taskCharacters);
            if (fault != TargetFault::None)
                return fail(fault);
            out.append(task);
            return true;
        }
        if (trimmed == kEndKeyword) {
            part = Part::AfterEnd;
            return true;
        }
        // trimmed is not empty and starts with no blank here, so fields always has a first
        // element.
        const std::vector<std::string_view> fields = Fields(trimmed);
        // Any other first word is UnknownLine, "end" followed by more fields included, since only
        // a line that is exactly "end" closes the drawing.
        if (fields.front() != kLineKeyword)
            return fail(TargetFault::UnknownLine);
        // Segment: "line" X0 Y0 X1 Y1 Colour Width
        if (fields.size() != 7)
            return fail(TargetFault::WrongFieldCount);
        // numbers[0..3] are X0 Y0 X1 Y1 from fields 1 to 4, and numbers[4] is the width from field
        // 6, field 5 being the colour; all five are parsed before any range is checked, so a bad
        // number wins over one out of range.
        double numbers[5] = {};
        for (int i = 0; i < 5; ++i) {
            if (!ReadNumber(fields[i < 4 ? 1 + i : 6], numbers[i]))
                return fail(TargetFault::BadNumber);
        }
        for (int i = 0; i < 4; ++i) {
            if (!CoordinateInRange(numbers[i]))
                return fail(TargetFault::NumberTooLarge);
        }
        if (!WidthInRange(numbers[4]))
            return fail(TargetFault::NumberTooLarge);
        TrailSegment segment;
        if (!ReadColour(fields[5], segment.Color))
            return fail(TargetFault::BadColour);
        // Tested only for a line that is otherwise valid, so the refusal names the first segment
        // beyond kMaxTargetSegments.
        if (parse.Drawing.Segments.size() >= kMaxTargetSegments)
            return fail(TargetFault::TooManySegments);
        segment.X0 = numbers[0];
        segment.Y0 = numbers[1];
        segment.X1 = numbers[2];
        segment.Y1 = numbers[3];
        // The width was checked as a double and is narrowed to float only when stored.
        segment.Width = static_cast<float>(numbers[4]);
        parse.Drawing.Segments.push_back(segment);
        return true;
    });
    // Still in Header with no fault means ForEachLine found no line: the bytes were empty or held
    // only the byte-order mark.
    if (parse.Ok() && part == Part::Header)
        return Failed(TargetFault::NotTarget, 1);
    if (parse.Ok() && part != Part::AfterEnd) {
        std::size_t lines = 0;
        ForEachLine(bytes, [&](std::string_view, std::size_t) { return ++lines, true; });
        return Failed(TargetFault::NoEnd, lines + 1);
    }
    if (!parse.Ok()) {
        // A refusal never returns part of a drawing; Line and Version stay as set.
        parse.Drawing = TargetDrawing();
    }
    return parse;
}

// Applies the reader's limits to a drawing built in memory; Line is 0 for the task, the segment
// counted from 1 for a number out of range, and kMaxTargetSegments + 1 when there are too many
// segments.
TargetParse CheckTargetDrawing(const TargetDrawing& drawing) {
    std::size_t characters = 0;
    std::string task = drawing.Task;
    // The line ends of the task become "\n", as the writer writes them.
    std::string normalised;
    normalised.reserve(task.size());
    // CR LF and a lone CR each become one "\n", so "a\r\nb" counts 3 characters here, as many as
    // the reader counts for the same task read back.
    for (std::size_t i = 0; i < task.size(); ++i) {
        if (task[i] == '\r') {
            normalised += '\n';
            if (i + 1 < task.size() && task[i + 1] == '\n')
                ++i;
        } else {
            normalised += task[i];
        }
    }
    if (!IsValidUtf8(normalised) || normalised.find('\0') != std::string::npos)
        return Failed(TargetFault::NotUtf8, 0);
    if (const TargetFault fault = CheckTaskText(normalised, characters); fault != TargetFault::None)
        return Failed(fault, 0);
    if (drawing.Segments.size() > kMaxTargetSegments)
        return Failed(TargetFault::TooManySegments, kMaxTargetSegments + 1);
    for (std::size_t i = 0; i < drawing.Segments.size(); ++i) {
        const TrailSegment& s = drawing.Segments[i];
        if (!CoordinateInRange(s.X0) || !CoordinateInRange(s.Y0) || !CoordinateInRange(s.X1) ||
            !CoordinateInRange(s.Y1) || !WidthInRange(s.Width))
            return Failed(TargetFault::NumberTooLarge, i + 1);
    }
    return {};
}

std::string TargetDrawingBytes(const TargetDrawing& drawing) {
    std::string out;
    // Only a size guess, about 64 bytes per segment line.
    out.reserve(32 + drawing.Task.size() + drawing.Segments.size() * 64);
    // Always version 1 with LF line ends and no byte-order mark.
    out.append(kFormatName).append(" ").append(kVersion).append("\n");
    // An empty task writes no "task:" line, which reads back as an empty task.
    if (!drawing.Task.empty()) {
        const std::string_view task = drawing.Task;
        std::size_t start = 0;
        while (true) {
            // Splits at CR, LF or CR LF taken as one break, each piece becoming a "task:" line
            // with a blank only before non-empty text: "a\r\nb\n" gives "task: a", "task: b" and a
            // bare "task:", read back as "a\nb\n"; a piece that starts with a blank keeps it,
            // since the reader removes only one.
            std::size_t end = task.find_first_of("\r\n", start);
            const std::string_view line = task.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            out.append(kTaskKeyword);
            if (!line.empty())
                out.append(" ").append(line);
            out += '\n';
            if (end == std::string_view::npos)
                break;
            if (task[end] == '\r' && end + 1 < task.size() && task[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }
    // Lowercase digits; ReadColour accepts either case.
    static constexpr char kHex[] = "0123456789abcdef";
    for (const TrailSegment& s : drawing.Segments) {
        out.append(kLineKeyword);
        for (const double value : {s.X0, s.Y0, s.X1, s.Y1}) {
            out += ' ';
            AppendNumber(out, value + 0.0); // -0 is written as 0
        }
        out += " #";
        for (int c = 0; c < 3; ++c) {
            // Takes red from the lowest byte, matching ReadColour; bits above the low 24 are not
            // written.
            const unsigned channel = (s.Color >> (8 * c)) & 0xFF;
            out += kHex[channel >> 4];
            out += kHex[channel & 0xF];
        }
        out += ' ';
        AppendNumber(out, s.Width + 0.0f);
        out += '\n';
    }
    out.append(kEndKeyword).append("\n");
    return out;
}

} // namespace kvirta
