// Fuzz target of the program-file reader: any bytes split into lines and written back give the
// same bytes, save that every line break takes the style the read decided on (and that bytes
// which are not UTF-8 after a UTF-8 byte-order mark read as "?", which the read reports); a
// UTF-16 or UTF-32 text written back reads as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "ProgramFile.h"

namespace {

// The bytes with every line break (CR LF, LF or CR) written as `lineEnd`.
QByteArray WithLineEnds(const QByteArray& bytes, const QByteArray& lineEnd) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += lineEnd;
            ++i;
        } else if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += lineEnd;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kvirta::ProgramText text = kvirta::ParseProgramBytes(bytes);
    if (text.Lines.isEmpty())
        std::abort();
    const QByteArray lineEnd = text.Style == kvirta::LineEnd::Lf   ? "\n"
                               : text.Style == kvirta::LineEnd::Cr ? "\r"
                                                                   : "\r\n";
    const bool wide = text.Encoding == kvirta::TextEncoding::Utf16Le ||
                      text.Encoding == kvirta::TextEncoding::Utf16Be ||
                      text.Encoding == kvirta::TextEncoding::Utf32Le ||
                      text.Encoding == kvirta::TextEncoding::Utf32Be;
    if (!text.Replaced) {
        const QByteArray written = kvirta::ProgramBytes(text.Lines, text.Style, text.Encoding);
        if (wide) {
            // A byte 0x0A or 0x0D inside a wide character is no line break: the text read back
            // from what was written is the same text, in the same encoding.
            const kvirta::ProgramText again = kvirta::ParseProgramBytes(written);
            if (again.Lines != text.Lines || again.Encoding != text.Encoding)
                std::abort();
        } else if (written != WithLineEnds(bytes, lineEnd)) {
            std::abort();
        }
    }
    // Whatever was read as Windows-1251 can be written as Windows-1251 again.
    if (text.Encoding == kvirta::TextEncoding::Cp1251 &&
        !kvirta::UnencodableCharacters(text.Lines).isEmpty())
        std::abort();
    return 0;
}
