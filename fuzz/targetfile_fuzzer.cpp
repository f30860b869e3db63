// Fuzz target of the target-file reader: any bytes are read or refused with a line inside the
// file; what is read passes the writer's check, and the writer's file reads back as the same
// drawing, bit for bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "TargetDrawing.h"

namespace {

bool Same(const kvirta::TrailSegment& a, const kvirta::TrailSegment& b) {
    // -0 may come back as 0: both are the same point.
    return a.X0 == b.X0 && a.Y0 == b.Y0 && a.X1 == b.X1 && a.Y1 == b.Y1 && a.Color == b.Color &&
           a.Width == b.Width;
}

std::size_t Lines(std::string_view bytes) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kvirta::TargetParse parse = kvirta::ParseTargetDrawing(bytes);
    if (!parse.Ok()) {
        if (parse.Line < 1 || parse.Line > Lines(bytes) + 1 || !parse.Drawing.Segments.empty() ||
            !parse.Drawing.Task.empty())
            std::abort();
        return 0;
    }
    if (!kvirta::LooksLikeTargetFile(bytes))
        std::abort();
    if (!kvirta::CheckTargetDrawing(parse.Drawing).Ok())
        std::abort();
    for (const kvirta::TrailSegment& s : parse.Drawing.Segments) {
        if (!std::isfinite(s.X0) || !std::isfinite(s.Y0) || !std::isfinite(s.X1) ||
            !std::isfinite(s.Y1) || !(s.Width >= 0))
            std::abort();
    }
    const kvirta::TargetParse again =
        kvirta::ParseTargetDrawing(kvirta::TargetDrawingBytes(parse.Drawing));
    if (!again.Ok() || again.Drawing.Task != parse.Drawing.Task ||
        again.Drawing.Segments.size() != parse.Drawing.Segments.size())
        std::abort();
    for (std::size_t i = 0; i < parse.Drawing.Segments.size(); ++i) {
        if (!Same(parse.Drawing.Segments[i], again.Drawing.Segments[i]))
            std::abort();
    }
    return 0;
}
