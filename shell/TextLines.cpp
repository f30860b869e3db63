// Splitting a file into lines that keep their own line ends, and joining them again.
#include "TextLines.h"

namespace kvirta {

// Each pass takes the bytes up to the next LF; a tail with no LF becomes a last line with an empty
// End. Example: "a\r\nb" gives {"a", "\r\n"} and {"b", ""}, and NewLineEnd becomes "\r\n". Empty
// input gives no lines and leaves NewLineEnd as "\n".
KeptLines KeptLines::Split(const QByteArray& bytes) {
    KeptLines result;
    bool endFound = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype feed = bytes.indexOf('\n', start);
        KeptLine line;
        if (feed < 0) {
            line.Text = bytes.mid(start);
            start = bytes.size();
        } else {
            // The check `feed > start` keeps the CR lookup inside this line, so an empty line at
            // the start of the input never reads index -1.
            const qsizetype end = feed > start && bytes[feed - 1] == '\r' ? feed - 1 : feed;
            line.Text = bytes.mid(start, end - start);
            line.End = bytes.mid(end, feed + 1 - end);
            start = feed + 1;
            // Only the first line end found sets NewLineEnd.
            if (!endFound) {
                result.NewLineEnd = line.End;
                endFound = true;
            }
        }
        result.Lines.append(line);
    }
    return result;
}

QByteArray KeptLines::Join() const {
    QByteArray bytes;
    for (const KeptLine& line : Lines)
        bytes += line.Text + line.End;
    return bytes;
}

void KeptLines::Insert(qsizetype index, const QByteArray& text) {
    // Appending after a last line without a line end gives that line NewLineEnd first, so "a" with
    // Append("b") joins to "a\nb\n" instead of "ab\n".
    if (index == Lines.size() && !Lines.isEmpty() && Lines.back().End.isEmpty())
        Lines.back().End = NewLineEnd;
    Lines.insert(index, KeptLine{text, NewLineEnd});
}

} // namespace kvirta
