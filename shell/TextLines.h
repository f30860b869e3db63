// Text files edited line by line, where every line that is not changed keeps its bytes and
// its own line end.
#pragma once

#include <QByteArray>
#include <QList>

namespace kvirta {

/// One line of a file: its bytes and the line end that followed it ("\n", "\r\n", or
/// nothing for a last line without one).
struct KeptLine {
    QByteArray Text;
    QByteArray End;
};

/// A file's lines, split at each LF; a CR just before the LF belongs to the line end, any
/// other byte (a lone CR, bytes that are not UTF-8) to the line.
struct KeptLines {
    QList<KeptLine> Lines;
    /// The line end of new lines: the file's first one; LF in a file without one.
    QByteArray NewLineEnd = "\n";

    static KeptLines Split(const QByteArray& bytes);
    /// The lines with their ends, as they came (and as they were changed).
    QByteArray Join() const;
    /// Inserts a line before `index` (Lines.size(): at the end), ended by NewLineEnd; a last
    /// line without a line end gets one first.
    void Insert(qsizetype index, const QByteArray& text);
    void Append(const QByteArray& text) { Insert(Lines.size(), text); }
};

} // namespace kvirta
