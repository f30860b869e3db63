// Writing the gallery page. Everything that comes from the folder (names, diagnostics, the
// words of a program quoted in them) goes through HtmlEscaped; the page's only script and
// style are its own, allowed by their digests and nothing else.
#include "GalleryPage.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Cp1251.h"
#include "Version.h"

namespace kvirta {
namespace {

// The page's words in Russian and in English.
struct PageTexts {
    // Goes into the page's html lang attribute.
    const char* Lang;
    const char* Title;
    const char* Programs;
    const char* ReferenceIs;
    const char* NoReference;
    const char* TimeLimit;
    const char* Summary;
    const char* All;
    const char* List;
    const char* SortHint;
    const char* Name;
    const char* Result;
    const char* Commands;
    const char* Lines;
    const char* Time;
    const char* Verdict;
    const char* Reference;
    const char* CommandsRun;
    const char* LinesDrawn;
    const char* Seconds;
    const char* NotUtf8;
    const char* Line;
    const char* MoreDiagnostics;
    const char* Reduced;
    const char* Truncated;
    const char* Empty;
    const char* StoppedAfter;
    const char* Skipped;
    const char* ExamNotation;
    const char* PictureOf;
    const char* TargetFile;
    const char* TargetPictureOf;
    const char* TargetLines;
    const char* Legend;
    // Indexed by the numeric CardStatus value, in the same order as kStatusClasses, so the word
    // and the style class of a status come from the same index.
    std::array<const char*, kCardStatusCount> Statuses;
};

// Chosen unless the content asks for English. The initialisation is positional, so each string
// must stay in the place of its PageTexts field, and the statuses in CardStatus order.
constexpr PageTexts kRussian = {
    "ru",
    "Работы класса",
    "Программ",
    "Образец",
    "Образец не задан: программы не сравниваются.",
    "Время на программу",
    "Итоги",
    "Всего",
    "Список",
    "Щелчок по заголовку столбца упорядочивает список.",
    "Файл",
    "Итог",
    "Команд",
    "Линий",
    "Время, с",
    "Сравнение с образцом",
    "Образец",
    "Выполнено команд",
    "нарисовано линий",
    "с",
    "имя файла не в UTF-8: байты показаны как \\xNN",
    "строка",
    "Еще сообщений",
    "Рисунок выходит за поле и показан уменьшенным.",
    "Линий так много, что показано и сравнено только начало рисунка.",
    "Программа ничего не нарисовала.",
    "Остановлена: не закончилась за",
    "Файлов программ сверх предела не просмотрено",
    "запись задач ЕГЭ",
    "Рисунок программы",
    "файл образца: рисунок взят из него, ничего не выполнялось",
    "Рисунок образца",
    "Линий в образце",
    "Голубым — образец, оранжевым — чего не хватает, красным — лишнее.",
    {"совпадает", "отличается", "нарисовано", "не компилируется", "ошибка выполнения",
     "превышено время", "не прочитан", "сбой"},
};

// The English words, in the same field order as kRussian.
constexpr PageTexts kEnglish = {
    "en",
    "The class's programs",
    "Programs",
    "Reference",
    "No reference given: the programs are not compared.",
    "Time for each program",
    "Summary",
    "All",
    "List",
    "Click a column's heading to sort the list by it.",
    "File",
    "Result",
    "Commands",
    "Lines",
    "Time, s",
    "Match with the reference",
    "Reference",
    "Commands run",
    "lines drawn",
    "s",
    "the file name is not UTF-8: its bytes are shown as \\xNN",
    "line",
    "More messages",
    "The drawing leaves the field and is shown reduced.",
    "So many lines were drawn that only the beginning is shown and compared.",
    "The program drew nothing.",
    "Stopped: it did not end within",
    "Program files over the limit, not looked at",
    "exam task notation",
    "The picture of",
    "a target file: its drawing is taken as it stands, nothing was run",
    "The reference drawing of",
    "Lines in the reference",
    "Pale blue: the reference; orange: what is missing; red: what is extra.",
    {"matches", "differs", "drawn", "does not compile", "run-time error", "timed out",
     "not read", "failed"},
};

// The class names of the statuses, for the style sheet.
constexpr std::array<const char*, kCardStatusCount> kStatusClasses = {
    "matches", "differs", "drawn", "rejected", "error", "timeout", "unreadable", "failed"};

// The page emits these exact bytes between its style tags, and the Content-Security-Policy allows
// the sheet only by the SHA-256 of these bytes. Text added inside the tags around them, even a
// newline, would change the digest and the browser would drop the whole sheet.
constexpr const char* kStyle = R"css(
body { font-family: "DejaVu Sans", Arial, sans-serif; color: #1a1a1a; background: #fff;
  margin: 1.5em; line-height: 1.35; }
h1 { font-size: 1.5em; margin: 0 0 0.3em; }
h2 { font-size: 1.2em; margin: 1.2em 0 0.4em; }
h3 { font-size: 1em; margin: 0 0 0.4em; overflow-wrap: anywhere; }
table { border-collapse: collapse; margin: 0.4em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; }
table.list th { cursor: pointer; }
table.list th[aria-sort="ascending"]::after { content: " \25B2"; }
table.list th[aria-sort="descending"]::after { content: " \25BC"; }
table.list td:first-child { overflow-wrap: break-word; }
.meta, .note { color: #444; }
.cards { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
.card { border: 1px solid #888; border-left-width: 6px; padding: 0.6em; width: 410px;
  break-inside: avoid; page-break-inside: avoid; }
.card img { display: block; border: 1px solid #bbb; max-width: 100%; height: auto; }
.status { font-weight: bold; }
.matches { border-left-color: #2e7d32; }
.differs { border-left-color: #c62828; }
.drawn { border-left-color: #1565c0; }
.rejected { border-left-color: #ef6c00; }
.error { border-left-color: #ad1457; }
.timeout { border-left-color: #6a1b9a; }
.unreadable, .failed { border-left-color: #424242; }
.diagnostics { padding-left: 1.2em; margin: 0.4em 0; }
.diagnostics li { margin-bottom: 0.3em; }
.diagnostics code { white-space: pre-wrap; word-break: break-word; }
.hint { margin: 0.1em 0 0; color: #333; font-style: italic; }
.lineno { color: #555; }
.match { margin: 0.3em 0; }
.empty { width: 400px; max-width: 100%; height: 80px; border: 1px dashed #bbb; color: #555;
  display: flex; align-items: center; justify-content: center; }
@media print {
  body { margin: 0; font-size: 10pt; }
  a { color: inherit; text-decoration: none; }
  .sorthint { display: none; }
  .card { width: 46%; }
  h2 { break-after: avoid; page-break-after: avoid; }
}
)css";

// Sorts the list by the column whose heading is clicked: by each cell's data-key when it has
// one (numbers compare as numbers), else by its text.
constexpr const char* kScript = R"js(
(function () {
  var table = document.getElementById("list");
  if (!table) return;
  var heads = table.tHead.rows[0].cells;
  function key(row, i) {
    var cell = row.cells[i];
    var k = cell.getAttribute("data-key");
    return k === null ? cell.textContent : k;
  }
  function sortBy(i) {
    var head = heads[i];
    var up = head.getAttribute("aria-sort") !== "ascending";
    for (var h = 0; h < heads.length; h++) heads[h].removeAttribute("aria-sort");
    head.setAttribute("aria-sort", up ? "ascending" : "descending");
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var numeric = head.getAttribute("data-type") === "number";
    rows.sort(function (a, b) {
      var x = key(a, i), y = key(b, i), r;
      if (numeric) r = parseFloat(x) - parseFloat(y);
      else r = x.localeCompare(y);
      if (r === 0) r = a.rowIndex - b.rowIndex;
      return up ? r : -r;
    });
    for (var j = 0; j < rows.length; j++) body.appendChild(rows[j]);
  }
  for (var i = 0; i < heads.length; i++)
    heads[i].addEventListener("click", sortBy.bind(null, i));
})();
)js";

// Fixed-point text with `decimals` digits after the point: Number(2.5, 1) gives "2.5", Number(5,
// 0) gives "5", and Number(0.126, 2) gives "0.13".
std::string Number(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The escaped, displayable form of a file name. The note about \xNN bytes is added only when
// `withNote` is set and DisplayName changed something. Callers pass false for the title, the list
// and alt text, and true for card headings.
std::string Name(const std::string& bytes, const PageTexts& t, bool withNote) {
    bool plain = true;
    std::string shown = HtmlEscaped(DisplayName(bytes, &plain));
    if (!plain && withNote)
        shown += " <span class=\"note\">(" + HtmlEscaped(t.NotUtf8) + ")</span>";
    return shown;
}

// Appends one card as an article. `id` is the anchor that the list's links (#c1, #c2, …) and the
// header's #reference link point to. `heading` must already be escaped, because it is inserted as
// it stands.
void AppendCard(std::string& page, const GalleryCard& card, const std::string& id,
                const std::string& heading, const GalleryPageContent& content,
                const PageTexts& t) {
    // This value indexes both kStatusClasses and t.Statuses, which hold one entry per status.
    const int status = static_cast<int>(card.Status);
    page += "<article class=\"card " + std::string(kStatusClasses[status]) + "\" id=\"" + id +
            "\">\n<h3>" + heading + "</h3>\n";
    // A target file's card shows the target note in place of its status word.
    page += "<p class=\"status\">" +
            HtmlEscaped(card.Target ? t.TargetFile : t.Statuses[status]);
    if (card.Exam)
        page += " <span class=\"note\">(" + HtmlEscaped(t.ExamNotation) + ")</span>";
    page += "</p>\n";
    // A whole timeout shows without decimals and any other with one: 5 gives "5", and 2.5 gives
    // "2.5".
    if (card.Status == CardStatus::TimedOut)
        page += "<p class=\"reason\">" + HtmlEscaped(t.StoppedAfter) + " " +
                HtmlEscaped(Number(content.TimeoutSeconds, content.TimeoutSeconds ==
                                                               std::floor(content.TimeoutSeconds)
                                                           ? 0
                                                           : 1)) +
                " " + t.Seconds + ".</p>\n";
    if (!card.Reason.empty())
        page += "<p class=\"reason\">" + HtmlEscaped(card.Reason) + "</p>\n";
    if (card.Compared)
        page += "<p class=\"match\">" + HtmlEscaped(t.Verdict) + ": " +
                HtmlEscaped(card.MatchText) + "</p>\n";
    // The statuses where the program was actually run. Only these cards get an empty-drawing box
    // and the commands/lines/time line. A compile rejection, an unread file or a failure gets
    // neither.
    const bool ran = card.Status == CardStatus::Matches || card.Status == CardStatus::Differs ||
                     card.Status == CardStatus::Drawn || card.Status == CardStatus::RunTimeError ||
                     card.Status == CardStatus::TimedOut;
    // The picture is inlined as a data URI, the only image source the page's policy allows. The
    // alt text uses the name without the encoding note.
    if (!card.Png.empty())
        page += "<img width=\"400\" height=\"300\" alt=\"" +
                HtmlEscaped(card.Target ? t.TargetPictureOf : t.PictureOf) + " " +
                Name(card.Name, t, false) + "\" src=\"data:image/png;base64," + Base64(card.Png) +
                "\">\n";
    else if (ran)
        page += "<div class=\"empty\">" + HtmlEscaped(t.Empty) + "</div>\n";
    // The colour legend explains the comparison picture, so it appears only for a card that
    // differs and has a picture.
    if (card.Status == CardStatus::Differs && !card.Png.empty())
        page += "<p class=\"note\">" + HtmlEscaped(t.Legend) + "</p>\n";
    if (card.Fitted)
        page += "<p class=\"note\">" + HtmlEscaped(t.Reduced) + "</p>\n";
    if (card.TrailTruncated)
        page += "<p class=\"note\">" + HtmlEscaped(t.Truncated) + "</p>\n";
    // Nothing ran for a target file, so only its line count is shown.
    if (card.Target)
        page += "<p>" + HtmlEscaped(t.TargetLines) + ": " + std::to_string(card.Segments) + "</p>\n";
    else if (ran)
        page += "<p>" + HtmlEscaped(t.CommandsRun) + ": " + std::to_string(card.CommandsRun) +
                ", " + HtmlEscaped(t.LinesDrawn) + ": " + std::to_string(card.Segments) + ", " +
                Number(card.Seconds, 2) + " " + t.Seconds + "</p>\n";
    // A diagnostic whose Line is 0 or less gets no line label, and empty Text or Hint parts are
    // left out, so an item may hold only a hint.
    if (!card.Diagnostics.empty()) {
        page += "<ol class=\"diagnostics\">\n";
        for (const CardDiagnostic& d : card.Diagnostics) {
            page += "<li>";
            if (d.Line > 0)
                page += "<span class=\"lineno\">" + HtmlEscaped(t.Line) + " " +
                        std::to_string(d.Line) + ":</span> ";
            if (!d.Text.empty())
                page += "<code>" + HtmlEscaped(d.Text) + "</code>";
            if (!d.Hint.empty())
                page += "<p class=\"hint\">" + HtmlEscaped(d.Hint) + "</p>";
            page += "</li>\n";
        }
        page += "</ol>\n";
        // DiagnosticCount is the total and Diagnostics the shown part, for example 12 and 5, which
        // gives "7". The comparison keeps the unsigned subtraction from wrapping.
        if (card.DiagnosticCount > card.Diagnostics.size())
            page += "<p class=\"note\">" + HtmlEscaped(t.MoreDiagnostics) + ": " +
                    std::to_string(card.DiagnosticCount - card.Diagnostics.size()) + "</p>\n";
    }
    if (!card.ExamOffer.empty())
        page += "<p class=\"hint\">" + HtmlEscaped(card.ExamOffer) + "</p>\n";
    page += "</article>\n";
}

} // namespace

// Works byte by byte. Bytes of multibyte UTF-8 are all 0x80 or above and pass through unchanged.
// The result can go into element text and into attributes quoted with either quote mark. The
// reserve adds an eighth for the longer references.
std::string HtmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Decodes one code point at a time. An undecodable byte (length 0) is written as one \xNN. A C0
// control, DEL or C1 control is written as all of its encoded bytes: a tab gives "\x09", 0xFF
// alone gives "\xFF", and U+0085 gives "\xC2\x85". Everything else is copied as it stands.
std::string DisplayName(std::string_view bytes, bool* plain) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    bool unchanged = true;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(bytes, at, codePoint);
        if (length == 0 || codePoint < 0x20 || codePoint == 0x7F ||
            (codePoint >= 0x80 && codePoint < 0xA0)) {
            const std::size_t count = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < count; ++k) {
                const auto byte = static_cast<unsigned char>(bytes[at + k]);
                // Upper-case hex, high nibble first.
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            }
            unchanged = false;
            at += count;
            continue;
        }
        out.append(bytes.substr(at, length));
        at += length;
    }
    // `plain` is optional. When given, it is false if any byte was written as \xNN.
    if (plain != nullptr)
        *plain = unchanged;
    return out;
}

// Every 3 input bytes become 4 digits. A leftover single byte gives 2 digits and "==", and two
// leftover bytes give 3 digits and "=". For example, "Ma" (0x4D 0x61) gives 010011 010110 000100,
// which is "TWE=". The reserve is the exact output length.
std::string Base64(std::string_view bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through unsigned char first, so bytes of 0x80 and above do not
        // sign-extend into the high bits.
        const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Returns the raw 32-byte digest, not hex text. The page passes it through Base64 for the policy's
// sha256- sources. The tables are the standard's round constants and initial hash words.
std::string Sha256(std::string_view bytes) {
    static constexpr std::uint32_t kRound[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string message(bytes);
    // The message length in bits, taken before padding, as the padding must record it.
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // Padding: a 0x80 byte, then zeros until the length is 56 mod 64, then the 64-bit big-endian
    // bit length. A 3-byte input becomes 3 + 1 + 52 + 8 = 64 bytes, one block. A 56-byte input
    // needs a second block.
    message += static_cast<char>(0x80);
    while (message.size() % 64 != 56)
        message += '\0';
    for (int k = 7; k >= 0; --k)
        message += static_cast<char>((bits >> (8 * k)) & 0xFF);
    // Every call passes a shift between 2 and 25, so the 32 - n left shift never reaches the
    // undefined shift by 32.
    const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[64];
        // The first 16 schedule words are read big-endian from the block.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(static_cast<unsigned char>(message[block + 4 * i])) << 24 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(message[block + 4 * i + 1])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(message[block + 4 * i + 2])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(message[block + 4 * i + 3]));
        // The schedule expansion extends the 16 words to 64, each mixing four earlier words.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6],
                      hh = h[7];
        // There are 64 compression rounds. Each computes t1 and t2 from the current state and
        // shifts the eight working words down by one place.
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const std::uint32_t choice = (e & f) ^ (~e & g);
            const std::uint32_t t1 = hh + s1 + choice + kRound[i] + w[i];
            const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + majority;
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The block's result is added into the running hash, with arithmetic wrapping mod 2^32.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    std::string digest;
    // Each of the eight hash words is written big-endian, which gives 32 bytes.
    for (const std::uint32_t word : h)
        for (int k = 3; k >= 0; --k)
            digest += static_cast<char>((word >> (8 * k)) & 0xFF);
    return digest;
}

// Counts are indexed by the numeric CardStatus value. Only Cards are counted; the reference card
// is not.
std::vector<std::size_t> StatusCounts(const GalleryPageContent& content) {
    std::vector<std::size_t> counts(kCardStatusCount, 0);
    for (const GalleryCard& card : content.Cards)
        ++counts[static_cast<int>(card.Status)];
    return counts;
}

std::string GalleryPageHtml(const GalleryPageContent& content) {
    // Any language value other than English falls back to Russian.
    const PageTexts& t = content.Language == HintLanguage::English ? kEnglish : kRussian;
    const std::string folder = Name(content.Folder, t, false);
    std::string page;
    // A size guess to limit reallocation. Cards with inline PNGs make up most of the page.
    page.reserve(4096 + content.Cards.size() * 12000);
    page += "<!DOCTYPE html>\n<html lang=\"" + std::string(t.Lang) + "\">\n<head>\n";
    page += "<meta charset=\"utf-8\">\n";
    // Nothing from outside the page, and no script or style but the page's own.
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "img-src data:; style-src 'sha256-" +
            Base64(Sha256(kStyle)) + "'; script-src 'sha256-" + Base64(Sha256(kScript)) +
            "'\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width\">\n";
    page += "<meta name=\"generator\" content=\"kvirta " + std::string(kVersionString) + "\">\n";
    page += "<title>" + HtmlEscaped(t.Title) + ": " + folder + "</title>\n";
    // Must stay exactly "<style>" + kStyle + "</style>" for the style digest above to match.
    page += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    page += "<h1>" + HtmlEscaped(t.Title) + ": " + folder + "</h1>\n";
    // The header line gives the program count (cards only) and the timeout, formatted as on the
    // cards.
    page += "<p class=\"meta\">" + HtmlEscaped(t.Programs) + ": " +
            std::to_string(content.Cards.size()) + ". " + HtmlEscaped(t.TimeLimit) + ": " +
            Number(content.TimeoutSeconds, content.TimeoutSeconds == std::floor(content.TimeoutSeconds) ? 0 : 1) +
            " " + t.Seconds + ". ";
    // This links to the card that AppendCard writes with id "reference" further down.
    if (content.Reference)
        page += HtmlEscaped(t.ReferenceIs) + ": <a href=\"#reference\">" +
                Name(content.Reference->Name, t, false) + "</a>.";
    else
        page += HtmlEscaped(t.NoReference);
    page += "</p>\n";
    if (content.Skipped > 0)
        page += "<p class=\"note\">" + HtmlEscaped(t.Skipped) + ": " +
                std::to_string(content.Skipped) + ".</p>\n";

    // The summary: how many of each status.
    const std::vector<std::size_t> counts = StatusCounts(content);
    std::vector<int> shown;
    // Summary columns follow CardStatus order. With a reference, matches and differs always show;
    // without one, drawn always shows. Does-not-compile, run-time error and timed out always show,
    // and every other status only when some card has it. For example, with no reference and no
    // unread files, the "not read" column is left out.
    for (int s = 0; s < kCardStatusCount; ++s) {
        const auto status = static_cast<CardStatus>(s);
        const bool always = content.Reference ? status == CardStatus::Matches ||
                                                    status == CardStatus::Differs
                                              : status == CardStatus::Drawn;
        if (always || counts[s] > 0 || status == CardStatus::Rejected ||
            status == CardStatus::RunTimeError || status == CardStatus::TimedOut)
            shown.push_back(s);
    }
    page += "<h2>" + HtmlEscaped(t.Summary) + "</h2>\n<table class=\"summary\">\n<tr>";
    for (const int s : shown)
        page += "<th>" + HtmlEscaped(t.Statuses[s]) + "</th>";
    page += "<th>" + HtmlEscaped(t.All) + "</th></tr>\n<tr>";
    for (const int s : shown)
        page += "<td class=\"n\" data-status=\"" + std::string(kStatusClasses[s]) + "\">" +
                std::to_string(counts[s]) + "</td>";
    page += "<td class=\"n\" data-status=\"all\">" + std::to_string(content.Cards.size()) +
            "</td></tr>\n</table>\n";

    // The list, sortable by any column.
    page += "<h2>" + HtmlEscaped(t.List) + "</h2>\n<p class=\"sorthint note\">" +
            HtmlEscaped(t.SortHint) + "</p>\n";
    // Only the name column sorts as text. The result column is marked numeric, and its cells carry
    // data-key with the status number, so sorting by result orders by CardStatus and not by the
    // translated word.
    page += "<table class=\"list\" id=\"list\">\n<thead><tr><th>" + HtmlEscaped(t.Name) +
            "</th><th data-type=\"number\">" + HtmlEscaped(t.Result) +
            "</th><th data-type=\"number\">" + HtmlEscaped(t.Commands) +
            "</th><th data-type=\"number\">" + HtmlEscaped(t.Lines) +
            "</th><th data-type=\"number\">" + HtmlEscaped(t.Time) + "</th>";
    if (content.Reference)
        page += "<th>" + HtmlEscaped(t.Verdict) + "</th>";
    page += "</tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < content.Cards.size(); ++i) {
        const GalleryCard& card = content.Cards[i];
        const int status = static_cast<int>(card.Status);
        // Anchors count from 1 and must match the "c" + (i + 1) ids given to the cards below.
        page += "<tr><td><a href=\"#c" + std::to_string(i + 1) + "\">" + Name(card.Name, t, false) +
                "</a></td><td data-key=\"" + std::to_string(status) + "\">" +
                HtmlEscaped(t.Statuses[status]) + "</td><td class=\"n\">" +
                std::to_string(card.CommandsRun) + "</td><td class=\"n\">" +
                std::to_string(card.Segments) + "</td><td class=\"n\">" + Number(card.Seconds, 2) +
                "</td>";
        // The verdict cell appears only with a reference, matching the extra heading above.
        if (content.Reference)
            page += "<td>" + HtmlEscaped(card.MatchText) + "</td>";
        page += "</tr>\n";
    }
    page += "</tbody>\n</table>\n";

    // The reference's card goes before the programs and is the target of the header's #reference
    // link.
    if (content.Reference) {
        page += "<h2>" + HtmlEscaped(t.Reference) + "</h2>\n<div class=\"cards\">\n";
        AppendCard(page, *content.Reference, "reference", Name(content.Reference->Name, t, true),
                   content, t);
        page += "</div>\n";
    }
    page += "<h2>" + HtmlEscaped(t.Programs) + "</h2>\n<div class=\"cards\">\n";
    for (std::size_t i = 0; i < content.Cards.size(); ++i)
        AppendCard(page, content.Cards[i], "c" + std::to_string(i + 1),
                   Name(content.Cards[i].Name, t, true), content, t);
    // The script comes last, so the list table already exists when it looks it up by id. Like the
    // style, its bytes must match the digest in the policy.
    page += "</div>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
    return page;
}

} // namespace kvirta
